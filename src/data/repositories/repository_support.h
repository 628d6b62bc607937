#pragma once

// Small pieces the repositories share: the clock they are given, the error for a row that is
// not there, and the texts of argument errors.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "domain/date_time.h"

namespace vidaroradi::data {

// The current local time. Injected so that tests can pin it.
using Clock = std::function<domain::DateTime()>;

// A row that an operation works on does not exist ("No students row with id 7").
class NoSuchElementError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
  static NoSuchElementError row(std::string_view table, std::int64_t id);
};

// An argument outside its range, naming the argument: "Invalid argument points: 20.5".
std::invalid_argument invalidArgument(std::string_view name, double value);
std::invalid_argument invalidArgument(std::string_view name, long long value);

// Shortest round-trip decimal text with a decimal point, independent of the process locale.
std::string numberText(double value);

}  // namespace vidaroradi::data
