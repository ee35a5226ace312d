/*
 * Queues UM_RUN and UM_RUN_END with a due time under a mutex and wakes waiting pumps through a
 * condition variable. Both pumps hand messages to RunControl's handlers one at a time, in posting
 * order, and release the lock before each one runs. DeliverUntilStopped ends once the queue is
 * empty, RunState is idle and no worker pass is running, or once its deadline passes.
 */
#include "target/run/run_event_queue.h"

#include <algorithm>

#include "target/run/run_control.h"

namespace tarx {

namespace {
// How often an idle pump looks at the run state again (a pass that found the target already
// stopped ends without posting).
constexpr auto kIdleRecheck = std::chrono::milliseconds(20);
}  // namespace

void RunEventQueue::Post(RunMessage message, Clock::time_point due) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({message, due});
  }
  posted_.notify_all();
}

void RunEventQueue::PostRun(int delay_ms) {
  // A negative delay is clamped to zero, so -5 ms is due at once.
  Post(UM_RUN, Clock::now() + std::chrono::milliseconds(std::max(delay_ms, 0)));
}

void RunEventQueue::PostRunEnd() { Post(UM_RUN_END, Clock::now()); }

bool RunEventQueue::empty() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.empty();
}

void RunEventQueue::Dispatch(RunControl& control, RunMessage message) {
  if (message == UM_RUN)
    control.OnRun();
  else if (message == UM_RUN_END)
    control.OnRunEnd();
}

void RunEventQueue::DeliverPending(RunControl& control) {
  for (;;) {
    RunMessage message;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Only the front entry is checked, so a delayed UM_RUN holds back every message queued after
      // it.
      if (queue_.empty() || queue_.front().due > Clock::now()) return;
      message = queue_.front().message;
      queue_.pop_front();
    }
    // Outside the lock, because handlers post again: OnRefresh queues the next UM_RUN of a
    // repeating command.
    Dispatch(control, message);
  }
}

RunEventQueue::PumpResult RunEventQueue::DeliverUntilStopped(RunControl& control,
                                                             Clock::time_point deadline) {
  for (;;) {
    RunMessage message;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      const auto now = Clock::now();
      if (queue_.empty()) {
        // WorkerRunning also covers a finished pass whose UM_RUN_END is not queued yet.
        if (control.run().RunState.load() == kIdle && !control.WorkerRunning())
          return PumpResult::kStopped;
        if (now >= deadline) return PumpResult::kDeadline;
        // The wait is capped at kIdleRecheck because a pass that abandons the run posts nothing to
        // wake it.
        posted_.wait_until(lock, std::min(deadline, now + kIdleRecheck));
        continue;
      }
      if (queue_.front().due > now) {
        if (now >= deadline) return PumpResult::kDeadline;
        posted_.wait_until(lock, std::min(deadline, queue_.front().due));
        continue;
      }
      message = queue_.front().message;
      queue_.pop_front();
    }
    Dispatch(control, message);
  }
}

}  // namespace tarx
