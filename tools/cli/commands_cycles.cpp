// The terminal debugger's cycle counter: `cycles` shows the machine cycles since reset and the
// stopwatch with their times at the --clock frequency; `cycles reset` restarts the stopwatch.
#include <cstdio>
#include <string>

#include "target/core/cycle_time.h"
#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"

namespace tarx::cli {

namespace {

bool Cycles(CliSession& s, const std::vector<std::string>& args) {
  if (args.size() > 1 || (args.size() == 1 && args[0] != "reset")) {
    *s.err << "usage: cycles [reset]\n";
    return false;
  }
  MachineState& m = *s.machine;
  if (args.size() == 1) {
    if (s.run.RunState.load() != kIdle) {
      *s.err << "The target is running.\n";
      return false;
    }
    m.StopwatchBase = m.Peripherals.cycles;
  }
  const uint64_t total = m.Peripherals.cycles, lap = total - m.StopwatchBase;
  *s.out << "cycles " << total << " (" << FormatCycleTime(total, s.options.clock_mhz)
         << "), stopwatch " << lap << " (" << FormatCycleTime(lap, s.options.clock_mhz)
         << ") at " << FormatClock(s.options.clock_mhz) << "\n";
  return true;
}

CommandRegistrar cycles_command(
    "cycles", "cycles [reset]          machine cycles since reset and the stopwatch (reset it)",
    Cycles);

}  // namespace

}  // namespace tarx::cli
