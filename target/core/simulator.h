// The 8051 instruction simulator and the flow predictor that tells where a step has to stop.
#pragma once

#include <cstdint>

#include "target/core/breakpoint_map.h"
#include "target/core/decoded_code.h"
#include "target/core/execution_history.h"
#include "target/core/machine_state.h"
#include "target/core/run_variables.h"

namespace tarx {

class Simulator {
 public:
  Simulator(MachineState& machine, RunVariables& run) : m_(machine), run_(run) {}

  // Executes the instruction at TargetPC and leaves TargetPC at the next one. Online (the pod
  // runs the code) it executes nothing and predicts the flow instead.
  void ExecuteInstruction();
  // Sets StepTarget and CallTarget for the instruction at TargetPC; changes nothing else.
  void PredictFlow();

  // What ends a run besides Stop and Halt.
  struct RunLimits {
    // A program-breakpoint bit (bit 0) at the next PC stops the run; null for none.
    const BreakpointMap* breakpoints = nullptr;
    // The next PC inside [stop_low, stop_high] stops the run (none when stop_high < stop_low).
    int32_t stop_low = 0;
    int32_t stop_high = -1;
    // The run stops after this many instructions.
    uint64_t max_instructions = ~uint64_t(0);
    // Stop (TargetStarted cleared) and Halt (HaltRequested set) end the run; they are looked at
    // before the first instruction and then every kStopPollInstructions.
    bool obey_stop_flags = true;
    // With the peripheral model on: the run stops right after an instruction that was followed
    // by a vectored interrupt (before the breakpoint test at the vector).
    bool stop_on_interrupt = false;
  };
  enum class RunEnd { kBreakpoint, kStopAddress, kLimit, kStopped, kInterrupt };
  struct RunResult {
    RunEnd end = RunEnd::kStopped;
    uint64_t executed = 0;
  };
  static constexpr uint64_t kStopPollInstructions = 4096;

  // Every free-running form in one loop, with the PC kept in a register: executes instructions
  // until one of the limits says stop. The first instruction runs even when a breakpoint or the
  // stop address is where it starts. Does what calling ExecuteInstruction in a loop does, several
  // times as fast. Online it only predicts and executes nothing.
  RunResult Run(const RunLimits& limits);
  // Run until a program breakpoint (temporary marks carry the bit too), Stop or Halt.
  void Go(const BreakpointMap& breakpoints);
  // Executes exactly `count` instructions whatever Stop and Halt say (the forward half of a
  // long jump back in the history). Offline only.
  void Execute(uint64_t count);

  // The execution history that records every instruction while it is active; null for none.
  // Its checkpoints also hold the cycle counter and the peripheral model's state.
  void set_history(ExecutionHistory* history) {
    history_ = history;
    if (!history) return;
    history->set_cycle_counter(&m_.Peripherals.cycles);
    history->set_peripheral_state(reinterpret_cast<uint8_t*>(&m_.Peripherals),
                                  sizeof(PeripheralState));
  }
  ExecutionHistory* history() const { return history_; }

 private:
  bool Recording() const { return history_ != nullptr && history_->active(); }
  // The serial link the peripheral model talks to: while recording, the history's journal in
  // front of the machine's link.
  template <bool kRecord>
  SerialLink* SerialFor(MachineState* m);
  // The instruction loop in its forms: with or without the history recording, with or without
  // the peripheral model (and for a run, with or without a stop range).
  template <bool kRecord, bool kModel>
  void ExecuteOne();
  template <bool kRecord, bool kModel, bool kRange>
  RunResult RunLoop(const RunLimits& limits);

  MachineState& m_;
  RunVariables& run_;
  ExecutionHistory* history_ = nullptr;
  DecodedCode decoded_;  // the run loop's records of code memory
};

}  // namespace tarx
