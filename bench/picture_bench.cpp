// Importing a 4000 × 3000 photograph as a student picture: decoding (at a reduced scale),
// turning, cropping, scaling to 512 × 512, encoding and storing it. The baseline decodes the
// same JPEG in full with gdk-pixbuf, the cost a plain decode-then-scale would start from.
// Target: an import within 300 ms.

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "data/async/main_loop.h"
#include "data/storage/picture_store.h"
#include "data/storage/square_jpeg.h"

namespace {

using namespace vidaroradi;
using namespace vidaroradi::data;

// A photograph-like JPEG: smooth gradients with fine noise, so the codec has real work.
const std::string& photo() {
  static const std::string bytes = [] {
    const int width = 4000, height = 3000;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        noise = noise * 1664525u + 1013904223u;
        const int jitter = static_cast<int>(noise >> 28);
        guchar* p = pixels + y * stride + x * 3;
        p[0] = static_cast<guchar>((x * 255 / width + jitter) & 0xff);
        p[1] = static_cast<guchar>((y * 255 / height + jitter) & 0xff);
        p[2] = static_cast<guchar>(((x + y) * 127 / (width + height) + 64 + jitter) & 0xff);
      }
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", "92",
                                   nullptr)) {
      throw std::runtime_error("cannot encode the fixture");
    }
    g_object_unref(pixbuf);
    std::string jpeg(buffer, size);
    g_free(buffer);
    return jpeg;
  }();
  return bytes;
}

void BM_BaselineFullDecode(benchmark::State& state) {
  const std::string& jpeg = photo();
  for (auto _ : state) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("jpeg", nullptr);
    gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(jpeg.data()), jpeg.size(),
                            nullptr);
    gdk_pixbuf_loader_close(loader, nullptr);
    benchmark::DoNotOptimize(gdk_pixbuf_loader_get_pixbuf(loader));
    g_object_unref(loader);
  }
}
BENCHMARK(BM_BaselineFullDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SquareJpeg(benchmark::State& state) {
  const std::string& jpeg = photo();
  for (auto _ : state) benchmark::DoNotOptimize(squareJpeg(jpeg));
}
BENCHMARK(BM_SquareJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole import, written to a fresh directory each time (so the file is really written
// and flushed).
void BM_Import(benchmark::State& state) {
  const std::string& jpeg = photo();
  const auto root = std::filesystem::temp_directory_path() / "vidaroradi-picture-bench";
  int run = 0;
  for (auto _ : state) {
    PictureStore store(root / std::to_string(run++));
    benchmark::DoNotOptimize(waitFor(store.import(jpeg)));
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
