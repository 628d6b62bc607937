#pragma once

#include <gdkmm/general.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>

#include <filesystem>
#include <optional>
#include <string>

// librsvg's handle type, without its headers here.
struct _RsvgHandle;

namespace vidaroradi::app {

// A student's round avatar: the picture file when there is one that loads, otherwise the
// generated drawing of the seed ("student" for an empty seed). Clipped to a circle on the
// muted colour with a one-pixel border; drawn at 45 % opacity for an inactive student.
class StudentAvatar : public Gtk::DrawingArea {
 public:
  static constexpr double kInactiveOpacity = 0.45;

  StudentAvatar(std::string seed, std::optional<std::filesystem::path> pictureFile, double size,
                bool inactive = false);
  ~StudentAvatar() override;

  // What is drawn, for tests: the seed of the drawing, or none when the picture is shown.
  const std::optional<std::string>& drawnSeed() const { return drawnSeed_; }
  double opacity() const { return inactive_ ? kInactiveOpacity : 1.0; }
  double diameter() const { return size_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void drawContent(const Cairo::RefPtr<Cairo::Context>& cr);

  double size_;
  bool inactive_;
  Glib::RefPtr<Gdk::Pixbuf> picture_;
  std::optional<std::string> drawnSeed_;
  std::string svg_;
  // The drawing parsed at its first draw and kept: redraws (hover, scrolling) only render.
  _RsvgHandle* handle_ = nullptr;
};

}  // namespace vidaroradi::app
