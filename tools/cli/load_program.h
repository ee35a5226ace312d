// Loading the program file named on the command line.
#pragma once

#include <string>

#include "target/core/machine_state.h"

namespace tarx::cli {

struct CliSession;

// format: auto | hex | bin | omf. On failure returns false with a message in `error`.
bool LoadProgram(CliSession& session, const std::string& path, const std::string& format,
                 long start, std::string& error);

// The batch run of --until/--max: starts the target, runs, prints the registers (or JSON).
// Returns the exit status: 0 stopped at --until, 3 ended by --max.
int RunBatch(CliSession& session);

// One line of registers: PC, A, B, PSW, SP, DPTR, R0-R7 in hex.
std::string RegisterLine(const MachineState& machine);

}  // namespace tarx::cli
