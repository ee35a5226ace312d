// The call stack of the stopped program, read from the stack contents and the debug information:
// walking down from SP, a byte pair is a return address when the instruction before it is a call
// into the routine of the frame above (or, for a routine an interrupt vector leads to, any code
// address: the interrupted instruction). Innermost frame first.
#pragma once

#include <string>
#include <vector>

#include "image/debug_info.h"

namespace tarx {

class MachineState;

struct CallFrame {
  int32_t address = -1;   // the frame's code address: the PC, or the call / interrupted instruction
  int32_t return_address = -1;  // where the frame above returns to (-1 for the innermost)
  int32_t stack = -1;     // the stack byte holding the return address's high byte (SP innermost)
  bool interrupt = false; // the frame above was entered by an interrupt at `address`
  int module = -1;
  int procedure = -1;
  int line = -1;          // 1-based source line, -1 none
  std::string function;   // the procedure's name, or "?" outside known procedures
  std::string file;       // the source file's base name, empty without a module
};

// code_size: one past the highest loaded code address (return addresses must lie below it).
std::vector<CallFrame> BuildCallStack(const DebugInfo& debug, const MachineState& machine,
                                      int32_t code_size);

// "#N  FUNCTION  FILE:LINE  (ADDR)  SP=XX" lines as the terminal prints them.
std::string CallFrameText(int index, const CallFrame& frame);

}  // namespace tarx
