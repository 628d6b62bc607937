// The student avatar: picture or generated drawing, the circle, and the faded inactive form.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <gtk/gtk.h>
#include <gtkmm/offscreenwindow.h>

#include <fstream>

#include "app/views/student_avatar.h"
#include "support/temp_dir.h"
#include "ui/support/gtk_session.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

struct Pixel {
  // The channels are kept as ints so that comparisons print numbers and not characters.
  int r, g, b, a;
};

// Draws the avatar in an offscreen window and reads one pixel (unpremultiplied alpha only).
Pixel renderAndRead(app::StudentAvatar& avatar, int x, int y) {
  // The offscreen window gives the avatar a parent that can be shown and sized without a visible
  // screen.
  Gtk::OffscreenWindow window;
  window.add(avatar);
  window.show_all();
  settle();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 40, 40);
  auto cr = Cairo::Context::create(surface);
  // The widget paints straight into the 40×40 surface, so only points inside that square can be
  // read.
  gtk_widget_draw(GTK_WIDGET(avatar.gobj()), cr->cobj());
  // Flushing makes pending drawing reach the pixel data before it is read.
  surface->flush();
  // Each ARGB32 pixel is four bytes, read here as B, G, R, A, so (20, 20) starts at 20 × stride +
  // 80.
  const unsigned char* data = surface->get_data() + y * surface->get_stride() + x * 4;
  Pixel p{data[2], data[1], data[0], data[3]};
  // The avatar belongs to the caller and is drawn again later, so it is taken out before the local
  // window is destroyed.
  window.remove();
  return p;
}

TEST(StudentAvatar, ChoosesThePictureOrTheDrawingOfTheSeed) {
  ensureGtk();
  TempDir dir;
  const auto good = dir.path() / "good.png";
  auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 8, 8);
  // 0xff0000ff is RGBA, so the picture is opaque red.
  pixbuf->fill(0xff0000ff);
  pixbuf->save(good.string(), "png");
  const auto broken = dir.path() / "broken.jpg";
  std::ofstream(broken) << "not a picture";

  struct Case {
    std::string seed;
    std::optional<std::filesystem::path> picture;
    std::optional<std::string> drawn;
  };
  const Case cases[] = {
      {"abc123", std::nullopt, "abc123"},
      {"", std::nullopt, "student"},
      {"abc123", dir.path() / "deleted.jpg", "abc123"},
      {"abc123", broken, "abc123"},
      {"abc123", good, std::nullopt},
  };
  // Missing, deleted and unreadable pictures all fall back to the drawing, and an empty seed is
  // drawn as "student"; only the readable picture leaves drawnSeed empty.
  for (const auto& c : cases) {
    app::StudentAvatar avatar(c.seed, c.picture, 36);
    EXPECT_EQ(avatar.drawnSeed(), c.drawn) << c.seed << " " << c.picture.value_or("-");
  }

  // The picture fills the circle: its centre is the picture's red.
  app::StudentAvatar picture("abc123", good, 40);
  const Pixel centre = renderAndRead(picture, 20, 20);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 0);
  EXPECT_EQ(centre.a, 255);
}

TEST(StudentAvatar, IsClippedToACircleAndFadedWhenInactive) {
  ensureGtk();
  TempDir dir;
  const auto good = dir.path() / "good.png";
  auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 8, 8);
  // 0x0000ffff is opaque blue.
  pixbuf->fill(0x0000ffff);
  pixbuf->save(good.string(), "png");

  app::StudentAvatar active("seed", good, 40, false);
  app::StudentAvatar inactive("seed", good, 40, true);
  EXPECT_EQ(renderAndRead(active, 20, 20).a, 255);
  // The faded form is expected at 0.45 opacity, about 114.75 out of 255; a tolerance of 2 allows
  // for rounding.
  EXPECT_NEAR(renderAndRead(inactive, 20, 20).a, 0.45 * 255, 2);
  // The corner lies outside the circle.
  app::StudentAvatar corner("seed", good, 40, false);
  // The corner (1, 1) is about 26.9 pixels from the centre (20, 20), beyond the radius of 20, so
  // nothing is painted there.
  EXPECT_EQ(renderAndRead(corner, 1, 1).a, 0);
}

}  // namespace
}  // namespace vidaroradi::testing::ui
