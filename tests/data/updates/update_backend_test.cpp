/*
 * Tests ManifestUpdateBackend: how the manifest address is built from a base address, that
 * makeUpdateBackend gives none without one, and how check compares the manifest's version with the
 * installed one. ManifestBackendTest wires the backend to a LocalHttpServer through httpGet, so
 * check fetches the manifest over real HTTP. Each call of the fixture's check first replaces the
 * served manifest. A check yields an UpdateInfo only for a strictly greater version, and throws on
 * a bad manifest or a failing HTTP status.
 */
#include "data/updates/update_backend.h"

#include <gtest/gtest.h>

#include "data/async/main_loop.h"
#include "data/updates/http_get.h"
#include "data/updates/local_http_server.h"

namespace vidaroradi::data {
namespace {

using namespace std::chrono_literals;
using testing::LocalHttpServer;

// "linux/latest.json" is joined with exactly one slash whether or not the base ends in one, and a
// bare host gets it at its root.
TEST(ManifestUpdateBackend, ManifestAddressLiesUnderTheBaseAddress) {
  EXPECT_EQ(ManifestUpdateBackend::manifestAddressFor("https://u.example/vidaroradi"),
            "https://u.example/vidaroradi/linux/latest.json");
  EXPECT_EQ(ManifestUpdateBackend::manifestAddressFor("https://u.example/vidaroradi/"),
            "https://u.example/vidaroradi/linux/latest.json");
  EXPECT_EQ(ManifestUpdateBackend::manifestAddressFor("https://u.example"),
            "https://u.example/linux/latest.json");
}

// An empty base address gives a null pointer, so callers must test for it; any other address gives
// a ManifestUpdateBackend.
TEST(ManifestUpdateBackend, NoBaseAddressMeansNoBackend) {
  EXPECT_EQ(makeUpdateBackend(""), nullptr);
  auto backend = std::dynamic_pointer_cast<ManifestUpdateBackend>(makeUpdateBackend("https://u.example/x"));
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(backend->manifestAddress(), "https://u.example/x/linux/latest.json");
}

class ManifestBackendTest : public ::testing::Test {
 protected:
  // server_ is declared before backend_, so it is already listening and its URL is known when the
  // backend is built.
  ManifestBackendTest()
      : backend_(ManifestUpdateBackend::manifestAddressFor(server_.baseUrl()),
                 [](std::string uri) { return httpGet(std::move(uri), {1s, 2s, 2s}); }) {}

  std::optional<UpdateInfo> check(const char* installed, const std::string& manifest) {
    server_.serve("/linux/latest.json", {200, manifest});
    return waitFor(backend_.check(*AppVersion::tryParse(installed)));
  }
  static std::string manifest(const char* version) {
    return std::string(R"({"version":")") + version + R"(","url":"https://dl.example.org/vidaroradi.tar.gz"})";
  }

  LocalHttpServer server_;
  ManifestUpdateBackend backend_;
};

// The build number counts: 1.4.0+18 is offered over 1.4.0+17, but 1.4.0 is not, since it sorts
// below. display drops the build, so the update to +18 shows as 1.4.0.
TEST_F(ManifestBackendTest, OffersOnlyGreaterVersionsBuildIncluded) {
  struct Case {
    const char* installed;
    const char* offered;
    std::optional<const char*> display;  // none: up to date
  };
  const Case cases[] = {
      {"1.4.0+17", "1.4.0", std::nullopt},
      {"1.4.0+17", "1.4.0+17", std::nullopt},
      {"1.4.0+17", "1.4.0+18", "1.4.0"},
      {"1.4.0+17", "1.4.1", "1.4.1"},
      {"1.10.0", "1.9.9", std::nullopt},
      {"0.0.0", "0.0.1", "0.0.1"},
  };
  for (const auto& c : cases) {
    auto info = check(c.installed, manifest(c.offered));
    ASSERT_EQ(info.has_value(), c.display.has_value()) << c.installed << " vs " << c.offered;
    if (info) {
      EXPECT_EQ(info->version.display(), *c.display);
      EXPECT_EQ(info->url, "https://dl.example.org/vidaroradi.tar.gz");
    }
  }
}

// Invalid UTF-8, an http address, a version with a prefix and a page that is not JSON all reach
// the caller as InvalidManifestError from check.
TEST_F(ManifestBackendTest, BadManifestsFailTheCheck) {
  const std::string bad[] = {
      "\xff\xfe{\"version\":\"9.0.0\",\"url\":\"https://dl.example.org/x\"}",  // not UTF-8
      R"({"version":"9.0.0","url":"http://dl.example.org/x"})",                // not https
      R"({"version":"v9.0.0","url":"https://dl.example.org/x"})",
      "<html>maintenance</html>",
  };
  for (const auto& text : bad) EXPECT_THROW(check("1.0.0", text), InvalidManifestError) << text;
}

// A 500 passes through as HttpStatusError. The installed version is all zeros, so only the status
// can decide.
TEST_F(ManifestBackendTest, HttpErrorsFailTheCheck) {
  server_.serve("/linux/latest.json", {500, "oops"});
  EXPECT_THROW(waitFor(backend_.check({})), HttpStatusError);
}

}  // namespace
}  // namespace vidaroradi::data
