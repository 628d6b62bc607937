/*
 * Turns a JSON avatar style into checked palettes, components with weighted variants and a canvas
 * element tree; for a seed it then picks one variant or none per component and one value per
 * palette, and writes the canvas as SVG text. Parsing rejects any malformed entry or unknown
 * palette or component name with a runtime_error. Selection is deterministic: the seed's hash
 * starts a fixed generator, and draws are taken in the style file's order. Text and plain values
 * are escaped while parsing, so rendering pastes them unchanged.
 */
#include "data/avatars/avatar_generator.h"

#include <glib.h>

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace vidaroradi::data {

namespace {

// File order matters: it fixes the order of draws and of variants.
using Json = nlohmann::ordered_json;

// Every parse failure goes through here, so callers see one runtime_error whose message locates
// the problem as a slash path such as components/NAME/VARIANT.
[[noreturn]] void invalid(const std::string& what) { throw std::runtime_error("Invalid avatar style: " + what); }

// Element and attribute names go into the document as they are: letters, digits, '-', '_', ':'.
const std::string& xmlName(const std::string& name, const std::string& where) {
  // Rejects an empty name and one starting with a digit or '-'; every character must be ASCII
  // alphanumeric or '-', '_', ':', so a name cannot end the tag or start another attribute. The
  // name is returned unchanged so callers can check and store it in one step.
  bool ok = !name.empty() && !g_ascii_isdigit(name.front()) && name.front() != '-';
  for (char c : name) ok = ok && (g_ascii_isalnum(c) || c == '-' || c == '_' || c == ':');
  if (!ok) invalid(where + ": \"" + name + "\" is not an XML name");
  return name;
}

std::string escape(std::string_view text) {
  // GLib escapes &, <, >, quotes and apostrophes into entities; its returned buffer is freed once
  // copied into the std::string.
  gchar* escaped = g_markup_escape_text(text.data(), static_cast<gssize>(text.size()));
  std::string result(escaped);
  g_free(escaped);
  return result;
}

std::string formatNumber(double value) {
  char buffer[32];
  // to_chars without a format gives the shortest text that reads back to the same double: 64.0
  // becomes 64 and 0.5 stays 0.5.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) invalid("number out of range");
  return std::string(buffer, end);
}

const Json& member(const Json& object, const char* name, const std::string& where) {
  auto it = object.find(name);
  if (it == object.end()) invalid(where + " has no \"" + name + "\"");
  return *it;
}

std::string attributeText(const Json& value, const std::string& where) {
  // Numbers pass through formatNumber, so 12 and 12.0 both give 12; booleans, null, arrays and
  // objects reach the failure.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return formatNumber(value.get<double>());
  invalid(where + ": attribute value must be text, a number or a colour");
}

AvatarElement parseElement(const Json& json, const std::string& where) {
  if (!json.is_object()) invalid(where + ": element must be an object");
  AvatarElement element;
  // An element naming a component stands only for that component's chosen variant; any other keys
  // beside component are ignored.
  if (auto component = json.find("component"); component != json.end()) {
    if (!component->is_string()) invalid(where + ": component must be a name");
    element.component = component->get<std::string>();
    return element;
  }
  const auto& name = member(json, "name", where);
  if (!name.is_string() || name.get<std::string>().empty()) invalid(where + ": element name must be text");
  element.name = xmlName(name.get<std::string>(), where);
  auto inside = where + "/" + element.name;
  // An object value names a palette and is stored as that name, marked fromPalette, to be replaced
  // by the seed's colour while rendering; any other value is escaped now and written verbatim
  // later.
  if (auto attributes = json.find("attributes"); attributes != json.end()) {
    if (!attributes->is_object()) invalid(inside + ": attributes must be an object");
    for (const auto& [key, value] : attributes->items()) {
      xmlName(key, inside);
      if (value.is_object()) {
        const auto& palette = member(value, "color", inside);
        if (!palette.is_string()) invalid(inside + ": colour must name a palette");
        element.attributes.push_back({key, palette.get<std::string>(), true});
      } else {
        element.attributes.push_back({key, escape(attributeText(value, inside)), false});
      }
    }
  }
  if (auto text = json.find("text"); text != json.end()) {
    if (!text->is_string()) invalid(inside + ": text must be text");
    element.text = escape(text->get<std::string>());
  }
  if (auto children = json.find("children"); children != json.end()) {
    if (!children->is_array()) invalid(inside + ": children must be a list");
    // Children are parsed recursively with the path extended by each element name, e.g.
    // canvas/g/circle.
    for (const auto& child : *children) element.children.push_back(parseElement(child, inside));
  }
  return element;
}

std::vector<AvatarElement> parseElements(const Json& json, const std::string& where) {
  if (!json.is_array()) invalid(where + ": elements must be a list");
  std::vector<AvatarElement> elements;
  for (const auto& item : json) elements.push_back(parseElement(item, where));
  return elements;
}

double positiveNumber(const Json& json, const char* name, const std::string& where) {
  const auto& value = member(json, name, where);
  // Rejects zero, negatives and non-numbers alike.
  if (!value.is_number() || value.get<double>() <= 0) invalid(where + ": " + name + " must be a positive number");
  return value.get<double>();
}

// Every palette and component an element tree refers to must exist.
void checkReferences(const std::vector<AvatarElement>& elements, const std::set<std::string>& palettes,
                     const std::set<std::string>* components, const std::string& where) {
  // Recurses into children; a component element has none and is only checked to exist. Passing
  // null for components turns any component element into an error, which keeps variant trees free
  // of components.
  for (const auto& element : elements) {
    if (!element.component.empty()) {
      if (!components || !components->count(element.component))
        invalid(where + ": unknown component \"" + element.component + "\"");
      continue;
    }
    for (const auto& attribute : element.attributes)
      if (attribute.fromPalette && !palettes.count(attribute.value))
        invalid(where + ": unknown palette \"" + attribute.value + "\"");
    checkReferences(element.children, palettes, components, where);
  }
}

// mulberry32: small, fast and fully specified, so every machine draws the same numbers.
class Draws {
 public:
  // Equal seeds give equal starting states and so equal draw sequences on every machine.
  explicit Draws(std::string_view seed) {
    std::uint32_t hash = 2166136261u;  // FNV-1a, 32 bits
    for (unsigned char byte : seed) {
      hash ^= byte;
      hash *= 16777619u;
    }
    state_ = hash;
  }
  // Each call advances the state by a fixed step and mixes it into the output, so the state alone
  // decides the next value.
  std::uint32_t next() {
    state_ += 0x6D2B79F5u;
    std::uint32_t t = state_;
    t = (t ^ (t >> 15)) * (t | 1u);
    t ^= t + (t ^ (t >> 7)) * (t | 61u);
    return t ^ (t >> 14);
  }
  // Uniform in [0, n).
  std::uint32_t below(std::uint32_t n) {
    // Takes the high half of a 64-bit product to scale the draw into range: a draw of 2147483648
    // (half the range) with n = 10 gives 5.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(next()) * n) >> 32);
  }
  // True for the given percentage of draws.
  bool chance(double percent) { return static_cast<double>(next()) < percent / 100.0 * 4294967296.0; }

 private:
  std::uint32_t state_;
};

// Declared ahead because render and renderComponent call each other; since variant trees hold no
// component elements, the recursion goes at most one component deep.
void render(const std::vector<AvatarElement>& elements, const AvatarStyle& style, const AvatarSelection& selection,
            std::string& out);

void renderComponent(const std::string& name, const AvatarStyle& style, const AvatarSelection& selection,
                     std::string& out) {
  // Missing and nullopt entries both emit nothing; a chosen name absent from the component's
  // variants throws invalid_argument, for example with a selection made for another style.
  auto chosen = selection.variants.find(name);
  if (chosen == selection.variants.end() || !chosen->second) return;  // skipped by this seed
  const auto* component = style.component(name);
  for (const auto& variant : component->variants) {
    if (variant.name == *chosen->second) {
      render(variant.elements, style, selection, out);
      return;
    }
  }
  throw std::invalid_argument("Unknown avatar variant " + name + "." + *chosen->second);
}

void render(const std::vector<AvatarElement>& elements, const AvatarStyle& style, const AvatarSelection& selection,
            std::string& out) {
  for (const auto& element : elements) {
    if (!element.component.empty()) {
      renderComponent(element.component, style, selection, out);
      continue;
    }
    out += '<';
    out += element.name;
    for (const auto& attribute : element.attributes) {
      out += ' ';
      out += attribute.name;
      out += "=\"";
      // A palette attribute holds the palette's name and is replaced by the value the selection
      // chose for it.
      if (attribute.fromPalette) {
        auto color = selection.colors.find(attribute.value);
        if (color == selection.colors.end()) throw std::invalid_argument("No colour chosen for " + attribute.value);
        out += color->second;
      } else {
        out += attribute.value;
      }
      out += '"';
    }
    // An element with neither children nor text is closed as a self-closing tag; otherwise its
    // text comes first, then its children, then the end tag.
    if (element.children.empty() && element.text.empty()) {
      out += "/>";
      continue;
    }
    out += '>';
    out += element.text;
    render(element.children, style, selection, out);
    out += "</";
    out += element.name;
    out += '>';
  }
}

}  // namespace

AvatarStyle AvatarStyle::parse(std::string_view text) {
  // With exceptions off, malformed JSON comes back as a discarded value, which is not an object
  // and so fails here.
  auto json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) invalid("not a JSON object");
  AvatarStyle style;

  const auto& colors = member(json, "colors", "style");
  if (!colors.is_object()) invalid("colors must be an object");
  std::set<std::string> paletteNames;
  // Palettes are read before components so each variant tree can be checked against paletteNames.
  for (const auto& [name, palette] : colors.items()) {
    const auto& values = member(palette, "values", "colors/" + name);
    if (!values.is_array() || values.empty()) invalid("colors/" + name + ": values must be a non-empty list");
    AvatarPalette parsed{name, {}};
    for (const auto& value : values) {
      if (!value.is_string()) invalid("colors/" + name + ": values must be text");
      // Escaped once here; render writes the chosen value into the attribute unchanged.
      parsed.values.push_back(escape(value.get<std::string>()));
    }
    style.palettes_.push_back(std::move(parsed));
    paletteNames.insert(name);
  }

  const auto& components = member(json, "components", "style");
  if (!components.is_object()) invalid("components must be an object");
  std::set<std::string> componentNames;
  for (const auto& [name, component] : components.items()) {
    auto where = "components/" + name;
    AvatarComponent parsed;
    parsed.name = name;
    parsed.width = positiveNumber(component, "width", where);
    parsed.height = positiveNumber(component, "height", where);
    // Optional; when present it must lie in 0 to 100 inclusive, otherwise the component keeps its
    // default probability.
    if (auto probability = component.find("probability"); probability != component.end()) {
      if (!probability->is_number() || probability->get<double>() < 0 || probability->get<double>() > 100)
        invalid(where + ": probability must be a percentage");
      parsed.probability = probability->get<double>();
    }
    const auto& variants = member(component, "variants", where);
    if (!variants.is_object() || variants.empty()) invalid(where + ": variants must be a non-empty object");
    // Summed in 64 bits so that many uint32 weights cannot wrap before the check below.
    std::uint64_t totalWeight = 0;
    for (const auto& [variantName, variant] : variants.items()) {
      auto inside = where + "/" + variantName;
      AvatarVariant parsedVariant;
      parsedVariant.name = variantName;
      if (auto weight = variant.find("weight"); weight != variant.end()) {
        // is_number_unsigned rejects negative and fractional weights.
        if (!weight->is_number_unsigned()) invalid(inside + ": weight must be a whole number");
        parsedVariant.weight = weight->get<std::uint32_t>();
      }
      totalWeight += parsedVariant.weight;
      parsedVariant.elements = parseElements(member(variant, "elements", inside), inside);
      checkReferences(parsedVariant.elements, paletteNames, nullptr, inside);
      parsed.variants.push_back(std::move(parsedVariant));
    }
    // selectAvatar adds the weights in 32 bits, so the total must fit there; a zero total would
    // give below() an empty range.
    if (totalWeight == 0 || totalWeight > UINT32_MAX) invalid(where + ": weights must add up to a positive whole number");
    style.components_.push_back(std::move(parsed));
    componentNames.insert(name);
  }

  // The canvas is read last because it may use any component, and componentNames is complete only
  // now.
  const auto& canvas = member(json, "canvas", "style");
  style.width_ = positiveNumber(canvas, "width", "canvas");
  style.height_ = positiveNumber(canvas, "height", "canvas");
  style.canvas_ = parseElements(member(canvas, "elements", "canvas"), "canvas");
  checkReferences(style.canvas_, paletteNames, &componentNames, "canvas");

  // Optional extra attributes for the svg root element, with names checked and values escaped like
  // element attributes.
  if (auto attributes = json.find("attributes"); attributes != json.end()) {
    if (!attributes->is_object()) invalid("attributes must be an object");
    for (const auto& [key, value] : attributes->items())
      style.rootAttributes_.emplace_back(xmlName(key, "attributes"), escape(attributeText(value, "attributes")));
  }
  return style;
}

AvatarStyle AvatarStyle::load(const std::filesystem::path& file) {
  // Opens in binary mode and reads the whole file, so parse sees the bytes as stored; an
  // unopenable file throws with its path.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read avatar style " + file.string());
  std::stringstream content;
  content << in.rdbuf();
  return parse(content.str());
}

const AvatarComponent* AvatarStyle::component(std::string_view name) const {
  // Linear search in style order; nullptr when no component has that name.
  for (const auto& component : components_)
    if (component.name == name) return &component;
  return nullptr;
}

AvatarSelection selectAvatar(const AvatarStyle& style, std::string_view seed) {
  Draws draws(seed);
  AvatarSelection selection;
  for (const auto& component : style.components()) {
    // Components at 100 take no chance draw, so moving a probability across 100 shifts every later
    // draw for the same seed. A skipped component is stored as nullopt and takes no variant draw.
    if (component.probability < 100 && !draws.chance(component.probability)) {
      selection.variants[component.name] = std::nullopt;
      continue;
    }
    std::uint32_t total = 0;
    for (const auto& variant : component.variants) total += variant.weight;
    // Weighted pick: with weights 3 and 1 the total is 4; picks 0 to 2 land in the first variant,
    // and pick 3 has 3 subtracted and lands in the second.
    auto pick = draws.below(total);
    for (const auto& variant : component.variants) {
      if (pick < variant.weight) {
        selection.variants[component.name] = variant.name;
        break;
      }
      pick -= variant.weight;
    }
  }
  // One draw per palette, after all component draws; parse requires non-empty value lists, so the
  // size passed to below() is at least 1.
  for (const auto& palette : style.palettes())
    selection.colors[palette.name] = palette.values[draws.below(static_cast<std::uint32_t>(palette.values.size()))];
  return selection;
}

std::string renderAvatar(const AvatarStyle& style, const AvatarSelection& selection) {
  std::string out;
  out.reserve(4096);
  auto width = formatNumber(style.width());
  auto height = formatNumber(style.height());
  // The canvas size sets both the viewBox and the width and height, so one style unit maps to one
  // user unit at the natural size.
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + width + " " + height + "\" width=\"" + width +
         "\" height=\"" + height + "\"";
  for (const auto& [name, value] : style.rootAttributes()) out += " " + name + "=\"" + value + "\"";
  out += '>';
  // Root attributes are already escaped at parse; the canvas tree is written between the svg tags.
  render(style.canvas(), style, selection, out);
  out += "</svg>";
  return out;
}

}  // namespace vidaroradi::data
