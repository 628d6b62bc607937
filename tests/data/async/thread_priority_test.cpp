/*
 * Checks that lowerThisThreadsPriority changes the nice value and the disk I/O class of the thread
 * that calls it, and leaves the test's own thread as it was.
 */
#include "data/async/thread_priority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace vidaroradi::data {
namespace {

struct Priorities {
  int nice = 0;
  long ioClass = 0;
};

Priorities ofThisThread() {
  const auto thread = static_cast<id_t>(::gettid());
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, thread);
  const long io = ::syscall(SYS_ioprio_get, 1 /* a process or thread */, static_cast<int>(thread));
  // The I/O class sits in the bits above bit 13 of the value ioprio_get returns; a negative
  // result, meaning the call failed, becomes -1.
  return {.nice = nice, .ioClass = io < 0 ? -1 : io >> 13};
}

TEST(ThreadPriority, LowersOnlyTheCallingThreadToTheLeastProcessorAndDiskShare) {
  const Priorities before = ofThisThread();
  Priorities lowered;
  std::thread worker([&lowered] {
    lowerThisThreadsPriority();
    lowered = ofThisThread();
  });
  worker.join();
  EXPECT_EQ(lowered.nice, 19);
  EXPECT_EQ(lowered.ioClass, 3) << "the idle disk class";
  const Priorities after = ofThisThread();
  EXPECT_EQ(after.nice, before.nice);
  EXPECT_EQ(after.ioClass, before.ioClass);
}

}  // namespace
}  // namespace vidaroradi::data
