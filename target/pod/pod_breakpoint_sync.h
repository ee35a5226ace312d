// After the breakpoint dialog: the entries it changed (bit 7 in the map) go to the pod's
// breakpoint memory, code addresses first, then XDATA addresses, and the probe edges follow.
#pragma once

#include <cstdint>

#include "target/pod/pod_protocol.h"

namespace tarx {

// Online only; does nothing offline. When the pod is not stopped: "Can't find emulater." and
// the marks stay for the next time. The first refusal in a pass says "Can not set/remove
// Emulator BreakPoint." and ends that pass. Returns false after a message.
bool SendMarkedBreakpoints(PodProtocol& pod, BreakpointMap& map, RunVariables& run,
                           const EmulatorSettings& settings, int32_t code_size,
                           int32_t target_rom_last, Reporter& reporter);

}  // namespace tarx
