// The number parsers (decimal comma texts) on arbitrary bytes: never crash, and a number
// they accept is finite.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "domain/averages.h"
#include "domain/distribution.h"
#include "domain/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vidaroradi::domain;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto parse : {parseDecimal, parseWeight, parsePoints, parsePercent}) {
    auto value = parse(text);
    if (value && !std::isfinite(*value)) __builtin_trap();
  }
  return 0;
}
