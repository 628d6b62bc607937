/*
 * Maps a locale name to its language code and to the one catalogue behind it. The code is cut at
 * the first separator, lower-cased and moved off withdrawn codes, and only "de" yields the shared
 * German catalogue.
 */
#include "l10n/app_localizations.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "l10n/app_localizations_de.h"

namespace vidaroradi::l10n {
namespace {

// Language codes that were withdrawn in favour of new ones.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> deprecatedCodes{{
    {"iw", "he"},
    {"in", "id"},
    {"ji", "yi"},
    {"jw", "jv"},
    {"mo", "ro"},
}};

}  // namespace

std::string languageCode(std::string_view locale) {
  // "de_DE.UTF-8@euro", "de-AT": the language is everything before the first separator.
  const std::size_t end = locale.find_first_of("_-.@");
  // With no separator, find_first_of gives npos and substr keeps the whole name, so "DE" becomes
  // "de".
  std::string code(locale.substr(0, end));
  for (char& c : code) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto& [old, current] : deprecatedCodes) {
    if (code == old) return std::string(current);
  }
  return code;
}

bool isSupported(std::string_view locale) { return languageCode(locale) == "de"; }

const AppLocalizations& lookupAppLocalizations(std::string_view locale) {
  // It is built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const AppLocalizationsDe german;
  if (isSupported(locale)) return german;
  throw std::invalid_argument("No texts for the locale \"" + std::string(locale) +
                              "\"; only German is supported");
}

}  // namespace vidaroradi::l10n
