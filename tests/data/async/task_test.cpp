/*
 * Exercises the coroutine Task type against the main loop. Values and exceptions pass up through
 * nested co_await. A result from a background thread arrives on a later loop iteration. A
 * coroutine whose Task handle is dropped still finishes, and one TaskSource resumes several
 * waiters with the same value.
 */
#include "data/async/task.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "data/async/main_loop.h"

namespace vidaroradi {
namespace {

Task<int> slowNumber(int n) {
  co_await delay(std::chrono::milliseconds(1));
  co_return n;
}

Task<int> sumOfTwo() {
  // Each await suspends on a 1 ms delay, so the second number is asked for only once the first has
  // resumed: 2 + 3 = 5.
  int a = co_await slowNumber(2);
  int b = co_await slowNumber(3);
  co_return a + b;
}

Task<void> failing() {
  co_await delay(std::chrono::milliseconds(1));
  throw std::runtime_error("broken");
}

TEST(Task, ChainsAwaitsAndDeliversTheValue) { EXPECT_EQ(waitFor(sumOfTwo()), 5); }

TEST(Task, FailuresTravelThroughCoAwait) {
  auto outer = []() -> Task<std::string> {
    try {
      co_await failing();
    } catch (const std::runtime_error& e) {
      co_return std::string("caught ") + e.what();
    }
    co_return std::string("not caught");
  };
  EXPECT_EQ(waitFor(outer()), "caught broken");
}

TEST(Task, SourceCompletedFromAnotherThreadResumesOnTheMainLoop) {
  auto task = runInBackground<int>([] { return 42; });
  EXPECT_FALSE(task.isDone());  // delivered on a later main-loop iteration, never inline
  EXPECT_EQ(waitFor(task), 42);
}

TEST(Task, DetachedCoroutineRunsToTheEnd) {
  bool finished = false;
  auto flow = [](bool& flag) -> Task<void> {
    co_await delay(std::chrono::milliseconds(1));
    // Only this flag tells the test that the flow ended, since its Task handle is gone before it
    // resumes.
    flag = true;
  };
  { (void)flow(finished); }  // the Task handle is dropped at once
  while (!finished) detail::iterateMainLoopOnce();
  EXPECT_TRUE(finished);
}

TEST(Task, SeveralWaitersAllResume) {
  TaskSource<int> source;
  int seen = 0;
  auto waiter = [](Task<int> t, int& sum) -> Task<void> { sum += co_await t; };
  auto a = waiter(source.task(), seen);
  auto b = waiter(source.task(), seen);
  source.setValue(7);
  EXPECT_TRUE(a.isDone() && b.isDone());
  EXPECT_EQ(seen, 14);
}

}  // namespace
}  // namespace vidaroradi
