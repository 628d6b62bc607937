/*
 * Sets up the program's look. Icon directories are added to the default icon theme, CSS files are
 * loaded once per process for the default screen, and some containers are made to paint their CSS
 * background.
 */
#include "app/theme.h"

#include <gdkmm/screen.h>
#include <gtk/gtk.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <set>
#include <stdexcept>
#include <system_error>

namespace vidaroradi::app {

void addIconDirectory(const std::filesystem::path& iconDirectory) {
  std::error_code error;
  // With the error_code overload an unreadable path counts as no directory and does not throw.
  if (!std::filesystem::is_directory(iconDirectory, error)) return;
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  gchar** paths = nullptr;
  gint count = 0;
  gtk_icon_theme_get_search_path(theme, &paths, &count);
  bool known = false;
  // A directory already on the search path is not appended again, so repeated calls add nothing.
  for (gint i = 0; i < count; ++i) known |= iconDirectory == paths[i];
  g_strfreev(paths);
  if (!known) gtk_icon_theme_append_search_path(theme, iconDirectory.c_str());
}

void loadTheme(const std::filesystem::path& cssFile) {
  // The set lives for the whole process; a file is added only after it has loaded, so a failed
  // load can be tried again.
  static std::set<std::filesystem::path> loaded;
  if (loaded.count(cssFile)) return;
  auto provider = Gtk::CssProvider::create();
  try {
    provider->load_from_path(cssFile.string());
  } catch (const Glib::Error& e) {
    throw std::runtime_error("Cannot load the theme " + cssFile.string() + ": " + e.what());
  }
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  loaded.insert(cssFile);
}

void paintCssBackground(Gtk::Widget& widget) {
  widget.signal_draw().connect(
      [&widget](const Cairo::RefPtr<Cairo::Context>& cr) {
        widget.get_style_context()->render_background(cr, 0, 0, widget.get_allocated_width(),
                                                       widget.get_allocated_height());
        // Drawing before the default handler and returning false lets the children draw over the
        // background.
        return false;  // the children draw on top
      },
      false);
}

}  // namespace vidaroradi::app
