#include "data/text_order.h"

#include <glib.h>

#include <memory>
#include <stdexcept>

#include "data/libraries/icu_functions.h"

namespace vidaroradi::data {

namespace {

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
template <class T>
using GPtr = std::unique_ptr<T, GFreeDeleter>;

struct CollatorCloser {
  void operator()(UCollator* collator) const { icu().close(collator); }
};

// Primary strength: base letters only, so accents, umlauts and case weigh nothing and "ß"
// weighs as "ss". One per thread: lists are sorted on the database worker and elsewhere.
const UCollator& germanCollator() {
  thread_local std::unique_ptr<UCollator, CollatorCloser> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, CollatorCloser> opened(icu().open("de", &status));
    if (U_FAILURE(status) || !opened) {
      throw std::runtime_error("Cannot open the German collation");
    }
    icu().setStrength(opened.get(), UCOL_PRIMARY);
    return opened;
  }();
  return *collator;
}

// Appends the field's collation key with its terminating 0, which no key holds elsewhere: the
// keys of several fields compare field by field.
void appendKey(std::vector<std::uint8_t>& key, const std::u16string& text) {
  const auto* units = reinterpret_cast<const UChar*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  const std::size_t start = key.size();
  key.resize(start + 2 * text.size() + 16);
  int32_t needed = icu().getSortKey(&germanCollator(), units, length, key.data() + start,
                                    static_cast<int32_t>(key.size() - start));
  if (needed > static_cast<int32_t>(key.size() - start)) {
    key.resize(start + static_cast<std::size_t>(needed));
    needed = icu().getSortKey(&germanCollator(), units, length, key.data() + start, needed);
  }
  if (needed <= 0) throw std::runtime_error("Cannot make a collation key");
  key.resize(start + static_cast<std::size_t>(needed));
}

}  // namespace

std::u16string utf16Units(std::string_view text) {
  GPtr<gchar> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  glong length = 0;
  GPtr<gunichar2> units(g_utf8_to_utf16(valid.get(), -1, nullptr, &length, nullptr));
  if (!units) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(units.get()),
                        static_cast<std::size_t>(length));
}

GermanOrderKey::GermanOrderKey(std::initializer_list<std::string_view> fields) {
  for (const std::string_view field : fields) {
    const std::u16string units = utf16Units(field);
    appendKey(dictionary_, units);
    exact_ += units;
    exact_ += u'\0';
  }
}

int compareGerman(std::string_view a, std::string_view b) {
  const auto order = GermanOrderKey(a) <=> GermanOrderKey(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace vidaroradi::data
