#include "data/text_order.h"

#include <glib.h>

#include <memory>

namespace vidaroradi::data {

namespace {

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
template <class T>
using GPtr = std::unique_ptr<T, GFreeDeleter>;

// GLib's text functions need valid UTF-8.
GPtr<gchar> validated(std::string_view text) {
  return GPtr<gchar>(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
}

}  // namespace

std::u16string utf16Units(std::string_view text) {
  auto valid = validated(text);
  glong length = 0;
  GPtr<gunichar2> units(g_utf8_to_utf16(valid.get(), -1, nullptr, &length, nullptr));
  if (!units) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(units.get()),
                        static_cast<std::size_t>(length));
}

std::string lowerCase(std::string_view text) {
  auto valid = validated(text);
  GPtr<gchar> lower(g_utf8_strdown(valid.get(), -1));
  return lower ? std::string(lower.get()) : std::string();
}

int compareUtf16(std::string_view a, std::string_view b) {
  return utf16Units(a).compare(utf16Units(b));
}

}  // namespace vidaroradi::data
