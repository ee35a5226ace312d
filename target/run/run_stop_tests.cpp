// The tests both worker bodies make after the target moved: the procedure exit test, the
// source-line tests of Trace into and Step over, and the address test.
#include "target/run/run_control.h"

#include "target/core/indirect_call.h"

namespace tarx {

void RunControl::BeginPass() {
  module_ = debug_->CurrentModule();
  procedure_ = debug_->CurrentProcedure();
  shown_as_source_ = module_ >= 0 && debug_->DisplayChoice(module_) == display::kSource;
  proc_low_ = 0;
  proc_high_ = -1;
  if (module_ >= 0 && procedure_ >= 0 &&
      !debug_->ProcedureRange(module_, procedure_, proc_low_, proc_high_)) {
    proc_low_ = 0;
    proc_high_ = -1;
  }
}

bool RunControl::ProcedureExitTest() {
  if (module_ < 0 || procedure_ < 0 || !shown_as_source_) return false;
  const int pc = m_.TargetPC;
  if (!InProcedure(pc) || !IsReturn(m_.CodeMemory[pc & 0xFFFF])) return false;
  // The RET of SDCC's function-pointer stub calls, it leaves nothing.
  if (IsIndirectCallReturn(m_)) return false;
  procedure_ = -1;
  proc_low_ = 0;
  proc_high_ = -1;
  debug_->SetCurrentProcedure(-1);
  return true;
}

LineVerdict RunControl::SourceLineTest(bool step_over) {
  if (module_ < 0 || !shown_as_source_) return LineVerdict::kNone;
  const int pc = m_.TargetPC;
  if (procedure_ >= 0) {
    int line = -1;
    if (step_over) {
      // Outside the procedure there is no line: a called routine runs on.
      if (InProcedure(pc)) debug_->LineInProcedure(pc, module_, procedure_, line);
    } else {
      line = debug_->FindSourcePosition(pc).line;
    }
    if (line != -1 && line != start_line_) {
      start_line_ = line;
      return LineVerdict::kStop;
    }
    return LineVerdict::kContinue;
  }
  const PcPosition pos = debug_->FindSourcePosition(pc);
  if (pos.exact && pos.line != -1 && pos.line != start_line_) {
    start_line_ = pos.line;
    return LineVerdict::kStop;
  }
  return LineVerdict::kContinue;
}

bool RunControl::AddressTest(bool step_over, int start_address) const {
  const int pc = m_.TargetPC;
  if (step_over && run_.CallTarget != -1) return pc == run_.StepTarget;
  return pc != start_address;
}

}  // namespace tarx
