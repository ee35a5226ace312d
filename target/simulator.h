// The 8051 instruction simulator and the flow predictor that tells where a step has to stop.
#pragma once

#include "target/machine_state.h"
#include "target/run_variables.h"

namespace tarx {

class Simulator {
 public:
  Simulator(MachineState& machine, RunVariables& run) : m_(machine), run_(run) {}

  // Executes the instruction at TargetPC and leaves TargetPC at the next one. Online (the pod
  // runs the code) it executes nothing and predicts the flow instead.
  void ExecuteInstruction();
  // Sets StepTarget and CallTarget for the instruction at TargetPC; changes nothing else.
  void PredictFlow();

 private:
  MachineState& m_;
  RunVariables& run_;
};

}  // namespace tarx
