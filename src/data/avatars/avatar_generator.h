#pragma once

// Generated student drawings: an avatar style (JSON) names components with weighted
// variants and colour palettes; a seed picks one variant per component and one value per
// palette, and the chosen pieces make one SVG document. The same seed gives the same text on
// every machine: the choice uses a fixed hash and generator, nothing implementation-defined.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vidaroradi::data {

// An SVG element of a style: fixed attributes, attributes that take a palette's chosen
// colour, text (for style sheets), children, or, instead of all that, the place of a component.
struct AvatarElement {
  struct Attribute {
    std::string name;
    std::string value;  // escaped for XML; the palette name when fromPalette
    bool fromPalette = false;
  };
  std::string name;
  std::vector<Attribute> attributes;
  std::string text;  // escaped for XML
  std::vector<AvatarElement> children;
  std::string component;  // non-empty: this is where that component is drawn
};

struct AvatarVariant {
  std::string name;
  std::uint32_t weight = 1;  // 0: never chosen by a seed
  std::vector<AvatarElement> elements;
};

struct AvatarComponent {
  std::string name;
  double width = 0;
  double height = 0;
  double probability = 100;  // percent of seeds that draw it
  std::vector<AvatarVariant> variants;
};

struct AvatarPalette {
  std::string name;
  std::vector<std::string> values;  // escaped for XML
};

class AvatarStyle {
 public:
  // Throws std::runtime_error ("Invalid avatar style: …") for anything malformed, including
  // references to unknown components or palettes.
  static AvatarStyle parse(std::string_view json);
  static AvatarStyle load(const std::filesystem::path& file);

  double width() const { return width_; }
  double height() const { return height_; }
  const std::vector<AvatarComponent>& components() const { return components_; }
  const std::vector<AvatarPalette>& palettes() const { return palettes_; }
  const AvatarComponent* component(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& rootAttributes() const { return rootAttributes_; }
  // The element tree that places the components on the canvas.
  const std::vector<AvatarElement>& canvas() const { return canvas_; }

 private:
  double width_ = 0;
  double height_ = 0;
  std::vector<std::pair<std::string, std::string>> rootAttributes_;  // escaped
  std::vector<AvatarElement> canvas_;
  std::vector<AvatarComponent> components_;
  std::vector<AvatarPalette> palettes_;
};

// What a seed chose: per component the variant name, or none when skipped by its
// probability; per palette the value.
struct AvatarSelection {
  std::map<std::string, std::optional<std::string>> variants;
  std::map<std::string, std::string> colors;
};

// The deterministic choice for a seed: a 32-bit FNV-1a hash of the seed's bytes starts a
// mulberry32 sequence; components draw in style order (a probability test first when below
// 100 %, then a weighted variant), then palettes in style order.
AvatarSelection selectAvatar(const AvatarStyle& style, std::string_view seed);

// The SVG text of a selection. Throws std::invalid_argument for an unknown variant.
std::string renderAvatar(const AvatarStyle& style, const AvatarSelection& selection);

inline std::string generateAvatar(const AvatarStyle& style, std::string_view seed) {
  return renderAvatar(style, selectAvatar(style, seed));
}

}  // namespace vidaroradi::data
