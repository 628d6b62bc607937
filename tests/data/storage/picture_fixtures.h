/*
 * Builds test images in memory with gdk-pixbuf, encodes them as PNG or JPEG bytes, and decodes
 * stored bytes back so tests can sample pixel colours. Image owns its pixbuf through a shared_ptr
 * that releases it with g_object_unref. Its fill methods return the image, so calls chain. near
 * compares colours with the tolerance that JPEG loss calls for. withExifOrientation splices an
 * orientation tag into a JPEG so that import code can be checked for rotation.
 */
#pragma once

// Images made in the test with gdk-pixbuf: coloured rectangles saved as PNG or JPEG, and a
// decoder to read the stored pictures' pixels back.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vidaroradi::data::testing {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

// Close enough after JPEG compression.
inline bool near(Rgb a, Rgb b, int tolerance = 40) {
  // Each channel is checked on its own, so a colour passes only if red, green and blue are all
  // within tolerance. With the default 40, {230, 20, 10} is near kRed.
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

inline constexpr Rgb kRed{255, 0, 0}, kGreen{0, 200, 0}, kBlue{0, 0, 255}, kYellow{255, 230, 0};

class Image {
 public:
  Image(int width, int height, bool alpha = false)
      : pixbuf_(gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height), g_object_unref) {
    if (!pixbuf_) throw std::runtime_error("cannot allocate the test image");
  }
  // Takes over one reference, so the caller must hand in a reference it owns. decode does this by
  // calling g_object_ref first.
  explicit Image(GdkPixbuf* adopted) : pixbuf_(adopted, g_object_unref) {}

  // Decodes JPEG/PNG bytes.
  static Image decode(std::string_view bytes) {
    std::unique_ptr<GdkPixbufLoader, decltype(&g_object_unref)> loader(gdk_pixbuf_loader_new(),
                                                                       g_object_unref);
    gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()),
                            bytes.size(), nullptr);
    // Errors from write and close are not reported separately. An undecodable input shows up only
    // as a null pixbuf below.
    gdk_pixbuf_loader_close(loader.get(), nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!pixbuf) throw std::runtime_error("test could not decode the image");
    // The loader owns the pixbuf it returns and is freed at scope end. The extra reference keeps
    // the image alive inside the returned Image.
    return Image(GDK_PIXBUF(g_object_ref(pixbuf)));
  }

  int width() const { return gdk_pixbuf_get_width(pixbuf_.get()); }
  int height() const { return gdk_pixbuf_get_height(pixbuf_.get()); }

  Image& fill(Rgb c, int alpha = 255) {
    gdk_pixbuf_fill(pixbuf_.get(), pack(c, alpha));
    return *this;
  }
  Image& fillRect(int x, int y, int w, int h, Rgb c) {
    // The subpixbuf shares pixel memory with its parent, so filling it paints the rectangle in
    // place. The rectangle must lie inside the image.
    std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)> part(
        gdk_pixbuf_new_subpixbuf(pixbuf_.get(), x, y, w, h), g_object_unref);
    gdk_pixbuf_fill(part.get(), pack(c, 255));
    return *this;
  }

  Rgb at(int x, int y) const {
    // Rows may be padded, so the offset uses the rowstride rather than width times channels. With
    // three or four channels, the first three bytes are red, green and blue.
    const guchar* p = gdk_pixbuf_read_pixels(pixbuf_.get()) +
                      y * gdk_pixbuf_get_rowstride(pixbuf_.get()) +
                      x * gdk_pixbuf_get_n_channels(pixbuf_.get());
    return {p[0], p[1], p[2]};
  }

  std::string png() const { return save("png", nullptr); }
  std::string jpeg() const { return save("jpeg", "95"); }

 private:
  static guint32 pack(Rgb c, int alpha) {
    // gdk_pixbuf_fill takes one 32-bit value with red in the top byte and alpha in the lowest. For
    // example, kGreen at full alpha packs to 0x00C800FF.
    return (guint32(c.r) << 24) | (guint32(c.g) << 16) | (guint32(c.b) << 8) | guint32(alpha);
  }
  std::string save(const char* type, const char* quality) const {
    gchar* buffer = nullptr;
    gsize size = 0;
    // The variadic option list ends with nullptr. JPEG gets quality 95 to keep colour loss small,
    // while PNG takes no options.
    const bool ok =
        quality ? gdk_pixbuf_save_to_buffer(pixbuf_.get(), &buffer, &size, type, nullptr, "quality",
                                            quality, nullptr)
                : gdk_pixbuf_save_to_buffer(pixbuf_.get(), &buffer, &size, type, nullptr, nullptr);
    if (!ok) throw std::runtime_error("test could not encode the image");
    std::string bytes(buffer, size);
    g_free(buffer);
    return bytes;
  }

  std::shared_ptr<GdkPixbuf> pixbuf_;
};

// The JPEG with an APP1 Exif segment right after its start marker that holds only the
// orientation tag (0x0112) with the given value, in big-endian TIFF form.
inline std::string withExifOrientation(const std::string& jpeg, int orientation) {
  // The orientation is written as a single byte, so it must be below 256.
  const std::string tiff = std::string("MM\0\x2a\0\0\0\x08", 8) +  // header, IFD at 8
                           std::string("\0\x01", 2) +              // one entry
                           std::string("\x01\x12\0\x03\0\0\0\x01\0", 9) +
                           static_cast<char>(orientation) + std::string("\0\0", 2) +
                           std::string("\0\0\0\0", 4);  // no next IFD
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  // A JPEG segment length counts its own two length bytes but not the marker. The 32-byte body (6
  // bytes of Exif header plus 26 of TIFF) therefore gives 34.
  const std::size_t length = body.size() + 2;
  const std::string segment = std::string("\xff\xe1", 2) + static_cast<char>(length >> 8) +
                              static_cast<char>(length & 0xff) + body;
  if (!jpeg.starts_with("\xff\xd8")) throw std::runtime_error("not a JPEG");
  // The segment goes right after the two start bytes, ahead of every segment the encoder wrote.
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

}  // namespace vidaroradi::data::testing
