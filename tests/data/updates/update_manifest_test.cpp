/*
 * Tests parseManifest: a JSON object with a string "version" in AppVersion form and an "https"
 * "url" with a host becomes an UpdateInfo, and other members are ignored.
 */
#include "data/updates/update_manifest.h"

#include <gtest/gtest.h>

namespace vidaroradi::data {
namespace {

TEST(UpdateManifest, ReadsVersionAndHttpsAddressIgnoringOtherMembers) {
  auto info = parseManifest(R"({"version":"1.4.0+17","url":"https://dl.example.org/v.tar.gz","notes":[1]})");
  EXPECT_EQ(info.version, (AppVersion{1, 4, 0, 17}));
  EXPECT_EQ(info.url, "https://dl.example.org/v.tar.gz");
}

// Every other input fails, including an empty text, a missing host, a blank in the host and
// invalid UTF-8 in the address. Each throws InvalidManifestError with the same fixed message and
// keeps the rejected text in text().
TEST(UpdateManifest, RejectsEverythingElseWithTheFormatError) {
  const char* invalid[] = {
      "",
      "not json",
      R"(["1.4.0","https://a.example/x"])",
      R"("1.4.0")",
      R"({"url":"https://a.example/x"})",
      R"({"version":"1.4.0"})",
      R"({"version":140,"url":"https://a.example/x"})",
      R"({"version":"1.4.0","url":null})",
      R"({"version":"v1.4.0","url":"https://a.example/x"})",
      R"({"version":"1.4","url":"https://a.example/x"})",
      R"({"version":"1.4.0","url":"http://a.example/x"})",
      R"({"version":"1.4.0","url":"ftp://a.example/x"})",
      R"({"version":"1.4.0","url":"a.example/x"})",
      R"({"version":"1.4.0","url":"https:///x"})",
      R"({"version":"1.4.0","url":"https://a b/x"})",
      "{\"version\":\"1.4.0\",\"url\":\"https://a.example/\xff\"}",
  };
  // ADD_FAILURE after the call reports a text that was accepted without stopping the loop over the
  // rest.
  for (const char* text : invalid) {
    try {
      parseManifest(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const InvalidManifestError& e) {
      EXPECT_STREQ(e.what(), "Invalid update manifest");
      EXPECT_EQ(e.text(), text);
    }
  }
}

}  // namespace
}  // namespace vidaroradi::data
