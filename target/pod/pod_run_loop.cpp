/*
 * Drives one run pass on the pod. Run arms the pod for the command held in RunState, waits for it
 * to stop, reads the stop address and decides whether to leave or go round again. PrepareLine sets
 * up line-based steps: it marks stop addresses with bit 7 in the breakpoint map and sends them as
 * pod code breakpoints. Run-to-cursor and stepping over a call use one temporary breakpoint at
 * StepTarget, remembered in step_break_. At the end RemoveTemporaryBreaks clears every marked
 * address from the pod and the map.
 */
#include "target/pod/pod_run_loop.h"

#include <chrono>
#include <thread>

#include "target/run/breakpoints.h"

namespace tarx {

namespace {

constexpr uint8_t kStop = BreakpointMap::kTemporaryMark;  // bit 7
// Together with bit 7 this is a marked return, so the map value is 0xC0 or more.
constexpr uint8_t kReturn = BreakpointMap::kTraceMark;    // bit 6, with bit 7 a marked return
constexpr uint8_t kUser = BreakpointMap::kProgramBreak;   // bit 0

bool IsReturn(uint8_t opcode) { return opcode == 0x22 || opcode == 0x32; }

void Sleep1ms() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

struct Scope {
  int module = -1, procedure = -1;
  bool source = false;
  // low 0 with high -1 is an empty range, so Contains is false for every pc when no procedure
  // range is found.
  int low = 0, high = -1;
  bool Contains(int pc) const { return pc >= low && pc <= high; }
};

Scope ScopeOf(DebugQueries& debug) {
  Scope s;
  s.module = debug.CurrentModule();
  s.procedure = debug.CurrentProcedure();
  s.source = s.module >= 0 && debug.DisplayChoice(s.module) == display::kSource;
  if (s.module < 0 || s.procedure < 0 ||
      !debug.ProcedureRange(s.module, s.procedure, s.low, s.high)) {
    s.low = 0;
    s.high = -1;
  }
  return s;
}

}  // namespace

bool PodRunLoop::SetBreak(int address) {
  if (pod_.PodSetCodeBreak(address)) return true;
  reporter_.Message(kBreakpointPodError);
  return false;
}

bool PodRunLoop::PrepareLine(RunControl& c, int32_t state) {
  MachineState& m = c.machine();
  BreakpointMap& map = c.map();
  DebugQueries& debug = c.debug();
  const Scope s = ScopeOf(debug);
  const int pc = m.TargetPC;
  // Line mode needs a source display, a current procedure and a PC inside its range. Otherwise the
  // pass works instruction by instruction.
  if (!s.source || s.procedure < 0 || !s.Contains(pc)) return false;
  // At a return instruction the current procedure is dropped and the pass is begun again, so the
  // step runs without line mode.
  if (IsReturn(m.CodeMemory[pc & 0xFFFF])) {
    debug.SetCurrentProcedure(-1);
    c.BeginPass();
    return false;
  }
  if (state == kGoOverReturn) {
    // After the scan over the whole procedure, every address whose map value is 0xC0 or more
    // becomes a pod breakpoint. The first refusal ends that.
    exit_scan_(map.bytes.data(), m.CodeMemory.data(), s.low, s.high, s.low, s.high);
    for (int a = s.low; a <= s.high; ++a)
      if (map[a] >= 0xC0 && !SetBreak(a)) break;
    return true;
  }
  int start = 0, end = 0, next = -1;
  if (!debug.LineExtent(c.start_line(), start, end, next)) return false;
  bool line_mode = true;
  // When the scan of the current line gives 1, step over marks every later line address of the
  // module inside the procedure, skipping user breakpoints. Trace into gives up line mode instead.
  if (exit_scan_(map.bytes.data(), m.CodeMemory.data(), s.low, s.high, start, end) == 1) {
    if (state == kStepOver) {
      for (int32_t address : debug.LineAddresses(s.module))
        if (address > end && address <= s.high && !(map[address] & kUser)) map[address] |= kStop;
    } else {
      line_mode = false;
    }
  }
  if (!line_mode) return false;
  // The next line's address is marked as well, unless a user breakpoint is there.
  if (next != -1 && !(map[next] & kUser)) map[next] |= kStop;
  for (int a = s.low; a <= s.high; ++a)
    if ((map[a] & kStop) && !SetBreak(a)) break;
  return true;
}

int PodRunLoop::WaitForStop(RunControl& c) {
  RunVariables& run = c.run();
  for (;;) {
    // A cancelled run resets the pod and returns 1, which Run turns into TargetPC 0.
    if (!run.TargetStarted.load()) {
      pod_.PodReset();
      return 1;
    }
    if (run.HaltRequested.load()) {
      pod_.PodStop();
      return pod_.PodWaitStopped();
    }
    // A stopped status counts only if it is still there 1 ms later.
    if (pod_.PodIsStopped()) {
      Sleep1ms();
      if (pod_.PodIsStopped()) return pod_.PodReadPC();
    } else {
      Sleep1ms();
    }
  }
}

// The temporary pod breakpoint at StepTarget has been reached: it goes, unless a user
// breakpoint is there, and the rest of the step no longer waits for the call's return.
void PodRunLoop::ClearStepBreak(RunControl& c) {
  const int target = c.run().StepTarget;
  // A user breakpoint at the same address keeps its pod breakpoint.
  if (!(c.map()[target] & kUser) && !pod_.PodClearCodeBreak(target))
    reporter_.Message(kBreakpointPodError);
  step_break_ = -1;
}

void PodRunLoop::RemoveTemporaryBreaks(RunControl& c) {
  BreakpointMap& map = c.map();
  bool clearing = true;
  for (int a = 0; a < BreakpointMap::kSize; ++a) {
    if (!(map[a] & kStop)) continue;
    if (clearing && !pod_.PodClearCodeBreak(a)) {
      reporter_.Message(kBreakpointPodError);
      clearing = false;
    }
    // The exit scan's return mark goes with the stop mark, so that no later step mistakes a
    // plain exit for a return.
    map[a] &= uint8_t(~(kStop | kReturn | kUser));
  }
  // The StepTarget breakpoint is cleared only if no earlier clear failed and no user bit is at its
  // address.
  if (step_break_ != -1 && !(map[step_break_] & kUser) && clearing) {
    if (!pod_.PodClearCodeBreak(step_break_)) reporter_.Message(kBreakpointPodError);
  }
  step_break_ = -1;
}

void PodRunLoop::Run(RunControl& c) {
  RunVariables& run = c.run();
  MachineState& m = c.machine();
  BreakpointMap& map = c.map();
  // Without a started target the worker is abandoned before any pod access.
  if (!run.TargetStarted.load()) {
    c.AbandonWorker();
    return;
  }
  c.BeginPass();
  step_break_ = -1;
  pod_.PodBreakEnable(0);
  // The decisions below can switch RunState to trace into during the pass, so the command's value
  // is kept here and stored back at the end.
  const int32_t remembered = run.RunState.load();
  const int start_address = m.TargetPC;
  bool line_mode = false;
  bool resume = false;
  if (remembered == kTraceInto || remembered == kStepOver || remembered == kGoOverReturn)
    line_mode = PrepareLine(c, remembered);

  auto target_running = [&run] {
    return run.TargetStarted.load() != 0 && run.HaltRequested.load() == 0;
  };
  auto set_step_break = [&] {
    if (SetBreak(run.StepTarget)) step_break_ = run.StepTarget;
  };
  auto resume_at_pc = [&] {
    pod_.PodSetPC(m.TargetPC);
    pod_.ResumePod();
  };
  auto step_at_pc = [&] {
    pod_.PodSetPC(m.TargetPC);
    pod_.PodSingleStep(true);
    pod_.ResumePod();
  };

  while (target_running()) {
    // a. Procedure exit test.
    if (c.ProcedureExitTest()) {
      line_mode = false;
      run.CallTarget = -1;
      c.set_start_line(-1);
    }
    // b. Let the pod run.
    const int32_t state = run.RunState.load();
    bool leave = false;
    // A resume from the previous decision restarts the pod at TargetPC without redoing the state's
    // setup.
    if (resume) {
      resume = false;
      resume_at_pc();
    } else {
      switch (state) {
        case kGo:
          // The first Go after a reset starts through the reset sequence. Later ones continue at
          // TargetPC.
          if (run.FreshReset) {
            run.FreshReset = 0;
            pod_.StartFromResetSequence();
          } else {
            resume_at_pc();
          }
          break;
        case kRunToCursor:
          if (run.FreshReset) {
            run.FreshReset = 0;
            pod_.FullResetSequence();
          }
          // StepTarget 0 ends the pass without running.
          if (run.StepTarget == 0) {
            leave = true;
            break;
          }
          pod_.PodBreakEnable(0);
          set_step_break();
          resume_at_pc();
          break;
        case kStepOver:
        case kGoOverReturn:
        case kTraceInto:
          // Right after a reset, a step performs only the full reset sequence and leaves.
          if (run.FreshReset) {
            run.FreshReset = 0;
            pod_.FullResetSequence();
            leave = true;
          } else if (line_mode) {
            resume_at_pc();
          } else if (state == kTraceInto || run.CallTarget == -1) {
            step_at_pc();
          } else {
            set_step_break();
            resume_at_pc();
          }
          break;
        default:
          leave = true;
          break;
      }
    }
    if (leave) break;

    // c. Wait for the stop; d. the stop address.
    const int pc_value = WaitForStop(c);
    // Checked again because a cancel returns without waiting for a stop.
    if (!pod_.PodIsStopped()) reporter_.Message(pod_text::kCantStopEmulator);
    // The pod's PC is one past the stop address: 0x0100 becomes TargetPC 0x00FF, and 0 wraps to
    // 0xFFFF.
    m.TargetPC = (pc_value - 1) & 0xFFFF;
    pod_.PodBreakEnable(0);
    const int pc = m.TargetPC;

    // e. Decide.
    switch (state) {
      case kGo:
        // Go leaves only on a breakpoint of an enabled kind. Any other stop goes round and resumes
        // at TargetPC.
        if ((map[pc] & kUser) && settings_.programBreakEnabled) leave = true;
        else if ((settings_.readXdataBreakEnabled || settings_.writeXdataBreakEnabled) &&
                 pod_.PodXdataBreakAtDptr())
          leave = true;
        else if (pod_.PodExternalBreakSeen() && settings_.externalBreakEnabled)
          leave = true;
        break;
      case kRunToCursor:
        // A stop without the breakpoint bit at pc resumes. A stop with it removes the temporary
        // breakpoint and ends the pass.
        if (pod_.PodBreakBitAt(pc)) {
          ClearStepBreak(c);
          leave = true;
        } else {
          resume = true;
        }
        break;
      case kStepOver:
        pod_.PodSingleStep(false);
        if (line_mode) {
          // In line mode a marked stop ends the step, except a marked return, which turns the rest
          // of the pass into trace into.
          if (map[pc] & kStop) {
            if (map[pc] & kReturn) {
              run.RunState.store(kTraceInto);
              line_mode = false;
            } else {
              leave = true;
            }
          } else if (map[pc] & kUser) {
            leave = true;
          }
          break;
        }
        if (run.CallTarget != -1) {
          if (pod_.PodBreakBitAt(pc)) {
            ClearStepBreak(c);
            if (pc == run.StepTarget) run.CallTarget = -1;
          } else {
            resume = true;
          }
        }
        // Any nonzero map byte at pc ends the step. Otherwise the source-line test decides, with
        // the address test used when it gives no verdict.
        if (map[pc] != 0) {
          leave = true;
        } else {
          const LineVerdict verdict = c.SourceLineTest(true);
          leave = verdict == LineVerdict::kStop ||
                  (verdict == LineVerdict::kNone && c.AddressTest(true, start_address));
        }
        // Leaving overrides a resume requested above.
        if (leave) resume = false;
        break;
      case kGoOverReturn:
        pod_.PodSingleStep(false);
        if (line_mode) {
          // Below 0xC0 there is no return mark, and only a user breakpoint stops.
          if (map[pc] < 0xC0) {
            if (map[pc] & kUser) leave = true;
          } else {
            run.RunState.store(kTraceInto);
            line_mode = false;
          }
          break;
        }
        if (run.CallTarget != -1 && pod_.PodBreakBitAt(pc)) {
          ClearStepBreak(c);
          if (pc == run.StepTarget) run.CallTarget = -1;
        }
        // Reaching a return instruction switches the pass to trace into for the next round.
        if (IsReturn(m.CodeMemory[pc])) run.RunState.store(kTraceInto);
        break;
      case kTraceInto:
        pod_.PodSingleStep(false);
        if (line_mode) {
          // A marked return drops line mode, and the step continues instruction by instruction.
          if ((map[pc] & (kStop | kReturn)) == (kStop | kReturn)) line_mode = false;
          else if (map[pc] & (kStop | kUser)) leave = true;
          break;
        } else {
          const LineVerdict verdict = c.SourceLineTest(false);
          leave = verdict == LineVerdict::kStop ||
                  (verdict == LineVerdict::kNone && c.AddressTest(false, start_address));
        }
        break;
      default:
        break;
    }
    if (leave) break;
  }

  // 5. Back to the command's RunState; no temporary breakpoint survives the pass.
  run.RunState.store(remembered);
  // Runs on every way out of the loop, including halts and cancels, before EndWorker.
  RemoveTemporaryBreaks(c);
  c.EndWorker();
}

}  // namespace tarx
