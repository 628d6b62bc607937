#pragma once

// Work done in short slices while the main loop has nothing else to do: after the frames,
// input and data that are due, a few milliseconds at a time, so a long list can be built
// behind the part already on screen without the window ever freezing.

#include <sigc++/connection.h>

#include <chrono>
#include <functional>

namespace vidaroradi::app {

class IdleSlices {
 public:
  // One small piece of work; answers whether more remains. It may stop() the work, but not
  // start() new work.
  using Step = std::function<bool()>;

  IdleSlices() = default;
  IdleSlices(const IdleSlices&) = delete;
  IdleSlices& operator=(const IdleSlices&) = delete;
  ~IdleSlices() { stop(); }

  // Short enough that a key or click waits no longer than a blink, long enough that the
  // frames between the slices (each lays out the whole list again) do not outweigh the work.
  static constexpr std::chrono::milliseconds defaultSlice{25};

  // Runs `step` in slices of about `slice` until it answers false; replaces any work still
  // running.
  void start(Step step, std::chrono::milliseconds slice = defaultSlice);
  void stop();
  bool running() const { return connection_.connected(); }

 private:
  bool runSlice();

  Step step_;
  std::chrono::milliseconds slice_ = defaultSlice;
  sigc::connection connection_;
};

}  // namespace vidaroradi::app
