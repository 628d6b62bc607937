// The baseline of the start-up bench's whole-process figures: a gtkmm program that shows a
// window with one label and, once its first frame is drawn, writes one byte to its standard
// output and ends. It links gtkmm alone, so its start pays only what every gtkmm program pays.

#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>
#include <unistd.h>

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  Gtk::Window window;
  window.set_default_size(1280, 720);
  Gtk::Label label("Vidaroradi");
  window.add(label);
  window.signal_draw().connect_notify(
      [](const Cairo::RefPtr<Cairo::Context>&) {
        if (::write(STDOUT_FILENO, "1", 1) != 1) ::_exit(1);
        ::_exit(0);
      },
      true);
  window.show_all();
  Gtk::Main::run();
  return 1;
}
