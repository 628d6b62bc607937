/*
 * Tests httpGet against a LocalHttpServer running in this process. A 200 yields its body, and
 * other codes throw HttpStatusError with the code. Slow or stalled answers throw HttpTimeoutError,
 * and a refused connection or a body beyond maxHttpBodySize throws runtime_error. failureOf runs a
 * request to the end and returns the message of the expected exception type, or "no failure"; any
 * other exception escapes and fails the test.
 */
#include "data/updates/http_get.h"

#include <gtest/gtest.h>

#include "data/async/main_loop.h"
#include "data/updates/local_http_server.h"

namespace vidaroradi::data {
namespace {

using namespace std::chrono_literals;
using testing::LocalHttpServer;

// Short time-outs so the tests of them run fast.
constexpr HttpTimeouts fast{200ms, 200ms, 200ms};

template <class Error>
std::string failureOf(Task<std::string> task) {
  try {
    waitFor(std::move(task));
  } catch (const Error& e) {
    return e.what();
  }
  return "no failure";
}

TEST(HttpGet, DeliversTheBodyOfA200) {
  LocalHttpServer server;
  server.serve("/linux/latest.json", {200, R"({"version":"1.0.0"})"});
  EXPECT_EQ(waitFor(httpGet(server.url("/linux/latest.json"), fast)), R"({"version":"1.0.0"})");
}

// The other two limits are 5 s, so the 400 ms wait only passes if the first limit stops counting
// once the connection is made.
TEST(HttpGet, TheConnectTimeOutEndsOnceConnected) {
  // A server that connects at once but answers after 400 ms is no connect time-out.
  LocalHttpServer server;
  server.serve("/slow", {200, "late", 400ms});
  EXPECT_EQ(waitFor(httpGet(server.url("/slow"), {100ms, 5s, 5s})), "late");
}

TEST(HttpGet, StatusOtherThan200FailsWithItsCode) {
  LocalHttpServer server;
  server.serve("/gone", {404, "not here"});
  server.serve("/created", {201, "{}"});
  EXPECT_EQ(failureOf<HttpStatusError>(httpGet(server.url("/gone"), fast)), "HTTP 404");
  EXPECT_EQ(failureOf<HttpStatusError>(httpGet(server.url("/created"), fast)), "HTTP 201");
}

// The server holds the reply back 3 s. With 200 ms limits the failure must arrive well within 2 s,
// so the reply is not simply waited for.
TEST(HttpGet, ResponseThatDoesNotComeInTimeFails) {
  LocalHttpServer server;
  server.serve("/slow", {200, "late", 3s});
  auto started = std::chrono::steady_clock::now();
  EXPECT_NE(failureOf<HttpTimeoutError>(httpGet(server.url("/slow"), fast)).find("Timed out"), std::string::npos);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

TEST(HttpGet, BodyThatStallsFails) {
  LocalHttpServer server;
  server.serve("/stall", {200, R"({"version":)", 0ms, true});
  EXPECT_NE(failureOf<HttpTimeoutError>(httpGet(server.url("/stall"), fast)).find("Timed out reading"),
            std::string::npos);
}

// The scoped server bound a port and released it when destroyed, so a request there is expected to
// be refused; any runtime_error passes.
TEST(HttpGet, RefusedConnectionFails) {
  std::string address;
  {
    LocalHttpServer closed;  // a port that was just free and is closed again
    address = closed.url("/x");
  }
  EXPECT_NE(failureOf<std::runtime_error>(httpGet(address, fast)), "no failure");
}

TEST(HttpGet, OversizedBodyFails) {
  LocalHttpServer server;
  // One byte over the limit is enough. The looser time-outs leave time to send the whole body, so
  // the size check fails rather than a time-out.
  server.serve("/big", {200, std::string(maxHttpBodySize + 1, 'x')});
  EXPECT_NE(failureOf<std::runtime_error>(httpGet(server.url("/big"), {1s, 5s, 5s})).find("too large"),
            std::string::npos);
}

}  // namespace
}  // namespace vidaroradi::data
