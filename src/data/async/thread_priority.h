#pragma once

namespace vidaroradi::data {

// Lets the calling thread give way to everything else on the processor and the disk: for
// work nobody waits on (the automatic backup), so that a keystroke's commit never queues
// behind it. Only for threads that end with their work: the priority cannot be raised again
// without privileges. Best effort: a system that refuses leaves the thread as it was.
void lowerThisThreadsPriority() noexcept;

}  // namespace vidaroradi::data
