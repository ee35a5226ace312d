// The pod operations that breakpoints and run control use while a pod is in use. The pod layer
// implements it; offline nothing is installed and every pod step is skipped.
#pragma once

#include <cstdint>

namespace tarx {

class MachineState;

class PodRunLink {
 public:
  virtual ~PodRunLink() = default;

  // The pod's status register reports the target stopped.
  virtual bool PodIsStopped() = 0;
  // Arms (1) or disarms (0) the pod's breakpoint logic.
  virtual void PodBreakEnable(int enable) = 0;
  // Sends the breakpoint kind enables (argument 1) or switches them all off (0).
  virtual void PodSetBreakKinds(int enable) = 0;
  // Breakpoint memory of the pod; each returns whether the pod took the change.
  virtual bool PodSetCodeBreak(int address) = 0;
  virtual bool PodClearCodeBreak(int address) = 0;
  virtual bool PodSetXdataBreak(int address) = 0;
  virtual bool PodClearXdataBreak(int address) = 0;
  // Stop without a worker: resets the pod.
  virtual void PodReset() = 0;
  // The refresh after a stop: AccessOff and read all 384 bytes of internal memory into
  // the machine state.
  virtual void PodReadInternal(MachineState& machine) = 0;
};

}  // namespace tarx
