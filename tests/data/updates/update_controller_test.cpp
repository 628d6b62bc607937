/*
 * Tests UpdateController over a real ManifestUpdateBackend and a LocalHttpServer, with the
 * installed version fixed at 1.4.0+17. check moves the state through UpdateChecking to
 * UpdateAvailable, UpdateUpToDate or UpdateFailed and tells each subscriber every state;
 * check(true) is the manual check. Automatic checks run on timers set by UpdateTimings, and
 * setAutoCheck and destruction cancel them. The tests drive the GLib main loop with runFor and
 * waitFor and count server requests to see what was fetched.
 */
#include "data/updates/update_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/async/main_loop.h"
#include "data/updates/http_get.h"
#include "data/updates/local_http_server.h"

namespace vidaroradi::data {
namespace {

using namespace std::chrono_literals;
using testing::LocalHttpServer;

const char* const manifestPath = "/linux/latest.json";

std::string manifest(const char* version) {
  return std::string(R"({"version":")") + version + R"(","url":"https://dl.example.org/v.tar.gz"})";
}

// Runs the main loop for the given time, so server replies and controller timers can fire
// meanwhile.
void runFor(std::chrono::milliseconds duration) { waitFor(delay(duration)); }

// The real backend against a server in this process, installed version 1.4.0+17.
class UpdateControllerTest : public ::testing::Test {
 protected:
  std::shared_ptr<UpdateBackend> backend() {
    return std::make_shared<ManifestUpdateBackend>(
        ManifestUpdateBackend::manifestAddressFor(server_.baseUrl()),
        [](std::string uri) { return httpGet(std::move(uri), {1s, 2s, 2s}); });
  }
  // The installed version comes from a task that is ready at once.
  std::unique_ptr<UpdateController> controller(bool autoCheck, UpdateTimings timings = {}) {
    return std::make_unique<UpdateController>(
        backend(), autoCheck, [] { return readyTask(AppVersion{1, 4, 0, 17}); }, timings);
  }

  LocalHttpServer server_;
};

TEST_F(UpdateControllerTest, ManualChecksReportAvailableAndUpToDate) {
  auto updates = controller(false);
  EXPECT_EQ(updates->state(), UpdateStatus(UpdateIdle{}));

  server_.serve(manifestPath, {200, manifest("1.4.1")});
  auto result = waitFor(updates->check(true));
  UpdateStatus available = UpdateAvailable{{{1, 4, 1, 0}, "https://dl.example.org/v.tar.gz"}};
  EXPECT_EQ(result, available);
  EXPECT_EQ(updates->state(), available);

  server_.serve(manifestPath, {200, manifest("1.4.0")});
  EXPECT_EQ(waitFor(updates->check(true)), UpdateStatus(UpdateUpToDate{}));
  EXPECT_EQ(updates->state(), UpdateStatus(UpdateUpToDate{}));
}

// An automatic check that fails, here on a 404, keeps the last state and returns it, while a
// manual one reports UpdateFailed. Once UpdateFailed is the state, a further failing automatic
// check keeps it as the earlier state.
TEST_F(UpdateControllerTest, FailedAutomaticCheckKeepsTheEarlierStateAndManualOneReportsIt) {
  auto updates = controller(false);
  server_.serve(manifestPath, {200, manifest("2.0.0")});
  waitFor(updates->check());
  UpdateStatus available = updates->state();
  ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(available));

  server_.serve(manifestPath, {404, ""});
  EXPECT_EQ(waitFor(updates->check()), available);
  EXPECT_EQ(updates->state(), available);

  server_.serve(manifestPath, {200, R"({"version":"3.0.0","url":"http://dl.example.org/x"})"});
  EXPECT_EQ(waitFor(updates->check(true)), UpdateStatus(UpdateFailed{}));

  // The failure line stays when the next automatic check fails too.
  EXPECT_EQ(waitFor(updates->check()), UpdateStatus(UpdateFailed{}));
  EXPECT_EQ(updates->state(), UpdateStatus(UpdateFailed{}));
}

// The server holds the reply 300 ms, so the first check is still running. A second call returns at
// once with UpdateChecking and sends no request, so the server counts one.
TEST_F(UpdateControllerTest, ACheckNeverRunsTwiceAtOnce) {
  auto updates = controller(false);
  server_.serve(manifestPath, {200, manifest("1.4.0"), 300ms});
  auto first = updates->check(true);
  EXPECT_EQ(updates->state(), UpdateStatus(UpdateChecking{}));
  auto second = updates->check(true);
  ASSERT_TRUE(second.isDone());
  EXPECT_EQ(second.result(), UpdateStatus(UpdateChecking{}));
  EXPECT_EQ(waitFor(first), UpdateStatus(UpdateUpToDate{}));
  EXPECT_EQ(server_.requestCount(), 1);
}

// Each check reports UpdateChecking and then its result. After the subscription handle is reset,
// no further states arrive.
TEST_F(UpdateControllerTest, ListenersSeeEveryStateUntilTheyUnsubscribe) {
  auto updates = controller(false);
  server_.serve(manifestPath, {200, manifest("1.4.0")});
  std::vector<UpdateStatus> seen;
  auto subscription = updates->subscribe([&](const UpdateStatus& s) { seen.push_back(s); });
  waitFor(updates->check());
  EXPECT_EQ(seen, (std::vector<UpdateStatus>{UpdateChecking{}, UpdateUpToDate{}}));

  subscription.reset();
  waitFor(updates->check());
  EXPECT_EQ(seen.size(), 2u);
}

// With a 100 ms first delay and a 400 ms period, checks fall at 100, 500 and 900 ms. So the counts
// at 50, 250 and 950 ms are 0, 1 and at least 3.
TEST_F(UpdateControllerTest, AutomaticChecksRunAfterTheDelayAndThenPeriodically) {
  server_.serve(manifestPath, {200, manifest("1.4.0")});
  auto updates = controller(true, {100ms, 400ms});
  runFor(50ms);
  EXPECT_EQ(server_.requestCount(), 0);  // not before the first delay
  runFor(200ms);
  EXPECT_EQ(server_.requestCount(), 1);  // the first check, the next one at 500 ms
  EXPECT_EQ(updates->state(), UpdateStatus(UpdateUpToDate{}));
  runFor(700ms);
  EXPECT_GE(server_.requestCount(), 3);
}

// With auto check off from the start, no timer runs. Turning it on starts a check within 120 ms.
// Turning it off stops new ones: after a 30 ms grace the count stays put for 200 ms.
TEST_F(UpdateControllerTest, SwitchingOffCancelsTheTimersAndOnStartsThemAgain) {
  server_.serve(manifestPath, {200, manifest("1.4.0")});
  auto updates = controller(false, {50ms, 50ms});
  runFor(200ms);
  EXPECT_EQ(server_.requestCount(), 0);  // off: nothing is fetched

  updates->setAutoCheck(true);
  runFor(120ms);
  EXPECT_GE(server_.requestCount(), 1);

  updates->setAutoCheck(false);
  runFor(30ms);  // a request already sent may still land
  int count = server_.requestCount();
  runFor(200ms);
  EXPECT_EQ(server_.requestCount(), count);
}

// The controller is destroyed before its 50 ms first delay, so no check is ever sent.
TEST_F(UpdateControllerTest, DestroyingTheControllerCancelsItsTimers) {
  server_.serve(manifestPath, {200, manifest("1.4.0")});
  auto updates = controller(true, {50ms, 50ms});
  updates.reset();
  runFor(200ms);
  EXPECT_EQ(server_.requestCount(), 0);
}

// The running check outlives the controller and still delivers its result, but the subscriber
// received only UpdateChecking.
TEST_F(UpdateControllerTest, ACheckOutlivingItsControllerStillFinishes) {
  server_.serve(manifestPath, {200, manifest("9.0.0"), 100ms});
  auto updates = controller(false);
  std::vector<UpdateStatus> seen;
  auto subscription = updates->subscribe([&](const UpdateStatus& s) { seen.push_back(s); });
  auto running = updates->check(true);
  updates.reset();
  EXPECT_TRUE(std::holds_alternative<UpdateAvailable>(waitFor(running)));
  EXPECT_EQ(seen.size(), 1u);  // only UpdateChecking: the gone controller is not updated
}

// Without a backend, check returns UpdateIdle at once. Automatic checking, though switched on with
// 10 ms timings, leaves the state idle.
TEST(UpdateControllerWithoutBackend, NeverChecks) {
  UpdateController updates(nullptr, true, [] { return readyTask(AppVersion{}); }, {10ms, 10ms});
  EXPECT_FALSE(updates.hasBackend());
  auto result = updates.check(true);
  ASSERT_TRUE(result.isDone());
  EXPECT_EQ(result.result(), UpdateStatus(UpdateIdle{}));
  runFor(50ms);
  EXPECT_EQ(updates.state(), UpdateStatus(UpdateIdle{}));
}

}  // namespace
}  // namespace vidaroradi::data
