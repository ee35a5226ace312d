// Function names as locations: `break main`, `until LCD_Init`, `addr Timer0Init`. A name is
// looked up without regard to case among the procedures of the debug information (a leading
// '_', which the compiler adds to functions with register parameters, may be left out), then
// among the public CODE symbols (assembler labels, library entries).
#pragma once

#include <string>

namespace tarx {
class DebugInfo;
}

namespace tarx::cli {

// The entry address of the function, -1 when no procedure or code symbol has that name.
long FunctionAddress(const DebugInfo& debug, const std::string& name);

}  // namespace tarx::cli
