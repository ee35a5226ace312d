// The 8051 instruction simulator and the flow predictor that tells where a step has to stop.
#pragma once

#include <cstdint>

#include "target/core/breakpoint_map.h"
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

  // The Go loop in one call, with the PC kept in a register: executes instructions until the
  // PC reaches an address whose program-breakpoint bit (bit 0) is set, or TargetStarted is
  // cleared, or HaltRequested is set; all three are tested after every instruction, and the
  // first instruction runs even when a breakpoint is set where it starts. The same effect as
  // calling ExecuteInstruction in that loop, about twice as fast. Online it only predicts.
  void Go(const BreakpointMap& breakpoints);
  // Executes exactly `count` instructions with no test between them (the forward half of a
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
  // The undo records hold what instructions write, not what the peripheral model changes, so a
  // run with the model on is not recorded (going back is refused while it is on).
  bool Recording() const {
    return history_ != nullptr && history_->active() && !m_.SimulatePeripherals;
  }
  // The instruction loop in its four forms: with or without the history recording, with or
  // without the peripheral model.
  template <bool kRecord, bool kModel>
  void ExecuteOne();
  template <bool kRecord, bool kModel>
  void GoLoop(const BreakpointMap& breakpoints);

  MachineState& m_;
  RunVariables& run_;
  ExecutionHistory* history_ = nullptr;
};

}  // namespace tarx
