#include "data/libraries/icu_functions.h"

#include <unicode/uvernum.h>

#include <string>

#include "data/libraries/on_demand_library.h"

// The library's functions carry its major version in their names (ucol_open is ucol_open_72):
// the header's renaming macros give the name to look for.
#define VIDARORADI_TEXT(name) #name
#define VIDARORADI_ICU_NAME(function) VIDARORADI_TEXT(function)

namespace vidaroradi::data {

const IcuFunctions& icu() {
  static const OnDemandLibrary library(std::string("libicui18n.so.") + U_ICU_VERSION_SHORT);
  static const IcuFunctions functions{
      library.function<decltype(&ucol_open)>(VIDARORADI_ICU_NAME(ucol_open)),
      library.function<decltype(&ucol_close)>(VIDARORADI_ICU_NAME(ucol_close)),
      library.function<decltype(&ucol_setStrength)>(VIDARORADI_ICU_NAME(ucol_setStrength)),
      library.function<decltype(&ucol_getSortKey)>(VIDARORADI_ICU_NAME(ucol_getSortKey)),
  };
  return functions;
}

}  // namespace vidaroradi::data
