#pragma once

// The four enumerations stored in the database by value name. Their declaration order is the
// order of the names below.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vidaroradi::domain {

enum class GradingMode { direct, points };
enum class GradeState { graded, absent };
enum class Term { midterm, finalTerm };
enum class CheckpointKind { sessionStart, manual, beforeRestore, beforeDelete };

template <class E>
struct EnumNames;

template <>
struct EnumNames<GradingMode> {
  static constexpr std::string_view type = "GradingMode";
  static constexpr std::array<std::string_view, 2> names{"direct", "points"};
};
template <>
struct EnumNames<GradeState> {
  static constexpr std::string_view type = "GradeState";
  static constexpr std::array<std::string_view, 2> names{"graded", "absent"};
};
template <>
struct EnumNames<Term> {
  static constexpr std::string_view type = "Term";
  static constexpr std::array<std::string_view, 2> names{"midterm", "finalTerm"};
};
template <>
struct EnumNames<CheckpointKind> {
  static constexpr std::string_view type = "CheckpointKind";
  static constexpr std::array<std::string_view, 4> names{"sessionStart", "manual", "beforeRestore",
                                                         "beforeDelete"};
};

// All values in declaration order.
template <class E>
constexpr auto enumValues() {
  std::array<E, EnumNames<E>::names.size()> values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<E>(i);
  return values;
}

// The stored name, e.g. "finalTerm".
template <class E>
constexpr std::string_view enumName(E value) {
  return EnumNames<E>::names[static_cast<std::size_t>(value)];
}

// The value of a stored name (case-sensitive), or none.
template <class E>
constexpr std::optional<E> enumFromName(std::string_view name) {
  for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i) {
    if (EnumNames<E>::names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

// The diagnostic text form, e.g. "GradingMode.points".
template <class E>
std::string enumText(E value) {
  return std::string(EnumNames<E>::type) + "." + std::string(enumName(value));
}

}  // namespace vidaroradi::domain
