#include "image/call_stack.h"

#include <cstdio>

#include "image/source_files.h"
#include "target/core/indirect_call.h"
#include "target/core/machine_state.h"

namespace tarx {

namespace {

// The routine an address lies in: a procedure of the debug records, else the nearest CODE symbol
// of its module at or below it.
struct Routine {
  int module = -1;
  int procedure = -1;
  int line = -1;
  int32_t low = -1, high = -1;  // the code the routine may span; -1 unknown
  std::string name = "?";
};

Routine RoutineAt(const DebugInfo& debug, int address) {
  Routine routine;
  const SourcePosition pos = FindSourcePosition(debug, address);
  routine.module = pos.module;
  routine.procedure = pos.procedure;
  routine.line = pos.line;
  if (pos.module < 0) return routine;
  const DebugModule& module = debug.ModuleTable[size_t(pos.module)];
  if (pos.procedure >= 0) {
    const DebugProcedure& procedure = module.procedures[size_t(pos.procedure)];
    routine.low = procedure.low;
    routine.high = procedure.high;
    routine.name = procedure.name.empty() ? module.name : procedure.name;
    return routine;
  }
  const DebugSymbol* best = nullptr;
  for (const DebugSymbol& symbol : module.symbols)
    if (symbol.memory_class == kCodeClass && symbol.offset <= address &&
        (best == nullptr || symbol.offset > best->offset))
      best = &symbol;
  if (best) {
    routine.low = best->offset;
    routine.high = address;
    routine.name = best->name;
  }
  return routine;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a jump at `address` leads (LJMP, AJMP, SJMP), or the address itself.
int32_t JumpDestination(const uint8_t* code, int32_t address) {
  const uint8_t op = code[address & 0xFFFF];
  const uint8_t b1 = code[(address + 1) & 0xFFFF], b2 = code[(address + 2) & 0xFFFF];
  if (op == 0x02) return b1 * 256 + b2;
  if ((op & 0x1F) == 0x01) return ((address + 2) & 0xF800) | ((op >> 5) << 8) | b1;
  if (op == 0x80) return (address + 2 + int8_t(b1)) & 0xFFFF;
  return address;
}

// The routine starts at an interrupt vector or where one jumps to.
bool IsInterruptEntry(const uint8_t* code, const Routine& routine) {
  if (routine.low < 0) return false;
  for (int32_t vector = 0x03; vector <= 0x2B; vector += 8) {
    const int32_t entry = JumpDestination(code, vector);
    if ((entry >= routine.low && entry <= routine.high) ||
        (vector >= routine.low && vector <= routine.high))
      return true;
  }
  return false;
}

// How many bytes an interrupt routine stopped at `at` has pushed on top of the interrupted PC:
// in its epilogue the POPs still to come before its RETI, otherwise the PUSHes of its prologue
// that have run. Those bytes (saved registers) can look like a code address; they are no frame.
int SavedBytes(const uint8_t* code, const Routine& routine, int32_t at) {
  int pops = 0;
  for (int32_t p = at; pops < 32; p += 2, ++pops) {
    if (code[p & 0xFFFF] == 0x32) return pops;
    if (code[p & 0xFFFF] != 0xD0) break;
  }
  int pushes = 0;
  for (int32_t p = routine.low; p < at && code[p & 0xFFFF] == 0xC0 && pushes < 32; p += 2)
    ++pushes;
  return pushes;
}

// The C program's entry: the start-up code jumps to main, nothing calls it, so the walk ends there
// (below its frame lie only the start-up's bytes and, with a stack placed above the variables,
// the variables, whose bytes can look like return addresses).
bool IsProgramEntry(const Routine& routine) {
  return routine.procedure >= 0 && EqualNoCase(routine.name, "main");
}

}  // namespace

std::vector<CallFrame> BuildCallStack(const DebugInfo& debug, const MachineState& machine,
                                      int32_t code_size) {
  const uint8_t* code = machine.CodeMemory.data();
  const uint8_t* ram = machine.InternalMemory.data();
  auto frame_of = [&](int32_t address, const Routine& routine) {
    CallFrame frame;
    frame.address = address;
    frame.module = routine.module;
    frame.procedure = routine.procedure;
    frame.line = routine.line;
    frame.function = routine.name;
    if (routine.module >= 0) {
      const DebugModule& module = debug.ModuleTable[size_t(routine.module)];
      frame.file = BaseName(module.source_path.empty() ? module.name : module.source_path);
    }
    return frame;
  };

  std::vector<CallFrame> frames;
  const int32_t pc = machine.TargetPC & 0xFFFF;
  Routine callee = RoutineAt(debug, pc);
  frames.push_back(frame_of(pc, callee));
  frames.back().stack = ram[sfr::SP];
  int32_t callee_address = pc;
  int callee_top = ram[sfr::SP];  // the highest stack byte of the callee's frame

  // The reset value of SP is 07: the first byte the program pushes is at 08.
  for (int a = ram[sfr::SP]; a >= 0x09 && !IsProgramEntry(callee);) {
    const int32_t ret = ram[MachineState::IndirectIndex(a)] * 256 +
                        ram[MachineState::IndirectIndex(a - 1)];
    int32_t call_at = -1, target = -1;
    if (ret >= 3 && ret < code_size && code[ret - 3] == 0x12) {
      call_at = ret - 3;
      target = code[ret - 2] * 256 + code[ret - 1];
    } else if (ret >= 2 && ret < code_size && (code[ret - 2] & 0x1F) == 0x11) {
      call_at = ret - 2;
      target = (ret & 0xF800) | ((code[ret - 2] >> 5) << 8) | code[ret - 1];
    }
    bool accepted = false, interrupt = false;
    if (call_at >= 0) {
      const int32_t entry = JumpDestination(code, target);
      // Into the callee's routine, or (code shared between routines, a routine without debug
      // records) to an address before the callee's in the same module.
      accepted = (callee.low >= 0 && ((target >= callee.low && target <= callee.high) ||
                                      (entry >= callee.low && entry <= callee.high))) ||
                 (target <= callee_address &&
                  FindSourcePosition(debug, target).module == callee.module) ||
                 // Through a function pointer: the call leads to a stub, not to the callee.
                 IsIndirectCallSite(code, call_at);
    }
    Routine caller;
    if (accepted) {
      caller = RoutineAt(debug, call_at);
    } else if (ret < code_size && IsInterruptEntry(code, callee) &&
               a <= callee_top - SavedBytes(code, callee, callee_address)) {
      // An interrupt frame: the interrupted instruction lies in a known routine other than the
      // interrupt routine itself.
      caller = RoutineAt(debug, ret);
      accepted = caller.procedure >= 0 && !(ret >= callee.low && ret <= callee.high);
      interrupt = accepted;
    }
    if (!accepted) {
      --a;
      continue;
    }
    const int32_t address = interrupt ? ret : call_at;
    CallFrame frame = frame_of(address, caller);
    frame.return_address = ret;
    frame.stack = a;
    frame.interrupt = interrupt;
    frames.push_back(frame);
    callee = caller;
    callee_address = address;
    a -= 2;
    callee_top = a;
  }
  return frames;
}

std::string CallFrameText(int index, const CallFrame& frame) {
  char head[64];
  std::snprintf(head, sizeof head, "#%-2d %04X ", index, frame.address & 0xFFFF);
  std::string text = head + frame.function;
  if (frame.line >= 0) text += " " + frame.file + ":" + std::to_string(frame.line);
  char tail[48];
  std::snprintf(tail, sizeof tail, "  SP=%02X", frame.stack & 0xFF);
  text += tail;
  if (frame.interrupt) text += "  (interrupted)";
  return text;
}

}  // namespace tarx
