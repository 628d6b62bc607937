#include "data/exchange/folded_text.h"

#include <glib.h>

#include <memory>

namespace vidaroradi::data {

std::string foldedText(std::string_view text) {
  std::unique_ptr<gchar, decltype(&g_free)> normal(
      g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_NFC), &g_free);
  // Invalid UTF-8 cannot be normalised; it cannot come from the readers, which decode first.
  if (!normal) return std::string(text);
  std::unique_ptr<gchar, decltype(&g_free)> folded(g_utf8_casefold(normal.get(), -1), &g_free);
  return folded.get();
}

}  // namespace vidaroradi::data
