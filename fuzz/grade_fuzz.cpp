// Grade::tryParse on arbitrary bytes: never crashes, and every grade it accepts is a valid
// grade whose text form parses back to itself.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "domain/grade.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vidaroradi::domain::Grade;
  auto grade = Grade::tryParse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!grade) return 0;
  if (grade->value < 1 || grade->value > 6) __builtin_trap();
  if (grade->value == 6 && grade->tendency.offset() != 0) __builtin_trap();
  auto again = Grade::tryParse(grade->toString());
  if (!again || !(*again == *grade)) __builtin_trap();
  return 0;
}
