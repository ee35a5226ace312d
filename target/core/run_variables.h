// The run-control variables: one instance per target, shared by the interface thread and the
// run worker. Only RunState, TargetStarted, HaltRequested and RunningCycles are touched by both
// threads while a run is in progress, so only they are atomic; the rest change only while no run is going on
// or on the worker alone.
#pragma once

#include <atomic>
#include <cstdint>

namespace tarx {

enum RunStateValue : int32_t {
  kIdle = -1,
  kTraceInto = 0,
  kGo = 1,
  kRunToCursor = 2,
  kStepOver = 3,
  kGoOverReturn = 4,
  kReverse = 5,  // a backward command on the simulator's execution history
};

struct RunVariables {
  std::atomic<int32_t> RunState{kIdle};
  std::atomic<int32_t> TargetStarted{0};
  std::atomic<int32_t> HaltRequested{0};
  // The cycle counter as the simulator's worker last published it, for a front end to show
  // while the run goes on (the machine state's own counter is the worker's until it stops).
  std::atomic<uint64_t> RunningCycles{0};
  int32_t RepeatMode = 0;
  int32_t FreshReset = 0;
  int32_t StepTarget = -1;
  int32_t CallTarget = -1;
  int32_t ContinualDelay = 0;  // milliseconds, from the settings
  // A pod was found and is used (owned by the pod protocol; read by the simulator and run control).
  std::atomic<int32_t> OnlineMode{0};
};

}  // namespace tarx
