// Waiting for a run command to end, as every run command of the terminal debugger does.
#pragma once

namespace tarx::cli {

struct CliSession;

// Delivers the run messages until the worker has stopped; halts at --timeout, and on Ctrl+C.
void WaitForStop(CliSession& s);

}  // namespace tarx::cli
