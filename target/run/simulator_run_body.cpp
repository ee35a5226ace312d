// The run worker's body when no pod is in use: drives the simulator instruction by instruction
// and decides, by RunState, when the command is complete.
#include "target/run/run_control.h"

#include "target/core/indirect_call.h"

namespace tarx {

void RunControl::SimulatorBody() {
  if (!run_.TargetStarted.load()) {
    AbandonWorker();
    return;
  }
  BeginPass();
  const int start_address = m_.TargetPC;
  const int start_sp = m_.InternalMemory[sfr::SP];
  auto target_running = [this] {
    return run_.TargetStarted.load(std::memory_order_relaxed) != 0 &&
           run_.HaltRequested.load(std::memory_order_relaxed) == 0;
  };
  // The step's temporary mark at the return address, once reached, has done its work: the rest
  // of the line is stepped instruction by instruction again.
  auto clear_temporary_mark = [this] {
    if (run_.CallTarget == -1) return;
    map_.ClearTemporaryMark(run_.StepTarget);
    if (m_.TargetPC == run_.StepTarget) run_.CallTarget = -1;
  };

  // The return address of the step's call reached by a deeper call of the same routine
  // (recursion): the mark stays, and the run goes on.
  auto deeper_return = [&] {
    return run_.CallTarget != -1 && m_.TargetPC == run_.StepTarget &&
           m_.InternalMemory[sfr::SP] > start_sp;
  };

  // Go over Return given at a RET or RETI: that instruction is the return, traced at once
  // (the passes below look at the instruction a step has come to, never at the first one).
  if (run_.RunState.load() == kGoOverReturn && IsReturn(m_.CodeMemory[m_.TargetPC & 0xFFFF]) &&
      !IsIndirectCallReturn(m_))
    run_.RunState.store(kTraceInto);

  bool stopped_in_interrupt = false;
  for (;;) {
    ProcedureExitTest();
    const int32_t state = run_.RunState.load(std::memory_order_relaxed);
    bool single_step = false;
    bool leave = false;
    switch (state) {
      case kTraceInto:
        if (run_.FreshReset) {
          run_.FreshReset = 0;
          leave = true;
        }
        single_step = true;
        break;
      case kGo:
        run_.FreshReset = 0;
        break;
      case kRunToCursor:
        run_.FreshReset = 0;
        if (run_.StepTarget == 0) leave = true;
        else map_.PlaceTemporaryMark(run_.StepTarget);
        break;
      case kStepOver:
      case kGoOverReturn:
        if (run_.FreshReset) {
          run_.FreshReset = 0;
          leave = true;
        } else if (run_.CallTarget != -1) {
          map_.PlaceTemporaryMark(run_.StepTarget);
        } else {
          single_step = true;
        }
        break;
      default:
        leave = true;
        break;
    }
    if (leave) break;

    // Stepping over a source line instruction by instruction, a routine called from the line
    // runs on without the per-instruction tests: outside the procedure they can only say
    // "continue" until a marked address is reached.
    const bool through_calls = single_step && state == kStepOver && module_ >= 0 &&
                               procedure_ >= 0 && shown_as_source_;
    if (!single_step) {
      // Go, Run to Cursor and the call part of a step: the fused loop stops on the same
      // program-breakpoint bit (temporary marks carry it too), on Stop and on Halt.
      if (target_running()) simulator_.Go(map_);
    } else if (target_running()) {
      const uint32_t taken = m_.Peripherals.interrupts_taken;
      const uint8_t in_service = m_.Peripherals.in_service;
      const uint8_t op = m_.CodeMemory[m_.TargetPC & 0xFFFF];
      const int sp_before = m_.InternalMemory[sfr::SP];
      simulator_.ExecuteInstruction();
      run_.RunningCycles.store(m_.Peripherals.cycles, std::memory_order_relaxed);
      // Trace into enters an interrupt taken during the instruction; the other steps finish
      // it first, and stop in it only at a breakpoint.
      if (m_.Peripherals.interrupts_taken != taken && state != kTraceInto &&
          !FinishInterrupt(in_service))
        stopped_in_interrupt = true;
      // Outside the procedure the fused loop runs on until the PC is back inside it or at a
      // breakpoint or mark; an interrupt it takes is finished as above.
      Simulator::RunLimits limits;
      limits.breakpoints = &map_;
      limits.stop_low = proc_low_;
      limits.stop_high = proc_high_;
      limits.stop_on_interrupt = true;
      // A call the line makes runs until it is over, a call of this very routine (recursion)
      // too: back in the procedure with the stack no deeper than before the call.
      const bool line_call = op == 0x12 || (op & 0x1F) == 0x11;
      while (through_calls && !stopped_in_interrupt && target_running()) {
        const int at = m_.TargetPC;
        const bool back =
            InProcedure(at) && (!line_call || m_.InternalMemory[sfr::SP] <= sp_before);
        if (map_.ProgramBreakAt(at) || back || (map_[at] & BreakpointMap::kTemporaryMark))
          break;
        const Simulator::RunResult result = simulator_.Run(limits);
        // The level in service before the vectored interrupt: a high one on top of a low one
        // leaves both bits set.
        if (result.end == Simulator::RunEnd::kInterrupt &&
            !FinishInterrupt(m_.Peripherals.in_service == 3 ? 1 : 0))
          stopped_in_interrupt = true;
      }
    }

    const int pc = m_.TargetPC;
    switch (state) {
      case kGo:
        leave = run_.RepeatMode == 0;  // Run passes over breakpoints
        break;
      case kRunToCursor:
        map_.ClearTemporaryMark(run_.StepTarget);
        leave = true;
        break;
      case kStepOver: {
        if (deeper_return() && (map_[pc] & BreakpointMap::kTemporaryMark)) break;
        clear_temporary_mark();
        // A user breakpoint, or a temporary mark still in place, ends the step.
        if (map_[pc] & (BreakpointMap::kProgramBreak | BreakpointMap::kTemporaryMark)) {
          leave = true;
          break;
        }
        const LineVerdict verdict = SourceLineTest(true);
        leave = verdict == LineVerdict::kStop ||
                (verdict == LineVerdict::kNone && AddressTest(true, start_address));
        break;
      }
      case kGoOverReturn: {
        if (deeper_return()) break;
        clear_temporary_mark();
        // The RET of a deeper call of this same routine (recursion) does not end this call.
        const bool at_return = IsReturn(m_.CodeMemory[pc & 0xFFFF]) &&
                               !IsIndirectCallReturn(m_) &&
                               m_.InternalMemory[sfr::SP] <= start_sp;
        if (module_ < 0 || procedure_ < 0) {
          if (at_return) run_.RunState.store(kTraceInto);
        } else if (shown_as_source_ && InProcedure(pc) && at_return) {
          run_.RunState.store(kTraceInto);
        }
        break;  // never leaves here: the next pass traces the return itself
      }
      case kTraceInto: {
        const LineVerdict verdict = SourceLineTest(false);
        leave = verdict == LineVerdict::kStop ||
                (verdict == LineVerdict::kNone && AddressTest(false, start_address));
        break;
      }
    }
    if (leave || stopped_in_interrupt || !target_running()) break;
  }
  EndWorker();
}

bool RunControl::FinishInterrupt(uint8_t in_service) {
  for (;;) {
    if (m_.Peripherals.in_service == in_service) return true;
    const uint8_t flags = map_[m_.TargetPC];
    if ((flags & BreakpointMap::kProgramBreak) && !(flags & BreakpointMap::kTemporaryMark))
      return false;
    if (run_.TargetStarted.load(std::memory_order_relaxed) == 0 ||
        run_.HaltRequested.load(std::memory_order_relaxed) != 0)
      return false;
    simulator_.ExecuteInstruction();
  }
}

}  // namespace tarx
