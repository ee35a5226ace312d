// The run worker's body while a pod is in use: prepares temporary pod breakpoints for
// source-level steps, lets the pod run from TargetPC, waits for it to stop, reads the stop
// address back and decides by RunState whether the command is complete or the pod runs on.
#pragma once

#include <cstdint>

#include "target/pod/emulator_settings.h"
#include "target/pod/pod_protocol.h"
#include "target/core/reporter.h"
#include "target/run/run_control.h"

namespace tarx {

// The exit scan of the dialog library (export 12): flags in the 65536-byte map where control
// can leave start..end inside lo..hi; 1 when the range holds a call or computed jump.
using ExitScanFunction = int32_t (*)(uint8_t* map, const uint8_t* code, int32_t lo, int32_t hi,
                                     int32_t start, int32_t end);

class PodRunLoop : public RunWorkerBody {
 public:
  PodRunLoop(PodProtocol& pod, const EmulatorSettings& settings, ExitScanFunction exit_scan,
             Reporter& reporter)
      : pod_(pod), settings_(settings), exit_scan_(exit_scan), reporter_(reporter) {}

  void Run(RunControl& control) override;

 private:
  // Where the pod stopped, or 1 after a Stop (the pod was reset).
  int WaitForStop(RunControl& control);
  // Temporary pod breakpoints at the exits of the current line or procedure; true: line mode.
  bool PrepareLine(RunControl& control, int32_t state);
  bool SetBreak(int address);
  void ClearStepBreak(RunControl& control);
  void RemoveTemporaryBreaks(RunControl& control);

  PodProtocol& pod_;
  const EmulatorSettings& settings_;
  ExitScanFunction exit_scan_;
  Reporter& reporter_;
  // The pod breakpoint set at StepTarget for this pass (not a map mark), -1 when none.
  int step_break_ = -1;
  bool set_failed_ = false;
};

}  // namespace tarx
