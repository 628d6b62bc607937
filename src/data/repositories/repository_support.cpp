/*
 * Builds the texts of the repositories' errors; numbers are written with std::to_chars, so their
 * text does not depend on the process locale.
 */
#include "data/repositories/repository_support.h"

#include <charconv>

namespace vidaroradi::data {

namespace {
std::string integerText(long long value) {
  // 32 chars hold any long long in decimal: at most 19 digits plus a sign.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
}  // namespace

NoSuchElementError NoSuchElementError::row(std::string_view table, std::int64_t id) {
  return NoSuchElementError("No " + std::string(table) + " row with id " + integerText(id));
}

std::string numberText(double value) {
  // 64 chars fit the shortest round-trip form of any double, which std::to_chars chooses when
  // given no format.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::invalid_argument invalidArgument(std::string_view name, double value) {
  return std::invalid_argument("Invalid argument " + std::string(name) + ": " + numberText(value));
}

std::invalid_argument invalidArgument(std::string_view name, long long value) {
  return std::invalid_argument("Invalid argument " + std::string(name) + ": " + integerText(value));
}

}  // namespace vidaroradi::data
