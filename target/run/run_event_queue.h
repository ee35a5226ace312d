// The terminal front end's message queue for run control: UM_RUN and UM_RUN_END are queued here
// (from any thread) and delivered on the thread that pumps the queue, exactly as the workbench's
// main frame delivers its custom events.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "target/run/run_front_end.h"

namespace tarx {

class RunControl;

class RunEventQueue : public RunMessages {
 public:
  using Clock = std::chrono::steady_clock;

  void PostRun(int delay_ms) override;
  void PostRunEnd() override;

  enum class PumpResult { kStopped, kDeadline };
  // Delivers queued messages to `control` until the run has stopped (RunState -1, no worker,
  // nothing queued) or the deadline passes.
  PumpResult DeliverUntilStopped(RunControl& control, Clock::time_point deadline);
  // Delivers whatever is due now.
  void DeliverPending(RunControl& control);
  bool empty();

 private:
  struct Entry {
    RunMessage message;
    Clock::time_point due;
  };
  void Post(RunMessage message, Clock::time_point due);
  static void Dispatch(RunControl& control, RunMessage message);

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Entry> queue_;
};

}  // namespace tarx
