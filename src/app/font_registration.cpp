#include "app/font_registration.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <set>
#include <system_error>

#include "data/install_paths.h"

namespace vidaroradi::app {

namespace {

// Whether fontconfig already lists this very file (the bundle's fonts may be links to the
// system's own): adding it again would only make every font be looked up anew.
bool knownToFontconfig(const std::filesystem::path& file) {
  std::error_code error;
  const auto real = std::filesystem::canonical(file, error);
  if (error) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(real.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool known = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return known;
}

// Fontconfig's part, safe on any thread. Whether any font was added.
bool addUnknownFonts(const std::filesystem::path& fontDirectory) {
  std::error_code error;
  bool added = false;
  for (const auto& entry : std::filesystem::directory_iterator(fontDirectory, error)) {
    const auto ext = entry.path().extension();
    if (ext != ".ttf" && ext != ".otf") continue;
    if (knownToFontconfig(entry.path())) continue;
    const auto file = entry.path().string();
    added |= FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str())) ==
             FcTrue;
  }
  return added;
}

}  // namespace

FontRegistration::FontRegistration(const std::filesystem::path& fontDirectory) {
  // Once per process: each registration makes the text layout forget every font it found.
  static std::set<std::filesystem::path> registered;
  if (!registered.insert(fontDirectory).second) return;
  added_ = std::async(std::launch::async, addUnknownFonts, fontDirectory);
}

FontRegistration::~FontRegistration() {
  if (added_.valid()) added_.wait();
}

void FontRegistration::finish() {
  if (!added_.valid()) return;
  if (!added_.get()) return;
  // Pango caches what fontconfig knew when its font map was made. The default font map
  // belongs to the thread that asks for it, so this is the UI thread's.
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
}

std::shared_ptr<FontRegistration> startFontRegistration() {
  return std::make_shared<FontRegistration>(data::assetsDirectory() / "fonts");
}

void registerFonts(const std::filesystem::path& fontDirectory) {
  FontRegistration(fontDirectory).finish();
}

}  // namespace vidaroradi::app
