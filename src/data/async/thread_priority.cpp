#include "data/async/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vidaroradi::data {

namespace {

// From the kernel's ioprio interface (no libc wrapper exists).
constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassIdle = 3;
constexpr int kIoprioClassShift = 13;

}  // namespace

void lowerThisThreadsPriority() noexcept {
  // On Linux both calls act on a single thread when given its thread id.
  const auto thread = static_cast<id_t>(::gettid());
  (void)::setpriority(PRIO_PROCESS, thread, 19);
  (void)::syscall(SYS_ioprio_set, kIoprioWhoProcess, static_cast<int>(thread),
                  kIoprioClassIdle << kIoprioClassShift);
}

}  // namespace vidaroradi::data
