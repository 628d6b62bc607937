/*
 * Cuts a UTF-8 text after a given number of cursor positions, as Pango finds them for German;
 * invalid UTF-8, or a text with fewer positions, comes back whole.
 */
#include "app/grapheme.h"

#include <glib.h>
#include <pango/pango.h>

#include <vector>

namespace vidaroradi::app {

std::string leadingCharacters(const std::string& text, int count) {
  if (count <= 0 || text.empty()) return {};
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  const glong characters = g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
  std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(characters) + 1);
  pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_from_string("de"),
                      attrs.data(), static_cast<int>(attrs.size()));
  int seen = 0;
  // For "é" written as e plus a combining accent and count 1, position 1 is no cursor position, so
  // the cut falls at 2.
  for (glong i = 1; i <= characters; ++i) {
    if (!attrs[static_cast<std::size_t>(i)].is_cursor_position) continue;
    if (++seen == count) {
      const char* end = g_utf8_offset_to_pointer(text.data(), i);
      return std::string(text.data(), end);
    }
  }
  return text;
}

}  // namespace vidaroradi::app
