// What evaluating a variable works on: the target's memory images, the debug-information
// tables with the scope of the stopped program, and whether debugging has started.
#pragma once

#include "image/debug_info.h"
#include "target/core/machine_state.h"
#include "target/core/run_variables.h"

namespace tarx {

struct ValueContext {
  MachineState& machine;
  const DebugInfo& debug;
  const RunVariables& run;  // TargetStarted: symbols are looked up only once debugging started
};

}  // namespace tarx
