/*
 * Draws a round avatar of a fixed diameter, centred in whatever space it is allocated. The
 * constructor tries the picture file first, and only when nothing loads does it keep a seed and
 * that seed's SVG text. on_draw centres the drawing and, for an inactive student, groups it so it
 * can be painted faded. drawContent fills and clips the circle, paints the picture or SVG, then
 * strokes the border outside the clip. The librsvg handle is created at the first draw and
 * released in the destructor.
 */
#include "app/views/student_avatar.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/views/rsvg_functions.h"
#include "data/avatars/avatar_svg.h"

namespace vidaroradi::app {

namespace {

constexpr double kMuted[] = {0xf4 / 255.0, 0xf4 / 255.0, 0xf5 / 255.0};
constexpr double kBorder[] = {0xe4 / 255.0, 0xe4 / 255.0, 0xe7 / 255.0};

Glib::RefPtr<Gdk::Pixbuf> loadPicture(const std::filesystem::path& file) {
  try {
    auto pixbuf = Gdk::Pixbuf::create_from_file(file.string());
    if (pixbuf) {
      // Rotates the image according to its embedded orientation. A null result falls back to the
      // pixbuf as it was loaded.
      if (auto oriented = pixbuf->apply_embedded_orientation()) return oriented;
    }
    return pixbuf;
  } catch (const Glib::Error&) {
    // A missing or broken file: the drawing stands in for it.
    return {};
  }
}

}  // namespace

StudentAvatar::StudentAvatar(std::string seed, std::optional<std::filesystem::path> pictureFile,
                             double size, bool inactive)
    : size_(size), inactive_(inactive) {
  // Rounds up so the size request covers a fractional diameter, for example 40.5 becomes 41.
  const int pixels = static_cast<int>(std::ceil(size));
  set_size_request(pixels, pixels);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  if (pictureFile) picture_ = loadPicture(*pictureFile);
  if (!picture_) {
    drawnSeed_ = seed.empty() ? std::string("student") : std::move(seed);
    svg_ = data::avatarSvg(*drawnSeed_);
  }
}

StudentAvatar::~StudentAvatar() {
  if (handle_) g_object_unref(handle_);
}

bool StudentAvatar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double width = get_allocated_width();
  const double height = get_allocated_height();
  cr->save();
  cr->translate((width - size_) / 2, (height - size_) / 2);
  // Grouping fades the fill, content and border together as one image, so overlapping layers do
  // not show through each other.
  if (inactive_) cr->push_group();
  drawContent(cr);
  if (inactive_) {
    cr->pop_group_to_source();
    cr->paint_with_alpha(kInactiveOpacity);
  }
  cr->restore();
  return true;
}

void StudentAvatar::drawContent(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double r = size_ / 2;
  cr->save();
  // A radius of r minus 0.5 keeps the 1-pixel border, stroked half inside and half outside the
  // path, within the size box.
  cr->arc(r, r, r - 0.5, 0, 2 * M_PI);
  cr->set_source_rgb(kMuted[0], kMuted[1], kMuted[2]);
  cr->fill_preserve();
  cr->clip();
  if (picture_) {
    // Cover the circle: scale the shorter side to the diameter, centred.
    const double scale =
        size_ / std::min(picture_->get_width(), picture_->get_height());
    // For example, a 200x100 picture at size 40 gets scale 0.4 and becomes 80x40, then shifts left
    // by 20 to centre it.
    cr->translate(r - picture_->get_width() * scale / 2, r - picture_->get_height() * scale / 2);
    cr->scale(scale, scale);
    Gdk::Cairo::set_source_pixbuf(cr, picture_, 0, 0);
    cr->paint();
  } else {
    GError* error = nullptr;
    try {
      const auto& rsvg = rsvgFunctions();
      // If parsing fails, handle_ stays null and parsing is tried again on the next draw.
      if (!handle_) {
        handle_ = rsvg.handleNewFromData(reinterpret_cast<const guint8*>(svg_.data()),
                                         svg_.size(), &error);
      }
      if (handle_) {
        RsvgRectangle viewport{0, 0, size_, size_};
        rsvg.handleRenderDocument(handle_, cr->cobj(), &viewport, &error);
      }
    } catch (const std::exception&) {
      // Without the SVG renderer the circle stays plain; a draw handler must not throw.
    }
    if (error) g_error_free(error);
  }
  // Restoring drops the clip, so the border is stroked in full.
  cr->restore();
  cr->arc(r, r, r - 0.5, 0, 2 * M_PI);
  cr->set_line_width(1);
  cr->set_source_rgb(kBorder[0], kBorder[1], kBorder[2]);
  cr->stroke();
}

}  // namespace vidaroradi::app
