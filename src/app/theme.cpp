#include "app/theme.h"

#include <fontconfig/fontconfig.h>
#include <gdkmm/screen.h>
#include <gtk/gtk.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <set>
#include <stdexcept>
#include <system_error>

namespace vidaroradi::app {

namespace {

// Whether fontconfig already lists this very file (the bundle's fonts may be links to the
// system's own): adding it again would only make every font be looked up anew.
bool knownToFontconfig(const std::filesystem::path& file) {
  std::error_code error;
  const auto real = std::filesystem::canonical(file, error);
  if (error) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(real.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool known = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return known;
}

}  // namespace

void registerFonts(const std::filesystem::path& fontDirectory) {
  // Once per process: each registration makes the text layout forget every font it found.
  static std::set<std::filesystem::path> registered;
  if (!registered.insert(fontDirectory).second) return;
  std::error_code error;
  bool added = false;
  for (const auto& entry : std::filesystem::directory_iterator(fontDirectory, error)) {
    const auto ext = entry.path().extension();
    if (ext != ".ttf" && ext != ".otf") continue;
    if (knownToFontconfig(entry.path())) continue;
    const auto file = entry.path().string();
    added |= FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str())) ==
             FcTrue;
  }
  if (!added) return;
  // Pango caches what fontconfig knew when its font map was made.
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
}

void addIconDirectory(const std::filesystem::path& iconDirectory) {
  std::error_code error;
  if (!std::filesystem::is_directory(iconDirectory, error)) return;
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  gchar** paths = nullptr;
  gint count = 0;
  gtk_icon_theme_get_search_path(theme, &paths, &count);
  bool known = false;
  for (gint i = 0; i < count; ++i) known |= iconDirectory == paths[i];
  g_strfreev(paths);
  if (!known) gtk_icon_theme_append_search_path(theme, iconDirectory.c_str());
}

void loadTheme(const std::filesystem::path& cssFile) {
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
        return false;  // the children draw on top
      },
      false);
}

}  // namespace vidaroradi::app
