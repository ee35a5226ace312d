// The backward commands on the simulator: the prologue on the interface thread and the worker
// body that walks the execution history back. Each command mirrors a forward one: it stops where
// the forward command, given from there, would have come to the present position. A search that
// has to look past its stop (the start of a source line is only known once the line before it
// shows up) goes on back and then executes forward again to the stop, which the deterministic
// simulator reproduces exactly.
#include <cstdio>

#include "target/core/indirect_call.h"
#include "target/run/run_control.h"

namespace tarx {

namespace {

bool IsCall(uint8_t op) { return op == 0x12 || (op & 0x1F) == 0x11; }
bool IsReturn(uint8_t op) { return op == 0x22 || op == 0x32; }

// How much deeper in calls the undone step had gone going forward; `m` is the machine as it was
// before the step. The RET of SDCC's function-pointer stub enters the routine the call was for:
// a jump, whose routine's own RET ends the call.
int DepthChange(const MachineState& m, const UndoneStep& step) {
  const uint8_t op = m.CodeMemory[step.pc & 0xFFFF];
  const bool returns = IsReturn(op) && !IsIndirectCallReturn(m);
  return (IsCall(op) ? 1 : 0) - (returns ? 1 : 0) + (step.interrupt ? 1 : 0);
}

}  // namespace

std::string HistoryDropText(uint64_t reachable_instructions) {
  char text[160];
  std::snprintf(text, sizeof text,
                "The execution history is full: its oldest part was dropped. You can go back "
                "%llu instructions.",
                static_cast<unsigned long long>(reachable_instructions));
  return text;
}

bool RunControl::ReverseReady() const {
  return run_.RunState.load() == kIdle && run_.TargetStarted.load() != 0 &&
         run_.OnlineMode.load() == 0 && history_.active() && !history_.AtStart();
}

bool RunControl::Reverse(ReverseCommand command) {
  if (!ReverseReady()) return false;
  UpdateDisplayChoices();
  history_.Sync(m_);
  reverse_command_ = command;
  reverse_hit_start_ = false;
  start_line_ = debug_->LineOfAddress(m_.TargetPC, debug_->CurrentModule(), false);
  run_.HaltRequested.store(0);
  run_.RepeatMode = 0;
  run_.FreshReset = 0;
  run_.RunState.store(kReverse);
  messages_.PostRun(0);
  return true;
}

bool RunControl::Halting() const {
  return run_.TargetStarted.load(std::memory_order_relaxed) == 0 ||
         run_.HaltRequested.load(std::memory_order_relaxed) != 0;
}

bool RunControl::BackOne(UndoneStep& step) {
  if (history_.StepBack(m_, &step)) return true;
  reverse_hit_start_ = true;
  return false;
}

void RunControl::SettleAt(uint64_t position) {
  if (history_.position() < position) simulator_.Execute(position - history_.position());
}

bool RunControl::XdataBreakAccess() const {
  const uint8_t op = m_.CodeMemory[m_.TargetPC & 0xFFFF];
  int address;
  if (op == 0xE0 || op == 0xF0)
    address = m_.Dptr();
  else if (op == 0xE2 || op == 0xE3 || op == 0xF2 || op == 0xF3)
    address = m_.InternalMemory[sfr::P2] * 256 +
              m_.InternalMemory[(m_.InternalMemory[sfr::PSW] & 0x18) + (op & 1)];
  else
    return false;
  return map_.XdataBreakAt(address);
}

void RunControl::ReverseBody() {
  if (!run_.TargetStarted.load()) {
    AbandonWorker();
    return;
  }
  BeginPass();
  switch (reverse_command_) {
    case ReverseCommand::kStepBack: {
      UndoneStep step;
      BackOne(step);
      break;
    }
    case ReverseCommand::kTraceInto:
      ReverseLine(false);
      break;
    case ReverseCommand::kStepOver:
      ReverseLine(true);
      break;
    case ReverseCommand::kGoOverReturn:
      ReverseFinish();
      break;
    case ReverseCommand::kGo:
      ReverseGo();
      break;
  }
  EndWorker();
}

void RunControl::ReverseLine(bool over) {
  UndoneStep step;
  int depth = 0;
  if (module_ < 0 || !shown_as_source_) {
    // No source line to go by: one instruction back; stepping over, a whole call is one.
    if (!BackOne(step)) return;
    depth -= DepthChange(m_, step);
    while (over && depth > 0 && !Halting()) {
      if (map_.ProgramBreakAt(m_.TargetPC)) return;
      if (!BackOne(step)) return;
      depth -= DepthChange(m_, step);
    }
    return;
  }

  // The routine whose lines count when stepping over, and its depth.
  int module = module_, procedure = procedure_, low = proc_low_, high = proc_high_;
  int base = 0;
  auto routine_line = [&](int pc) {
    if (procedure >= 0) {
      if (pc < low || pc > high) return -1;
      int line = -1;
      debug_->LineInProcedure(pc, module, procedure, line);
      return line;
    }
    const PcPosition pos = debug_->FindSourcePosition(pc);
    return pos.module == module ? pos.line : -1;
  };
  // The (module, line) an instruction belongs to when tracing into everything.
  auto any_line = [&](int pc, int& line_module) {
    const PcPosition pos = debug_->FindSourcePosition(pc);
    line_module = pos.module;
    return pos.line;
  };

  // Back to the last instruction of another line.
  int found_module = -1, found_line = -1;
  while (!Halting()) {
    if (!BackOne(step)) return;
    depth -= DepthChange(m_, step);
    const int pc = m_.TargetPC;
    if (!over) {
      int line_module;
      const int line = any_line(pc, line_module);
      if (line != -1 && !(line_module == module_ && line == start_line_)) {
        found_module = line_module;
        found_line = line;
        break;
      }
      continue;
    }
    if (depth > base) {
      // Inside a routine the line called: a breakpoint there stops, as going forward.
      if (map_.ProgramBreakAt(pc)) return;
      continue;
    }
    if (depth < base) {
      // Back past the routine's entry: the caller's line of the call is the one before.
      base = depth;
      const PcPosition pos = debug_->FindSourcePosition(pc);
      module = pos.module;
      procedure = pos.procedure;
      if (procedure < 0 || !debug_->ProcedureRange(module, procedure, low, high)) {
        procedure = -1;
        low = 0;
        high = -1;
      }
      if (pos.line == -1) continue;
      found_module = module;
      found_line = pos.line;
      break;
    }
    if (map_.ProgramBreakAt(pc)) return;
    const int line = routine_line(pc);
    if (line != -1 && line != start_line_) {
      found_module = module;
      found_line = line;
      break;
    }
  }
  if (found_line == -1) return;

  // On back to the line's first instruction: the stop is the earliest one of its run.
  uint64_t stop = history_.position();
  while (!Halting()) {
    if (!BackOne(step)) break;
    depth -= DepthChange(m_, step);
    const int pc = m_.TargetPC;
    if (over) {
      if (depth > base) continue;
      if (depth < base || routine_line(pc) != found_line) break;
    } else {
      int line_module;
      if (any_line(pc, line_module) != found_line || line_module != found_module) break;
    }
    stop = history_.position();
  }
  SettleAt(stop);
}

void RunControl::ReverseFinish() {
  UndoneStep step;
  int depth = 0;
  while (!Halting()) {
    if (!BackOne(step)) return;
    depth -= DepthChange(m_, step);
    if (depth < 0) return;
  }
}

void RunControl::ReverseGo() {
  UndoneStep step;
  while (!Halting()) {
    if (!BackOne(step)) return;
    if (map_.ProgramBreakAt(m_.TargetPC) || XdataBreakAccess()) return;
  }
}

}  // namespace tarx
