#include "data/storage/square_jpeg.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace vidaroradi::data {

namespace {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using Ref = std::unique_ptr<T, ObjectUnref>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

enum class Format { png, jpeg, gif };

// The formats are told apart by their signatures here rather than by the codec's own
// guessing, so the many rarely used loaders it carries never see a chosen file.
std::optional<Format> sniff(std::string_view bytes) {
  if (bytes.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8))) return Format::png;
  if (bytes.starts_with("\xff\xd8\xff")) return Format::jpeg;
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return Format::gif;
  return std::nullopt;
}

const char* loaderType(Format format) {
  switch (format) {
    case Format::png:
      return "png";
    case Format::jpeg:
      return "jpeg";
    case Format::gif:
      return "gif";
  }
  return "";
}

// GIFs always have a palette; a PNG has one when the colour type in its header (the byte
// after the bit depth in the IHDR chunk, which must come first) is 3.
bool hasPalette(std::string_view bytes, Format format) {
  constexpr std::size_t colourTypeOffset = 8 + 4 + 4 + 4 + 4 + 1;
  switch (format) {
    case Format::gif:
      return true;
    case Format::png:
      return bytes.size() > colourTypeOffset && bytes.substr(12, 4) == "IHDR" &&
             bytes[colourTypeOffset] == 3;
    case Format::jpeg:
      return false;
  }
  return false;
}

// A JPEG can be decoded at 1/2, 1/4 or 1/8 of its size, much faster than in full. Asks for
// the smallest of these whose shorter side still reaches the picture's side, so the square
// keeps its full size; the codec then delivers exactly that size without scaling again.
void reduceLargeJpeg(GdkPixbufLoader* loader, gint width, gint height, gpointer) {
  for (int denominator : {8, 4, 2}) {
    const int reducedWidth = (width + denominator - 1) / denominator;
    const int reducedHeight = (height + denominator - 1) / denominator;
    if (std::min(reducedWidth, reducedHeight) >= kMaxPictureSide) {
      gdk_pixbuf_loader_set_size(loader, reducedWidth, reducedHeight);
      return;
    }
  }
}

Ref<GdkPixbuf> decode(std::string_view bytes, Format format) {
  GError* rawError = nullptr;
  Ref<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type(loaderType(format), &rawError));
  std::unique_ptr<GError, ErrorFree> error(rawError);
  if (!loader) throw UnsupportedImageException();
  if (format == Format::jpeg) {
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(reduceLargeJpeg), nullptr);
  }
  const bool written = gdk_pixbuf_loader_write(
      loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
  // Closed in every case: a loader finalised while open complains on stderr.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!written || !closed) throw UnsupportedImageException();
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf || gdk_pixbuf_get_width(pixbuf) < 1 || gdk_pixbuf_get_height(pixbuf) < 1) {
    throw UnsupportedImageException();
  }
  return Ref<GdkPixbuf>(GDK_PIXBUF(g_object_ref(pixbuf)));
}

// JPEG has no transparency: transparent parts would come out in whatever colour their
// invisible pixels hold (often black), so they are laid on white instead.
Ref<GdkPixbuf> onWhite(Ref<GdkPixbuf> image) {
  if (!gdk_pixbuf_get_has_alpha(image.get())) return image;
  const int width = gdk_pixbuf_get_width(image.get());
  const int height = gdk_pixbuf_get_height(image.get());
  Ref<GdkPixbuf> flat(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
  if (!flat) throw std::bad_alloc();
  gdk_pixbuf_fill(flat.get(), 0xffffffffu);
  gdk_pixbuf_composite(image.get(), flat.get(), 0, 0, width, height, 0, 0, 1, 1, GDK_INTERP_NEAREST,
                       255);
  return flat;
}

}  // namespace

std::string squareJpeg(std::string_view bytes) {
  const auto format = sniff(bytes);
  if (!format) throw UnsupportedImageException();
  Ref<GdkPixbuf> decoded = decode(bytes, *format);

  Ref<GdkPixbuf> upright(gdk_pixbuf_apply_embedded_orientation(decoded.get()));
  if (!upright) throw std::bad_alloc();
  const int width = gdk_pixbuf_get_width(upright.get());
  const int height = gdk_pixbuf_get_height(upright.get());
  const int crop = std::min(width, height);
  const int side = std::min(crop, kMaxPictureSide);

  Ref<GdkPixbuf> square(
      gdk_pixbuf_new_subpixbuf(upright.get(), (width - crop) / 2, (height - crop) / 2, crop, crop));
  if (!square) throw std::bad_alloc();
  if (side != crop) {
    const GdkInterpType interpolation =
        hasPalette(bytes, *format) ? GDK_INTERP_NEAREST : GDK_INTERP_BILINEAR;
    square.reset(gdk_pixbuf_scale_simple(square.get(), side, side, interpolation));
    if (!square) throw std::bad_alloc();
  }
  Ref<GdkPixbuf> flat = onWhite(std::move(square));

  gchar* buffer = nullptr;
  gsize size = 0;
  GError* rawError = nullptr;
  const bool saved = gdk_pixbuf_save_to_buffer(flat.get(), &buffer, &size, "jpeg", &rawError,
                                               "quality", "90", nullptr);
  std::unique_ptr<GError, ErrorFree> error(rawError);
  std::unique_ptr<gchar, decltype(&g_free)> owned(buffer, g_free);
  if (!saved) {
    throw std::runtime_error(std::string("Cannot encode the picture: ") +
                             (error ? error->message : "unknown error"));
  }
  return std::string(buffer, size);
}

}  // namespace vidaroradi::data
