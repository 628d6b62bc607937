/*
 * Checks that OnDemandLibrary opens a shared library by file name at run time and resolves
 * functions from it as typed function pointers. It also checks that a missing library or a missing
 * symbol throws std::runtime_error whose message contains the name that failed.
 */
#include "data/libraries/on_demand_library.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>
#include <string>

namespace vidaroradi::data {
namespace {

// The library is loaded a second time, which only works because the test binary also links zlib,
// so the looked-up zlibVersion and the linked one must return equal strings.
TEST(OnDemandLibrary, CallsTheFunctionOfTheLoadedLibrary) {
  const OnDemandLibrary library("libz.so.1");
  // The template argument fixes the pointer type that the resolved symbol is cast to;
  // decltype(&zlibVersion) keeps it identical to the real signature.
  const auto version = library.function<decltype(&zlibVersion)>("zlibVersion");
  EXPECT_STREQ(version(), zlibVersion());
}

// Both failure paths are checked: the constructor for the library name and function() for the
// symbol name.
TEST(OnDemandLibrary, AMissingLibraryOrFunctionIsAnErrorNamingIt) {
  try {
    OnDemandLibrary library("libvidaroradi-missing.so.0");
    FAIL() << "a missing library loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("libvidaroradi-missing.so.0"), std::string::npos)
        << e.what();
  }
  // A valid library is opened so that only the function lookup can fail in the second block.
  const OnDemandLibrary library("libz.so.1");
  try {
    (void)library.function<void (*)()>("vidaroradi_no_such_function");
    FAIL() << "a missing function resolved";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("vidaroradi_no_such_function"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace vidaroradi::data
