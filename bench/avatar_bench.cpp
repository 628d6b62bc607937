// Drawing a student's avatar from scratch: generating its SVG text (a seed never seen, so
// the cache misses) and rendering it at the list size of 36 px with librsvg. The baseline
// renders a fixed one-circle SVG the same way, so the ratio holds on a busy machine.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <stdexcept>
#include <string>

#include "data/avatars/avatar_svg.h"

namespace {

using namespace vidaroradi::data;

constexpr int avatarPixels = 36;

void render(const std::string& svg, cairo_surface_t* surface) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (!handle) throw std::runtime_error(error->message);
  cairo_t* cr = cairo_create(surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  RsvgRectangle viewport{0, 0, avatarPixels, avatarPixels};
  bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_destroy(cr);
  g_object_unref(handle);
  if (!drawn) throw std::runtime_error(error->message);
}

void BM_BaselineFixedCircle(benchmark::State& state) {
  const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" width="100" height="100">)"
      R"(<circle cx="50" cy="50" r="40" fill="#4ade80"/></svg>)";
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, avatarPixels, avatarPixels);
  for (auto _ : state) render(svg, surface);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_BaselineFixedCircle)->Unit(benchmark::kMicrosecond);

void BM_AvatarUncachedAndRendered(benchmark::State& state) {
  sproutsStyle();  // the style is parsed once per run, not per avatar
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, avatarPixels, avatarPixels);
  long counter = 0;
  for (auto _ : state) render(avatarSvg("bench-" + std::to_string(counter++)), surface);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_AvatarUncachedAndRendered)->Unit(benchmark::kMicrosecond);

void BM_AvatarSvgUncached(benchmark::State& state) {
  sproutsStyle();
  long counter = 0;
  for (auto _ : state) benchmark::DoNotOptimize(avatarSvg("text-" + std::to_string(counter++)));
}
BENCHMARK(BM_AvatarSvgUncached)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
