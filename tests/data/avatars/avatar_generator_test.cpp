/*
 * Tests the avatar generator built on the sprouts style. The style's components, their places on
 * the canvas, sizes, variants and palettes are pinned, and a seed gives the same SVG text on each
 * run. Choices must follow the components' probabilities and variant weights, and every variant
 * must draw without error and differently from the others. Drawings are compared by rendering them
 * with librsvg into a cairo ARGB32 buffer and comparing the raw bytes. Malformed style documents
 * must fail with an error beginning "Invalid avatar style", and text must be escaped for XML.
 */
#include "data/avatars/avatar_generator.h"

#include <gtest/gtest.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <map>
#include <optional>
#include <set>

#include "data/avatars/avatar_svg.h"

namespace vidaroradi::data {
namespace {

// The pixels serve as map keys below, so two drawings count as alike only when every byte of the
// buffer matches.
struct Rendering {
  std::string error;  // empty when librsvg drew it
  std::vector<unsigned char> pixels;
};

// Draws the SVG scaled into a size by size square. A parse failure returns at once with no pixels;
// a render or cairo failure still returns the buffer, so callers must check error first.
Rendering renderWithRsvg(const std::string& svg, int size) {
  Rendering result;
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (!handle) {
    result.error = error ? error->message : "no handle";
    g_clear_error(&error);
    return result;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
  if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
    result.error = error ? error->message : "render failed";
    g_clear_error(&error);
  } else if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    result.error = cairo_status_to_string(cairo_status(cr));
  }
  // Flushes before reading so every drawing operation has reached the buffer; the copy is stride
  // times size bytes, and the stride may exceed four bytes per pixel.
  cairo_surface_flush(surface);
  auto* data = cairo_image_surface_get_data(surface);
  result.pixels.assign(data, data + cairo_image_surface_get_stride(surface) * size);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return result;
}

std::string sha256(const std::string& text) {
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, text.c_str(), static_cast<gssize>(text.size()));
  std::string result(digest);
  g_free(digest);
  return result;
}

// The transform around the place of a component on the canvas; none when it is not placed.
std::optional<std::string> translateOf(const std::vector<AvatarElement>& elements, const std::string& component,
                                       const std::string& around = "") {
  // Depth-first search. An element's own transform is passed down to its children, and an element
  // without one passes on the transform from above, so the result is the nearest enclosing
  // transform. A component under a g with translate(17 9) gives that text; one at top level gives
  // the empty default.
  for (const auto& element : elements) {
    if (element.component == component) return around;
    std::string transform;
    for (const auto& a : element.attributes)
      if (a.name == "transform") transform = a.value;
    auto found = translateOf(element.children, component, transform.empty() ? around : transform);
    if (found) return found;
  }
  return std::nullopt;
}

TEST(SproutsStyle, HasTheComponentsPlacesSizesAndVariantsOfTheDesign) {
  struct Expected {
    const char* name;
    const char* translate;  // "" for the whole canvas
    double width, height, probability;
    std::vector<std::string> variants;
  };
  // One row per component in the style's own order; sizes and probabilities are compared exactly,
  // with the probability in percent, so 100 means the component is drawn for every seed.
  const Expected expected[] = {
      {"plant", "translate(17 9)", 68, 69, 100,
       {"sprout", "seedling", "cactus", "ball", "succulent", "bush", "tall", "flower", "tulip", "palm", "grass", "buds"}},
      {"pot", "translate(17 58)", 66, 52, 100, {"taper", "cylinder", "bowl", "tub", "round", "bag", "rim"}},
      {"pattern", "translate(36 85)", 28, 15, 45, {"band", "dots", "stripes", "chevron", "speckles", "ring"}},
      {"cheeks", "translate(29 80)", 42, 7, 30, {"blush", "blushBig", "freckles"}},
      {"eyes", "translate(30 67)", 40, 17, 100,
       {"round", "dots", "bigPupils", "sideeye", "happy", "closedLine", "wink", "sleepy", "wide", "close", "angry"}},
      {"mouth", "translate(40 81)", 20, 12, 100,
       {"smile", "tinySmile", "grin", "ooh", "line", "catMouth", "tongue", "open", "frown", "wavy", "tooth"}},
      {"animation", "", 100, 100, 100, {"none", "fastest", "fast", "medium", "slow", "slowest"}},
  };
  const auto& style = sproutsStyle();
  EXPECT_EQ(style.width(), 100);
  EXPECT_EQ(style.height(), 100);
  ASSERT_EQ(style.components().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& e = expected[i];
    const auto& c = style.components()[i];
    EXPECT_EQ(c.name, e.name);
    // Checks the component's place in the canvas tree; nullopt would mean the component is missing
    // from the canvas.
    EXPECT_EQ(translateOf(style.canvas(), e.name), std::optional<std::string>(e.translate)) << e.name;
    EXPECT_EQ(c.width, e.width) << e.name;
    EXPECT_EQ(c.height, e.height) << e.name;
    EXPECT_EQ(c.probability, e.probability) << e.name;
    std::vector<std::string> names;
    for (const auto& v : c.variants) names.push_back(v.name);
    EXPECT_EQ(names, e.variants) << e.name;
  }
  const auto* animation = style.component("animation");
  // Only none has weight, so seed-based choice lands on it each time; the others are style sheets
  // that each mention prefers-reduced-motion.
  for (const auto& v : animation->variants) {
    if (v.name == "none") {
      EXPECT_GT(v.weight, 0u);
      EXPECT_TRUE(v.elements.empty());
    } else {
      EXPECT_EQ(v.weight, 0u) << v.name;
      ASSERT_EQ(v.elements.size(), 1u) << v.name;
      EXPECT_EQ(v.elements[0].name, "style");
      EXPECT_NE(v.elements[0].text.find("prefers-reduced-motion"), std::string::npos) << v.name;
    }
  }
  EXPECT_NE(animation->variants[3].elements[0].text.find("4.4s"), std::string::npos);  // medium: speed 1
  EXPECT_NE(animation->variants[3].elements[0].text.find("4.6s"), std::string::npos);
  EXPECT_EQ(style.rootAttributes(),
            (std::vector<std::pair<std::string, std::string>>{{"fill", "none"}, {"shape-rendering", "auto"}}));
}

TEST(SproutsStyle, HasThePalettesOfTheDesign) {
  const std::map<std::string, std::vector<std::string>> expected{
      {"background", {"#0369a1", "#1d4ed8", "#4338ca", "#6d28d9", "#a21caf", "#be185d", "#be123c", "#c2410c",
                      "#b45309", "#047857", "#0f766e", "#1e293b"}},
      {"pot", {"#7dd3fc", "#a5b4fc", "#c4b5fd", "#f0abfc", "#fda4af", "#fca5a5", "#fdba74", "#fcd34d", "#bef264",
               "#6ee7b9", "#5eead4", "#e2e8f0"}},
      {"plant", {"#4ade80", "#34d399", "#2dd4bf", "#a3e635", "#86efac", "#6ee7b9", "#22c55e", "#10b981"}},
      {"bloom", {"#f0abfc", "#fda4af", "#fca5a5", "#fdba74", "#fcd34d", "#f9a8d4", "#fb7185", "#c4b5fd"}},
      {"ink", {"#1e293b"}},
  };
  std::map<std::string, std::vector<std::string>> actual;
  // Collected into a map so the order of the palettes does not matter, while the order of values
  // within each palette does.
  for (const auto& p : sproutsStyle().palettes()) actual[p.name] = p.values;
  EXPECT_EQ(actual, expected);
}

TEST(AvatarGenerator, SameSeedGivesTheSameTextOnEveryRun) {
  const auto& style = sproutsStyle();
  auto text = generateAvatar(style, "Ada Lovelace");
  EXPECT_EQ(generateAvatar(style, "Ada Lovelace"), text);
  EXPECT_EQ(avatarSvg("Ada Lovelace"), text);
  // Pinned: a change of this text means every student's drawing changed. Update the pin
  // only together with a deliberate change of the artwork or of the choice of variants.
  EXPECT_EQ(sha256(text), "08c0c4c6cffc6b7a7c31a793b982e31ffdcb8dd0e3d10034d41a302e41da5f83");
  auto selection = selectAvatar(style, "Ada Lovelace");
  std::map<std::string, std::string> chosen;
  // A component left out by its probability has no variant and shows as - here, as cheeks does for
  // this seed.
  for (const auto& [component, variant] : selection.variants) chosen[component] = variant.value_or("-");
  EXPECT_EQ(chosen, (std::map<std::string, std::string>{{"animation", "none"}, {"cheeks", "-"}, {"eyes", "dots"},
                                                       {"mouth", "grin"}, {"pattern", "band"}, {"plant", "bush"},
                                                       {"pot", "rim"}}));
  EXPECT_EQ(selection.colors, (std::map<std::string, std::string>{{"background", "#047857"}, {"bloom", "#f9a8d4"},
                                                                 {"ink", "#1e293b"}, {"plant", "#10b981"},
                                                                 {"pot", "#fcd34d"}}));
}

TEST(AvatarGenerator, DifferentSeedsGiveDifferentDrawings) {
  std::set<std::string> texts;
  // The seeds differ only in their number; at most 5 of the 200 texts may coincide, which leaves
  // room for chance collisions among the choices.
  for (int i = 0; i < 200; ++i) texts.insert(generateAvatar(sproutsStyle(), "student-" + std::to_string(i)));
  EXPECT_GE(texts.size(), 195u);
}

TEST(AvatarGenerator, ChosenColoursAreWrittenIntoTheDrawing) {
  const auto& style = sproutsStyle();
  auto selection = selectAvatar(style, "Grace");
  // The variants are forced to taper and flower, and the drawing is expected to use fills from the
  // pot, plant, bloom and ink palettes.
  selection.variants["pot"] = "taper";
  selection.variants["plant"] = "flower";
  auto svg = renderAvatar(style, selection);
  for (const char* palette : {"pot", "plant", "bloom", "ink"})
    EXPECT_NE(svg.find("fill=\"" + selection.colors[palette] + "\""), std::string::npos) << palette;
  // The word color must not appear anywhere, so no palette reference survives into the output as
  // text.
  EXPECT_EQ(svg.find("color"), std::string::npos);
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"", 0), 0u);
}

TEST(AvatarGenerator, EveryVariantRendersAndLooksDifferent) {
  const auto& style = sproutsStyle();
  auto base = selectAvatar(style, "render-base");
  for (const auto& component : style.components()) {
    // Maps each distinct pixel buffer to the first variant that produced it, so a repeat can
    // report which variant it duplicates.
    std::map<std::vector<unsigned char>, std::string> seen;
    // A component below 100 percent can be absent, so the empty case is rendered too, and every
    // variant must differ from it.
    if (component.probability < 100) {  // leaving it out is a look of its own
      auto without = base;
      without.variants[component.name] = std::nullopt;
      seen[renderWithRsvg(renderAvatar(style, without), 100).pixels] = "(none)";
    }
    for (const auto& variant : component.variants) {
      auto selection = base;
      selection.variants[component.name] = variant.name;
      auto svg = renderAvatar(style, selection);
      auto rendering = renderWithRsvg(svg, 100);
      ASSERT_EQ(rendering.error, "") << component.name << "." << variant.name << "\n" << svg;
      // Animation variants must still parse and render, but they are not compared for
      // distinctness.
      if (component.name == "animation") continue;  // style sheets only; the still image is alike
      auto [it, added] = seen.emplace(rendering.pixels, variant.name);
      EXPECT_TRUE(added) << component.name << "." << variant.name << " looks like " << it->second;
    }
  }
}

TEST(AvatarGenerator, ChoicesFollowProbabilitiesAndWeights) {
  const auto& style = sproutsStyle();
  // With 10,000 seeds the tolerances are 0.02 on the drawn rates and 15 percent on each variant
  // count. With 11 eye variants, each expects about 909 draws and must land between about 773 and
  // 1045.
  const int seeds = 10'000;
  std::map<std::string, int> drawn;
  std::map<std::string, std::map<std::string, int>> variants;
  std::map<std::string, std::set<std::string>> colours;
  for (int i = 0; i < seeds; ++i) {
    auto selection = selectAvatar(style, "seed-" + std::to_string(i));
    for (const auto& [component, variant] : selection.variants) {
      if (!variant) continue;
      ++drawn[component];
      ++variants[component][*variant];
    }
    for (const auto& [palette, value] : selection.colors) colours[palette].insert(value);
  }
  EXPECT_NEAR(drawn["pattern"] / double(seeds), 0.45, 0.02);
  EXPECT_NEAR(drawn["cheeks"] / double(seeds), 0.30, 0.02);
  for (const char* always : {"plant", "pot", "eyes", "mouth", "animation"}) EXPECT_EQ(drawn[always], seeds) << always;
  EXPECT_EQ(variants["animation"], (std::map<std::string, int>{{"none", seeds}}));
  // Equal weights: every variant comes up about equally often.
  for (const auto& component : style.components()) {
    if (component.name == "animation") continue;
    // The expected count is the component's draws divided by its variants: pattern, drawn about
    // 4,500 times with 6 variants, expects about 750 each, give or take 112.
    double expected = drawn[component.name] / double(component.variants.size());
    for (const auto& variant : component.variants)
      EXPECT_NEAR(variants[component.name][variant.name], expected, expected * 0.15)
          << component.name << "." << variant.name;
  }
  // Every palette value must be picked by at least one seed; a set counts distinct values only.
  for (const auto& palette : style.palettes()) EXPECT_EQ(colours[palette.name].size(), palette.values.size()) << palette.name;
}

TEST(AvatarStyle, RejectsMalformedStyles) {
  // Wraps the given components and canvas JSON into a minimal style with one ink palette and a 10
  // by 10 canvas, so each case differs from the valid one in one place.
  auto style = [](const std::string& components, const std::string& canvas) {
    return R"({"colors":{"ink":{"values":["#000"]}},"components":)" + components +
           R"(,"canvas":{"width":10,"height":10,"elements":)" + canvas + "}}";
  };
  const std::string okComponent =
      R"({"a":{"width":1,"height":1,"variants":{"x":{"elements":[{"name":"circle","attributes":{"fill":{"color":"ink"}}}]}}}})";
  ASSERT_NO_THROW(AvatarStyle::parse(style(okComponent, R"([{"component":"a"}])")));
  // Each text carries one defect. The list is a bare array instead of a style, a canvas naming an
  // undeclared component, a fill from an undeclared palette, and a sole variant of weight 0. It
  // goes on with a probability over 100, a zero width, an element name with a space, and an
  // attribute name with a quote.
  const std::string bad[] = {
      "[]",
      style(okComponent, R"([{"component":"b"}])"),  // unknown component
      style(R"({"a":{"width":1,"height":1,"variants":{"x":{"elements":[{"name":"c","attributes":{"fill":{"color":"red"}}}]}}}})",
            "[]"),  // unknown palette
      style(R"({"a":{"width":1,"height":1,"variants":{"x":{"weight":0,"elements":[]}}}})", "[]"),  // nothing to choose
      style(R"({"a":{"width":1,"height":1,"probability":120,"variants":{"x":{"elements":[]}}}})", "[]"),
      style(R"({"a":{"width":0,"height":1,"variants":{"x":{"elements":[]}}}})", "[]"),
      style(okComponent, R"([{"name":"g onload=x","attributes":{}}])"),  // not an XML name
      style(okComponent, R"([{"name":"g","attributes":{"a\"b":"1"}}])"),
  };
  for (const auto& text : bad) {
    try {
      AvatarStyle::parse(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const std::runtime_error& e) {
      // Any other exception type escapes this catch and fails the test; the message must start
      // with the prefix.
      EXPECT_EQ(std::string(e.what()).rfind("Invalid avatar style", 0), 0u) << e.what();
    }
  }
}

TEST(AvatarStyle, EscapesTextForXml) {
  auto style = AvatarStyle::parse(
      R"({"colors":{"ink":{"values":["#000"]}},"components":{"a":{"width":1,"height":1,"variants":{"x":{"elements":[{"name":"style","text":"a>b & c"},{"name":"g","attributes":{"class":"\"q\" <"}}]}}}},"canvas":{"width":10,"height":10,"elements":[{"component":"a"}]}})");
  auto svg = generateAvatar(style, "x");
  // Text content must have > and & escaped, and attribute values also the quote and <; the escaped
  // result must still render.
  EXPECT_NE(svg.find("<style>a&gt;b &amp; c</style>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("class=\"&quot;q&quot; &lt;\""), std::string::npos) << svg;
  EXPECT_EQ(renderWithRsvg(svg, 10).error, "");
}

}  // namespace
}  // namespace vidaroradi::data
