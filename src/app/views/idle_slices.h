#pragma once

// Work done in short slices while the main loop has nothing else to do: after the frames,
// input and data that are due, a few milliseconds at a time, so a long list can be built
// behind the part already on screen without the window ever freezing.

#include <sigc++/connection.h>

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

  // Runs `step` in slices until it answers false; replaces any work still running.
  void start(Step step);
  void stop();
  bool running() const { return connection_.connected(); }

 private:
  bool slice();

  Step step_;
  sigc::connection connection_;
};

}  // namespace vidaroradi::app
