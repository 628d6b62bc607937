/*
 * Tests the ServiceContainer: services are declared as keys (plain, supplied, state, async, live,
 * and families with one service per key value), built on first read or listen, and rebuilt when a
 * service they watch changes. Counter and PointHolder are the changing inputs, set through the
 * container's notifier. ManualStream is a Stream whose listeners the test can see, feed and fail
 * by hand. The tests check build counts, rebuild and teardown order, equality that suppresses
 * notifications, error delivery, and the life of subscriptions.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/services/service_container.h"
#include "app/services/service_family.h"
#include "app/services/service_kinds.h"
#include "data/async/main_loop.h"

namespace vidaroradi::app {
namespace {

// A state holder used as the changing input of the tests.
struct Counter : StateHolder<int> {
  // The state before any set is 0.
  int build(ServiceRef&) override { return 0; }
  void set(int v) { setState(v); }
};

struct Point {
  int x = 0;
  int y = 0;
  // Defaulted equality lets the container compare points, so setting an equal point counts as no
  // change.
  bool operator==(const Point&) const = default;
};

struct PointHolder : StateHolder<Point> {
  Point build(ServiceRef&) override { return {}; }
  void set(Point p) { setState(p); }
};

// A stream the test drives by hand, counting its listeners.
template <class T>
struct ManualStream {
  struct Listener {
    Stream<T>::OnData onData;
    Stream<T>::OnError onError;
  };
  // The list is shared, so copies of ManualStream and the subscribe lambda all see one list; each
  // Subscription's function erases its own entry, which is how the tests see that a stream was
  // cancelled.
  std::shared_ptr<std::vector<std::shared_ptr<Listener>>> listeners =
      std::make_shared<std::vector<std::shared_ptr<Listener>>>();

  Stream<T> stream() const {
    auto all = listeners;
    return Stream<T>([all](typename Stream<T>::OnData d, typename Stream<T>::OnError e) {
      // Holding each listener by shared pointer lets erase find it by identity, since
      // std::function values cannot be compared.
      auto l = std::make_shared<Listener>(Listener{std::move(d), std::move(e)});
      all->push_back(l);
      return Subscription([all, l] { std::erase(*all, l); });
    });
  }
  void emit(T v) const {
    // Delivering over a copy lets a listener subscribe or cancel during delivery without
    // invalidating the loop.
    auto copy = *listeners;
    for (auto& l : copy) l->onData(v);
  }
  void fail(const std::string& message) const {
    auto copy = *listeners;
    // The exception's message is what the container later reports through errorMessage.
    for (auto& l : copy) l->onError(std::make_exception_ptr(std::runtime_error(message)));
  }
};

// Declaring the key builds nothing; two reads and a listen build it once, so builds ends at 1.
TEST(ServiceContainer, CreatesOnFirstUseAndKeepsTheService) {
  int builds = 0;
  const auto answer = plainService<int>("answer", [&](ServiceRef&) {
    ++builds;
    return 42;
  });
  ServiceContainer c;
  EXPECT_EQ(builds, 0);
  EXPECT_EQ(c.read(answer), 42);
  EXPECT_EQ(c.read(answer), 42);
  auto s = c.listen<int>(answer, [](const int&) {});
  EXPECT_EQ(builds, 1);
}

TEST(ServiceContainer, FamilyHasOneServicePerKey) {
  std::vector<int> built;
  // The maker runs once per key: names(1) twice yields the same key object, so the container keeps
  // one service per key and built records only 1 and 2.
  const ServiceFamily<std::string, int> names([&](const int& id) {
    return plainService<std::string>("name", [&built, id](ServiceRef&) {
      built.push_back(id);
      return "class " + std::to_string(id);
    });
  });
  ServiceContainer c;
  EXPECT_EQ(c.read(names(1)), "class 1");
  EXPECT_EQ(c.read(names(2)), "class 2");
  EXPECT_EQ(c.read(names(1)), "class 1");
  EXPECT_EQ(&names(1), &names(1));
  EXPECT_EQ(built, (std::vector<int>{1, 2}));
}

// With a listener active, each set runs the old build's onDispose action before building again, so
// the log alternates; the listener hears 6 and 8 but not the first build's 0.
TEST(ServiceContainer, RebuildsWatcherAfterItsTeardownAndNotifiesInTurn) {
  std::vector<std::string> log;
  const auto counter = stateService<Counter>("counter");
  const auto doubled = plainService<int>("doubled", [&](ServiceRef& ref) {
    int v = ref.watch(counter) * 2;
    log.push_back("build " + std::to_string(v));
    ref.onDispose([&log, v] { log.push_back("teardown " + std::to_string(v)); });
    return v;
  });
  ServiceContainer c;
  std::vector<int> heard;
  auto s = c.listen<int>(doubled, [&](const int& v) { heard.push_back(v); });
  c.notifier(counter).set(3);
  c.notifier(counter).set(4);
  EXPECT_EQ(log, (std::vector<std::string>{"build 0", "teardown 0", "build 6", "teardown 6",
                                           "build 8"}));
  EXPECT_EQ(heard, (std::vector<int>{6, 8}));
  EXPECT_EQ(c.read(doubled), 8);
}

// The selector makes x rebuild only when p.x changes: {0, 5} changes y only and builds stays 1.
// listenSelected likewise hears only y changes, 5 then 6, and not the change of x.
TEST(ServiceContainer, SelectorLimitsRebuildsAndNotificationsToChangesOfThePart) {
  const auto point = stateService<PointHolder>("point");
  int builds = 0;
  const auto x = plainService<int>("x", [&](ServiceRef& ref) {
    ++builds;
    return ref.watch(point, [](const Point& p) { return p.x; });
  });
  ServiceContainer c;
  EXPECT_EQ(c.read(x), 0);
  std::vector<int> heardY;
  auto s = c.listenSelected(point, [](const Point& p) { return p.y; },
                            std::function<void(const int&)>([&](const int& y) {
                              heardY.push_back(y);
                            }));
  c.notifier(point).set({0, 5});  // y changes only
  EXPECT_EQ(builds, 1);
  c.notifier(point).set({7, 5});  // x changes only
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(c.read(x), 7);
  c.notifier(point).set({7, 6});
  EXPECT_EQ(heardY, (std::vector<int>{5, 6}));
}

// bottom watches counter directly and through left and right; after set(10) each is rebuilt once,
// left and right before bottom, and the listener hears once: 11 + 12 + 10 = 33 (before: 1 + 2 + 0
// = 3).
TEST(ServiceContainer, DiamondRebuildsEachDependentOnceInDependencyOrder) {
  const auto counter = stateService<Counter>("counter");
  std::vector<std::string> log;
  const auto left = plainService<int>("left", [&](ServiceRef& ref) {
    log.push_back("left");
    return ref.watch(counter) + 1;
  });
  const auto right = plainService<int>("right", [&](ServiceRef& ref) {
    log.push_back("right");
    return ref.watch(counter) + 2;
  });
  const auto bottom = plainService<int>("bottom", [&](ServiceRef& ref) {
    log.push_back("bottom");
    return ref.watch(left) + ref.watch(right) + ref.watch(counter);
  });
  ServiceContainer c;
  EXPECT_EQ(c.read(bottom), 3);
  log.clear();
  std::vector<int> heard;
  auto s = c.listen<int>(bottom, [&](const int& v) { heard.push_back(v); });
  c.notifier(counter).set(10);
  EXPECT_EQ(log, (std::vector<std::string>{"left", "right", "bottom"}));
  EXPECT_EQ(heard, (std::vector<int>{33}));
}

// Setting the point it already holds notifies nothing; {1, 2} then {2, 1} notify the point
// listener twice, but sum stays 3, so its listener hears only the first change.
TEST(ServiceContainer, EqualStateOrEqualRebuildIsNoChange) {
  const auto point = stateService<PointHolder>("point");
  const auto sum = plainService<int>("sum", [&](ServiceRef& ref) {
    const auto& p = ref.watch(point);
    return p.x + p.y;
  });
  ServiceContainer c;
  int heardPoint = 0;
  int heardSum = 0;
  auto s1 = c.listen<Point>(point, [&](const Point&) { ++heardPoint; });
  auto s2 = c.listen<int>(sum, [&](const int&) { ++heardSum; });
  c.notifier(point).set({0, 0});
  EXPECT_EQ(heardPoint, 0);
  c.notifier(point).set({1, 2});
  c.notifier(point).set({2, 1});  // a new point, the same sum
  EXPECT_EQ(heardPoint, 2);
  EXPECT_EQ(heardSum, 1);
}

// The build's exception reaches read through repository; with counter at 2 the chain rebuilds to
// 200. errors holds only the failure after set(0), so the failure present when listening began is
// not passed to the error callback.
TEST(ServiceContainer, FailedBuildRethrowsAndRecoversWhenItsInputChanges) {
  const auto counter = stateService<Counter>("counter");
  const auto database = plainService<int>("database", [&](ServiceRef& ref) {
    int v = ref.watch(counter);
    if (v == 0) throw std::runtime_error("Database is not open");
    return v;
  });
  const auto repository = plainService<int>(
      "repository", [&](ServiceRef& ref) { return ref.watch(database) * 100; });
  ServiceContainer c;
  std::vector<std::string> errors;
  auto s = c.listen<int>(repository, [](const int&) {},
                         [&](std::exception_ptr e) {
                           try {
                             std::rethrow_exception(e);
                           } catch (const std::exception& x) {
                             errors.push_back(x.what());
                           }
                         });
  // The message is checked and the exception rethrown, so EXPECT_THROW still sees its type.
  EXPECT_THROW(
      {
        try {
          c.read(repository);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "Database is not open");
          throw;
        }
      },
      std::runtime_error);
  c.notifier(counter).set(2);
  EXPECT_EQ(c.read(repository), 200);
  c.notifier(counter).set(0);
  EXPECT_EQ(errors, (std::vector<std::string>{"Database is not open"}));
}

TEST(ServiceContainer, SuppliedValueReplacesTheBuildThatWouldFail) {
  // A supplied service has no build: reading before supply throws logic_error with the given
  // message, and a second supply on the same container throws too.
  const auto preferences =
      suppliedService<std::string>("preferences", "Override with a loaded instance");
  {
    ServiceContainer c;
    try {
      c.read(preferences);
      FAIL() << "read without a supplied value";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "Override with a loaded instance");
    }
  }
  ServiceContainer c;
  c.supply(preferences, std::string("loaded"));
  EXPECT_EQ(c.read(preferences), "loaded");
  EXPECT_THROW(c.supply(preferences, std::string("again")), std::logic_error);
}

TEST(ServiceContainer, AsyncValueLoadsThenDeliversAndKeepsDataWhileReloading) {
  const auto counter = stateService<Counter>("counter");
  std::vector<TaskSource<std::string>> sources;
  // Each build watches counter and returns a new pending task kept in sources, so the test can
  // finish the builds in any order.
  const auto paths = asyncService<std::string>("paths", [&](ServiceRef& ref) {
    ref.watch(counter);
    sources.emplace_back();
    return sources.back().task();
  });
  ServiceContainer c;
  EXPECT_TRUE(c.read(paths).isLoading());
  EXPECT_EQ(c.read(paths).value(), nullptr);
  sources[0].setValue("first");
  ASSERT_TRUE(c.read(paths).isData());
  EXPECT_EQ(*c.read(paths).value(), "first");

  // While rebuilding the value is loading but still holds the earlier data; an error after it
  // keeps that data too, so value() stays "first".
  c.notifier(counter).set(1);  // rebuild: loading, the earlier data kept
  EXPECT_TRUE(c.read(paths).isLoading());
  EXPECT_EQ(*c.read(paths).value(), "first");
  sources[0].setValue("late result of the old build");  // already done: ignored anyway
  sources[1].setException(std::make_exception_ptr(std::runtime_error("disk gone")));
  EXPECT_TRUE(c.read(paths).hasError());
  EXPECT_EQ(c.read(paths).errorMessage(), "disk gone");
  EXPECT_EQ(*c.read(paths).value(), "first");
}

// Results belong to the build that started them: source 0 finishes last but its value is dropped,
// so the value stays 2.
TEST(ServiceContainer, AsyncResultOfAnOlderBuildIsDropped) {
  const auto counter = stateService<Counter>("counter");
  std::vector<TaskSource<int>> sources;
  const auto slow = asyncService<int>("slow", [&](ServiceRef& ref) {
    ref.watch(counter);
    sources.emplace_back();
    return sources.back().task();
  });
  ServiceContainer c;
  (void)c.read(slow);
  c.notifier(counter).set(1);
  sources[1].setValue(2);
  sources[0].setValue(1);  // finishes last but belongs to the replaced build
  EXPECT_EQ(*c.read(slow).value(), 2);
}

TEST(ServiceContainer, AsyncValueFromARealBackgroundTask) {
  const auto computed = asyncService<int>(
      "computed", [](ServiceRef&) { return runInBackground<int>([] { return 7; }); });
  ServiceContainer c;
  bool heard = false;
  auto s = c.listen<AsyncValue<int>>(computed, [&](const AsyncValue<int>& v) {
    heard = v.isData() && *v.value() == 7;
  });
  while (!heard) vidaroradi::detail::iterateMainLoopOnce();
  EXPECT_TRUE(c.read(computed).isData());
}

TEST(ServiceContainer, LiveValueFollowsItsStreamAndRestartsOnRebuild) {
  const auto counter = stateService<Counter>("counter");
  std::vector<ManualStream<int>> streams(3);
  const auto live = liveService<int>("live", [&](ServiceRef& ref) {
    // The counter's value picks the stream index, so it must stay below 3.
    return streams[static_cast<std::size_t>(ref.watch(counter))].stream();
  });
  ServiceContainer c;
  EXPECT_TRUE(c.read(live).isLoading());
  streams[0].emit(1);
  streams[0].emit(2);
  EXPECT_EQ(*c.read(live).value(), 2);
  streams[0].fail("query failed");
  EXPECT_EQ(c.read(live).errorMessage(), "query failed");
  EXPECT_EQ(*c.read(live).value(), 2);

  // Rebuilding cancels the subscription to the old stream, leaving its list empty, and subscribes
  // once to the new one; until that emits, the value is loading with 2 kept.
  c.notifier(counter).set(1);
  EXPECT_TRUE(streams[0].listeners->empty()) << "the old stream is cancelled";
  EXPECT_EQ(streams[1].listeners->size(), 1u);
  EXPECT_TRUE(c.read(live).isLoading());
  EXPECT_EQ(*c.read(live).value(), 2);
  streams[1].emit(10);
  EXPECT_EQ(*c.read(live).value(), 10);
  EXPECT_TRUE(c.read(live).isData());
}

// The holder object made by the factory is kept when its input changes: set(5) calls build again
// on the same object, replacing the bumped 100 with 5, and builds counts the first build and this
// one.
TEST(ServiceContainer, StateHolderObjectSurvivesRebuildsOfItsDependencies) {
  const auto counter = stateService<Counter>("counter");
  struct Mirror : StateHolder<int> {
    explicit Mirror(const StateKey<Counter>& input) : input(input) {}
    // A reference to counter's key, which lives in the test, so Mirror must not outlive it.
    const StateKey<Counter>& input;
    int builds = 0;
    int build(ServiceRef& ref) override {
      ++builds;
      return ref.watch(input);
    }
    void bump() { setState(state() + 100); }
  };
  const auto mirror =
      stateService<Mirror>("mirror", [&counter] { return std::make_unique<Mirror>(counter); });
  ServiceContainer c;
  Mirror& holder = c.notifier(mirror);
  holder.bump();
  EXPECT_EQ(c.read(mirror), 100);
  c.notifier(counter).set(5);
  EXPECT_EQ(&c.notifier(mirror), &holder);
  EXPECT_EQ(holder.builds, 2);
  EXPECT_EQ(holder.state(), 5);
}

TEST(ServiceContainer, AsyncStateHolderCanSetItsStateItself) {
  // build returns a pending task; lock sets the state directly, replacing the value the task
  // delivered.
  struct Session : AsyncStateHolder<std::string> {
    TaskSource<std::string> opening;
    Task<std::string> build(ServiceRef&) override { return opening.task(); }
    void lock() { setState(AsyncValue<std::string>::data("locked")); }
  };
  const auto session = asyncStateService<Session>("session");
  ServiceContainer c;
  EXPECT_TRUE(c.read(session).isLoading());
  Session& s = c.notifier(session);
  s.opening.setValue("open");
  EXPECT_EQ(*c.read(session).value(), "open");
  s.lock();
  EXPECT_EQ(*c.read(session).value(), "locked");
  EXPECT_EQ(*s.state().value(), "locked");
}

// Once the subscription is destroyed at the end of its block, set(2) no longer reaches it, so
// calls stays 1.
TEST(ServiceContainer, CancelledSubscriptionIsNeverCalledBack) {
  const auto counter = stateService<Counter>("counter");
  ServiceContainer c;
  int calls = 0;
  {
    auto s = c.listen<int>(counter, [&](const int&) { ++calls; });
    c.notifier(counter).set(1);
  }
  c.notifier(counter).set(2);
  EXPECT_EQ(calls, 1);

  // A listener that cancels another during the same notification.
  Subscription second;
  // first cancels second while 3 is being delivered; second, registered before that delivery
  // began, is then not called, so calls stays 1.
  auto first = c.listen<int>(counter, [&](const int&) { second.reset(); });
  second = c.listen<int>(counter, [&](const int&) { ++calls; });
  c.notifier(counter).set(3);
  EXPECT_EQ(calls, 1);
}

// A Subscription kept past its container's end can still be reset, and is inactive afterwards.
TEST(ServiceContainer, SubscriptionMayOutliveTheContainer) {
  const auto counter = stateService<Counter>("counter");
  Subscription s;
  {
    ServiceContainer c;
    s = c.listen<int>(counter, [](const int&) {});
  }
  s.reset();  // must not touch the destroyed container
  EXPECT_FALSE(s.active());
}

// session is torn down before router, which it watches, although its onDispose call comes before
// its watch of router; after dispose a read throws logic_error, and destroying the container runs
// no teardown again.
TEST(ServiceContainer, DisposeRunsAllTeardownActionsNewestFirst) {
  std::vector<std::string> log;
  const auto router = plainService<int>("router", [&](ServiceRef& ref) {
    ref.onDispose([&] { log.push_back("router"); });
    return 1;
  });
  const auto session = plainService<int>("session", [&](ServiceRef& ref) {
    ref.onDispose([&] { log.push_back("session"); });
    return ref.watch(router);
  });
  {
    ServiceContainer c;
    c.read(session);
    c.dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"session", "router"}));
    EXPECT_THROW(c.read(router), std::logic_error);
  }
  EXPECT_EQ(log.size(), 2u) << "teardown runs once";
}

TEST(ServiceContainer, SelfDependencyIsReportedNotLooped) {
  struct Holder {
    std::optional<ServiceKey<int>> key;
  };
  auto holder = std::make_shared<Holder>();
  // The key's build reads its own key through holder, so reading it must throw logic_error instead
  // of recursing.
  holder->key = plainService<int>("loop", [holder](ServiceRef& ref) {
    return ref.watch(*holder->key) + 1;
  });
  ServiceContainer c;
  EXPECT_THROW(c.read(*holder->key), std::logic_error);
  // The key's lambda holds holder by shared pointer and holder holds the key; resetting breaks
  // that cycle so both can be freed.
  holder->key.reset();
}

}  // namespace
}  // namespace vidaroradi::app
