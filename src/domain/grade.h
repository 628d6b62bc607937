#pragma once

// A grade on the German school scale: a full grade 1 (best) to 6 (worst), refined by a
// tendency ("2+" is a little better than 2, "2-" a little worse).

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vidaroradi::domain {

// An enumeration with behaviour: `Tendency::plus`, `t.offset()`, `switch (t)` all work.
class Tendency {
 public:
  // Declaration order matters: it is the order of `values()`.
  enum Value : unsigned char { plus, none, minus };

  constexpr Tendency(Value value) : value_(value) {}  // NOLINT: implicit like an enum
  constexpr operator Value() const { return value_; }
  explicit operator bool() const = delete;

  // What the database stores: -1 for plus, 0 for none, 1 for minus.
  constexpr int offset() const { return static_cast<int>(value_) - 1; }
  // "+", "" or "-".
  constexpr std::string_view suffix() const {
    constexpr std::array<std::string_view, 3> suffixes{"+", "", "-"};
    return suffixes[value_];
  }
  constexpr std::string_view name() const {
    constexpr std::array<std::string_view, 3> names{"plus", "none", "minus"};
    return names[value_];
  }

  // The tendency with this offset; throws std::invalid_argument for anything but -1, 0, 1
  // (the program never writes such an offset).
  static Tendency fromOffset(int offset);

  static constexpr std::array<Tendency, 3> values() { return {plus, none, minus}; }

 private:
  Value value_;
};

struct Grade {
  int value = 1;  // the full grade, 1 to 6; a 6 has no tendency
  Tendency tendency = Tendency::none;

  // value + offset × 0.33 (exactly 0.33, not a third): 2+ is 1.67, 2- is 2.33.
  double numeric() const { return value + tendency.offset() * 0.33; }

  // Negative, zero or positive as this grade is better than, as good as or worse than `other`.
  int compareTo(const Grade& other) const;

  // "2+", "3", "4-".
  std::string toString() const;

  // A typed grade: a digit 1 to 6 and an optional sign ("+", "-" or the en dash "–"), with
  // any Unicode white space around and between them. 6 takes no sign. Anything else is none.
  static std::optional<Grade> tryParse(std::string_view text);

  friend bool operator==(const Grade& a, const Grade& b) {
    return a.value == b.value && a.tendency == b.tendency;
  }
};

}  // namespace vidaroradi::domain

template <>
struct std::hash<vidaroradi::domain::Grade> {
  std::size_t operator()(const vidaroradi::domain::Grade& grade) const noexcept {
    return std::hash<int>{}(grade.value * 3 + grade.tendency.offset() + 1);
  }
};
