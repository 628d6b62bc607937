#pragma once

// The order of names in every list: German dictionary order as on a class list (DIN 5007,
// variant 1): "ä" as "a", "ö" as "o", "ü" as "u", "ß" as "ss", case ignored; texts equal in
// that order fall back to their exact text (by UTF-16 code units), so the order is total and
// the same on every run. The letters' order comes from the Unicode library's German
// collation, not from a table of our own.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vidaroradi::data {

// The text as UTF-16 code units; invalid UTF-8 is first replaced by U+FFFD.
std::u16string utf16Units(std::string_view text);

// Where a row sorts by its texts, the first deciding first (last name, then first name): all
// fields in dictionary order before any exact text counts, so "Müller, Anna" comes before
// "Muller, Zoe". Compare keys rather than texts when sorting: a key is made once per row.
class GermanOrderKey {
 public:
  explicit GermanOrderKey(std::initializer_list<std::string_view> fields);
  explicit GermanOrderKey(std::string_view text) : GermanOrderKey({text}) {}

  auto operator<=>(const GermanOrderKey&) const = default;
  bool operator==(const GermanOrderKey&) const = default;

 private:
  std::vector<std::uint8_t> dictionary_;  // the collation keys of the fields, one after another
  std::u16string exact_;                  // the fields, each ended by U+0000
};

// Negative, zero or positive as a sorts before, with or after b.
int compareGerman(std::string_view a, std::string_view b);

// Sorts the rows by the key that keyOf(row) gives (a GermanOrderKey), each key made once;
// rows with equal keys keep their order.
template <class Row, class KeyOf>
void sortInGermanOrder(std::vector<Row>& rows, KeyOf keyOf) {
  std::vector<std::pair<GermanOrderKey, std::size_t>> keys;
  keys.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) keys.emplace_back(keyOf(rows[i]), i);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Row> sorted;
  sorted.reserve(rows.size());
  for (const auto& key : keys) sorted.push_back(std::move(rows[key.second]));
  rows = std::move(sorted);
}

}  // namespace vidaroradi::data
