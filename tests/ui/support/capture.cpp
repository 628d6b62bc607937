#include "ui/support/capture.h"

#include <gtk/gtk.h>

#include <stdexcept>

#include "support/test_main_loop.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {

namespace {

// Redraws the window and waits until its frame clock has painted (and the X server has
// taken the drawing).
void awaitFrame(GtkWidget* window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  if (!gdkWindow || !gtk_widget_get_mapped(window)) {
    throw std::runtime_error("The window is not shown");
  }
  settle();
  GdkFrameClock* clock = gdk_window_get_frame_clock(gdkWindow);
  bool painted = false;
  const gulong handler = g_signal_connect(
      clock, "after-paint",
      G_CALLBACK(+[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
      &painted);
  gtk_widget_queue_draw(window);
  const bool done = runMainLoopUntil([&] { return painted; }, std::chrono::seconds(5));
  g_signal_handler_disconnect(clock, handler);
  if (!done) throw std::runtime_error("The window painted no frame");
  // The X server draws asynchronously: wait until it has carried out the frame's requests.
  gdk_display_sync(gdk_window_get_display(gdkWindow));
  settle();
}

Glib::RefPtr<Gdk::Pixbuf> picture(GdkWindow* window, int width, int height) {
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, 0, 0, width, height);
  if (!pixbuf) throw std::runtime_error("Cannot read the window's pixels");
  return Glib::wrap(pixbuf);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
  return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

// Whether nothing at all has been drawn yet: every sampled pixel is black. Our window always
// has non-black parts (the sidebar), so this never hides a black page area.
bool nothingDrawn(const Glib::RefPtr<Gdk::Pixbuf>& shot) {
  for (int i = 1; i < 16; ++i) {
    for (int j = 1; j < 16; ++j) {
      const Rgb colour = pixelAt(shot, shot->get_width() * i / 16, shot->get_height() * j / 16);
      if (colour.r != 0 || colour.g != 0 || colour.b != 0) return false;
    }
  }
  return true;
}

Glib::RefPtr<Gdk::Pixbuf> captureWindow(Gtk::Window& window) {
  GdkWindow* gdkWindow = nullptr;
  Glib::RefPtr<Gdk::Pixbuf> shot;
  // A window mapped a moment ago may not have reached the X server's screen yet under load.
  for (int attempt = 0; attempt < 20; ++attempt) {
    awaitFrame(GTK_WIDGET(window.gobj()));
    gdkWindow = gtk_widget_get_window(GTK_WIDGET(window.gobj()));
    shot = picture(gdkWindow, gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
    if (!nothingDrawn(shot)) break;
    settleFor(std::chrono::milliseconds(50));
  }
  return shot;
}

Glib::RefPtr<Gdk::Pixbuf> captureScreen() {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    auto* window = GTK_WIDGET(l->data);
    if (gtk_widget_get_mapped(window) &&
        gtk_window_get_window_type(GTK_WINDOW(window)) == GTK_WINDOW_TOPLEVEL) {
      awaitFrame(window);
    }
  }
  g_list_free(toplevels);
  GdkWindow* root = gdk_get_default_root_window();
  return picture(root, gdk_window_get_width(root), gdk_window_get_height(root));
}

Rgb pixelAt(const Glib::RefPtr<Gdk::Pixbuf>& picture, int x, int y) {
  if (x < 0 || y < 0 || x >= picture->get_width() || y >= picture->get_height()) {
    throw std::out_of_range("Pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") lies outside the picture");
  }
  const guint8* p = picture->get_pixels() + y * picture->get_rowstride() +
                    x * picture->get_n_channels();
  return {p[0], p[1], p[2]};
}

Gdk::Rectangle boundsInWindow(Gtk::Widget& widget) {
  Gtk::Widget* toplevel = widget.get_toplevel();
  int x = 0;
  int y = 0;
  if (!widget.translate_coordinates(*toplevel, 0, 0, x, y)) {
    throw std::runtime_error("The widget is not in a shown window");
  }
  return Gdk::Rectangle(x, y, widget.get_allocated_width(), widget.get_allocated_height());
}

Gdk::Rectangle boundsOnScreen(Gtk::Window& window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window.gobj()));
  if (!gdkWindow) throw std::runtime_error("The window is not realised");
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gdkWindow, &x, &y);
  return Gdk::Rectangle(x, y, gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
}

void savePng(const Glib::RefPtr<Gdk::Pixbuf>& picture, const std::string& path) {
  picture->save(path, "png");
}

}  // namespace vidaroradi::testing::ui
