// The terminal debugger's backward commands over the simulator's execution history:
// reverse-step (rs), reverse-next (rn), reverse-finish (rf), reverse-continue (rc), reverse-stepi
// (rsi); the call stack (bt); and `history` for the recording's state and settings.
#include <cstdio>
#include <string>

#include "image/call_stack.h"
#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"
#include "tools/cli/wait_for_stop.h"

namespace tarx::cli {

namespace {

// Writes the message as one line to the error stream and returns false, so a handler can report
// and fail in one return.
bool Fail(CliSession& s, const std::string& message) {
  *s.err << message << "\n";
  return false;
}

// Builds the stop line: the low 16 bits of the PC as four hex digits, then, when the debug data
// maps the PC to a line, the file's last path part, the line and any named procedure, e.g.
// "PC=1A2B main.c:12 in main".
std::string WhereText(const CliSession& s) {
  const int pc = s.machine->TargetPC & 0xFFFF;
  char text[16];
  std::snprintf(text, sizeof text, "PC=%04X", pc);
  std::string where = text;
  const SourcePosition pos = FindSourcePosition(s.debug, pc);
  if (pos.line < 0 || pos.module < 0) return where;
  const DebugModule& module = s.debug.ModuleTable[size_t(pos.module)];
  // The source path is preferred; the module name is used when no path is recorded.
  const std::string& path = module.source_path.empty() ? module.name : module.source_path;
  // Both slash kinds count as separators, so Windows and POSIX paths both reduce to the file name.
  const size_t slash = path.find_last_of("/\\");
  where += " " + (slash == std::string::npos ? path : path.substr(slash + 1)) + ":" +
           std::to_string(pos.line);
  if (pos.procedure >= 0 && !module.procedures[size_t(pos.procedure)].name.empty())
    where += " in " + module.procedures[size_t(pos.procedure)].name;
  return where;
}

// Why no backward command can be given now, or empty when one can.
std::string NotReadyReason(CliSession& s) {
  if (s.image.CodeSize == 0) return "No program loaded.";
  if (s.run.RunState.load() != kIdle) return "The target is running.";
  if (!s.run.TargetStarted.load()) return "The target is not started.";
  if (s.run.OnlineMode.load()) return "The pod cannot run backwards.";
  if (!s.run_control.history().enabled()) return "The execution history is off.";
  return {};
}

// Makes the handler for one backward command; the five handlers below differ only in the captured
// ReverseCommand. It refuses arguments and every state NotReadyReason names before asking run
// control to go back.
CommandHandler ReverseHandler(ReverseCommand command) {
  return [command](CliSession& s, const std::vector<std::string>& args) {
    if (!args.empty()) return Fail(s, "this command takes no arguments");
    const std::string reason = NotReadyReason(s);
    if (!reason.empty()) return Fail(s, reason);
    // When Reverse starts nothing there is no wait: the start text and the unchanged position are
    // printed and the command still succeeds.
    if (!s.run_control.Reverse(command)) {
      // Nothing recorded before this point.
      *s.out << kHistoryStartText << "\n" << WhereText(s) << "\n";
      return true;
    }
    // Blocks until the worker stops (or the --timeout halt), so the position printed next is the
    // one reached.
    WaitForStop(s);
    // A backward run that ran out of recorded history is flagged, so the user sees why it stopped
    // there.
    if (s.run_control.reverse_hit_start()) *s.out << kHistoryStartText << "\n";
    *s.out << WhereText(s) << "\n";
    return true;
  };
}

// Binary megabytes with one decimal, e.g. 3145728 bytes gives "3.0 MB".
std::string Megabytes(size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / double(1 << 20));
  return text;
}

// Prints the setting and capacity, then, once something is recorded, the position, how far back
// one can go, what was dropped and the memory held. It always returns true, so SetHistory can end
// with it.
bool ShowHistory(CliSession& s) {
  ExecutionHistory& h = s.run_control.history();
  *s.out << "Execution history: " << (h.enabled() ? "on" : "off") << ", at most "
         << (h.capacity() >> 20) << " MB\n";
  if (!h.active()) {
    *s.out << "Nothing recorded"
           << (s.run.OnlineMode.load() ? " (the pod cannot run backwards)" : "") << ".\n";
    return true;
  }
  const uint64_t reachable = h.reachable();
  char per[32];
  // With nothing reachable the ratio prints as 0.00 instead of dividing by zero; otherwise e.g.
  // 1000000 record bytes over 250000 instructions gives 4.00.
  std::snprintf(per, sizeof per, "%.2f",
                reachable ? double(h.record_bytes()) / double(reachable) : 0.0);
  *s.out << "Position " << h.position() << "; can go back " << reachable << " instructions"
         << (h.dropped_instructions()
                 ? " (the oldest " + std::to_string(h.dropped_instructions()) + " were dropped)"
                 : std::string())
         << ".\n"
         << "Held: " << Megabytes(h.bytes_held()) << " (" << Megabytes(h.record_bytes())
         << " of undo records, " << per << " bytes per instruction)\n";
  return true;
}

// Changes the recording only while the target is idle: "on"/"off" switch it, "size MB" sets its
// capacity, and both echo the new state.
bool SetHistory(CliSession& s, const std::vector<std::string>& args) {
  if (s.run.RunState.load() != kIdle) return Fail(s, "The target is running.");
  ExecutionHistory& h = s.run_control.history();
  if (args.size() == 1 && (args[0] == "on" || args[0] == "off")) {
    h.SetEnabled(args[0] == "on");
    return ShowHistory(s);
  }
  if (args.size() == 2 && args[0] == "size") {
    long long mb = 0;
    if (!ParseDecimal(args[1], 4, 65536, mb))
      return BadArgument(s, "usage: history size MB (4..65536)");
    // Megabytes become bytes by shifting left 20, e.g. 16 gives 16777216.
    h.SetCapacity(size_t(mb) << 20);
    return ShowHistory(s);
  }
  return Fail(s, "usage: history [on|off|size MB]");
}

// Lists the call stack, one numbered line per frame from 0, only on a started, idle target.
bool Backtrace(CliSession& s, const std::vector<std::string>& args) {
  if (!args.empty()) return Fail(s, "usage: bt");
  if (s.run.RunState.load() != kIdle) return Fail(s, "The target is running.");
  if (!s.run.TargetStarted.load()) return Fail(s, "The target is not started.");
  const std::vector<CallFrame> frames = BuildCallStack(s.debug, *s.machine, s.image.CodeSize);
  for (size_t i = 0; i < frames.size(); ++i) *s.out << CallFrameText(int(i), frames[i]) << "\n";
  return true;
}

const CommandHandler kStep = ReverseHandler(ReverseCommand::kTraceInto);
const CommandHandler kNext = ReverseHandler(ReverseCommand::kStepOver);
const CommandHandler kFinish = ReverseHandler(ReverseCommand::kGoOverReturn);
const CommandHandler kContinue = ReverseHandler(ReverseCommand::kGo);
const CommandHandler kStepi = ReverseHandler(ReverseCommand::kStepBack);

// Each command is registered under its long name and its abbreviation with the same handler; the
// second string is its help line.
CommandRegistrar reverse_step("reverse-step", "reverse-step, rs        Trace into backwards", kStep);
CommandRegistrar reverse_step_short("rs", "rs                      " "short for reverse-step", kStep);
CommandRegistrar reverse_next("reverse-next", "reverse-next, rn        Step over backwards", kNext);
CommandRegistrar reverse_next_short("rn", "rn                      " "short for reverse-next", kNext);
CommandRegistrar reverse_finish("reverse-finish",
                                "reverse-finish, rf      back to the call of this routine",
                                kFinish);
CommandRegistrar reverse_finish_short("rf", "rf                      " "short for reverse-finish", kFinish);
CommandRegistrar reverse_continue(
    "reverse-continue",
    "reverse-continue, rc    back to the last breakpoint passed (or the history's start)",
    kContinue);
CommandRegistrar reverse_continue_short("rc", "rc                      " "short for reverse-continue", kContinue);
CommandRegistrar reverse_stepi("reverse-stepi", "reverse-stepi, rsi      one instruction back",
                               kStepi);
CommandRegistrar reverse_stepi_short("rsi", "rsi                     " "short for reverse-stepi", kStepi);
CommandRegistrar backtrace("bt", "bt                      the call stack, innermost first",
                           Backtrace);
// With no arguments history only reports; any argument goes to SetHistory, which needs an idle
// target.
CommandRegistrar history_command(
    "history", "history [on|off|size MB] the execution history for the backward commands",
    [](CliSession& s, const std::vector<std::string>& args) {
      return args.empty() ? ShowHistory(s) : SetHistory(s, args);
    });

}  // namespace

}  // namespace tarx::cli
