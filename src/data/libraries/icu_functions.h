#pragma once

#include <unicode/ucol.h>

namespace vidaroradi::data {

// The collation functions of the Unicode library, loaded with it on first use (see
// OnDemandLibrary): the first sorted list is read on the database worker, so the start does
// not wait for the library.
struct IcuFunctions {
  decltype(&ucol_open) open;
  decltype(&ucol_close) close;
  decltype(&ucol_setStrength) setStrength;
  decltype(&ucol_getSortKey) getSortKey;
};

// Throws std::runtime_error when the library cannot be loaded.
const IcuFunctions& icu();

}  // namespace vidaroradi::data
