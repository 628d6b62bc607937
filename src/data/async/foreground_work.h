#pragma once

// Work the teacher waits for, and the background work that steps aside for it. On a laptop's
// two cores, a backup that compresses at the moment a grade is stored makes that keystroke
// several milliseconds slower even at the lowest thread priority. So background work runs in
// small steps and, before each, waits until no waited-for work has run for a moment: a
// keystroke shares the processor with at most one such step, and the background work moves on
// in the pauses between keystrokes.

#include <chrono>

namespace vidaroradi::data {

// Whether someone waits for a piece of work.
enum class Urgency { waitedFor, background };

// How long background work keeps away after waited-for work has ended: long enough for the
// screen to show the stored grade, short against the pause between two keystrokes.
inline constexpr std::chrono::milliseconds kForegroundQuietPeriod{15};

// Marks waited-for work as running, from any thread; every begin has one end.
void beginForegroundWork() noexcept;
void endForegroundWork() noexcept;

// Blocks the calling background thread until no waited-for work runs and none has ended
// within the quiet period. Never call it on the UI thread or the database worker.
void waitUntilForegroundQuiet();

}  // namespace vidaroradi::data
