// The terminal debugger's breakpoint and run commands over the run control of the target core:
// break, delete, go, run, step, next, finish, until, the continual forms, halt, stop, pc, regs,
// where, x. A run command returns when the worker has stopped; --timeout MS halts it first.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"
#include "tools/cli/function_location.h"
#include "tools/cli/load_program.h"
#include "tools/cli/wait_for_stop.h"

namespace tarx::cli {

namespace {

// Points at the session's HaltRequested flag only while WaitForStop waits; otherwise null, so an
// interrupt outside a wait stores nothing.
std::atomic<int32_t>* g_halt_flag = nullptr;

// SIGINT handler installed by WaitForStop: Ctrl-C during a run command stores 1 into the halt flag
// instead of the default action.
extern "C" void HaltOnInterrupt(int) {
  if (g_halt_flag) g_halt_flag->store(1);
}

// Lower-cases byte by byte through unsigned char, so bytes above 0x7F never reach tolower as
// negative values.
std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The part after the last slash or backslash, or the whole path when it has none.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ModuleFileName(const DebugModule& module) {
  return BaseName(module.source_path.empty() ? module.name : module.source_path);
}

// Four upper-case hex digits of the low 16 bits, e.g. 0x12345 gives "2345" and -1 gives "FFFF".
std::string Hex4(long value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04lX", value & 0xFFFF);
  return text;
}

// "FILE:LINE in PROC" of an address, or empty when no source line is known.
std::string SourceText(const CliSession& s, int address) {
  const SourcePosition pos = FindSourcePosition(s.debug, address);
  if (pos.line < 0 || pos.module < 0) return {};
  const DebugModule& module = s.debug.ModuleTable[pos.module];
  std::string text = ModuleFileName(module) + ":" + std::to_string(pos.line);
  // The procedure index is range-checked against the module's list before its name is read.
  if (pos.procedure >= 0 && pos.procedure < int(module.procedures.size()) &&
      !module.procedures[pos.procedure].name.empty())
    text += " in " + module.procedures[pos.procedure].name;
  return text;
}

std::string WhereLine(const CliSession& s, int address) {
  const std::string source = SourceText(s, address);
  return "PC=" + Hex4(address) + (source.empty() ? "" : " " + source);
}

// LOC: a function name, a hex address (0x12AB, 12ABH) or FILE:LINE, names and files matched
// without regard to case. A name that is also hex digits ("add") is the function when there is
// one. Returns -1 with a message in `error`; `out_of_range` tells a number outside its range
// (an address past FFFF, a bad line number) from a location that is not there.
long ResolveLocation(const CliSession& s, const std::string& text, std::string& error,
                     bool& out_of_range) {
  out_of_range = false;
  // The last colon splits FILE from LINE, so a drive letter's colon stays in the file part.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    // A function name is tried before hex, which is why "add" is the function add when the debug
    // data has one.
    const long function = FunctionAddress(s.debug, text);
    if (function >= 0) return function;
    const long address = ParseHexAddress(text);
    // Hex is accepted only up to FFFF; e.g. 10000 parses but falls through to the out-of-range
    // error.
    if (address >= 0 && address <= 0xFFFF) return address;
    // out_of_range is set only when the text is a hex number, so a misspelt name gets the "not a
    // function" message.
    out_of_range = IsHexNumber(text);
    error = out_of_range ? "address out of range (0..FFFF): " + text
                         : "not a function, address or FILE:LINE: " + text;
    return -1;
  }
  // A path as a compiler message or an editor gives it names the file by its last part.
  const std::string file = Lower(BaseName(text.substr(0, colon)));
  const std::string line_text = text.substr(colon + 1);
  long long line = 0;
  // The line must be a decimal from 1 to 2147483647; text that fails this is reported as out of
  // range.
  if (!ParseDecimal(line_text, 1, 0x7FFFFFFF, line)) {
    error = "bad line number in " + text + " (1..2147483647)";
    out_of_range = true;
    return -1;
  }
  // Modules are searched in table order and the first whose file name or base name matches,
  // ignoring case, decides: a line with no code there fails without trying later modules.
  for (int m = 0; m < s.debug.ModuleCount(); ++m) {
    const DebugModule& module = s.debug.ModuleTable[m];
    if (Lower(ModuleFileName(module)) != file && Lower(BaseName(module.name)) != file) continue;
    // The typed line is one-based and AddressOfLine is given it minus one, e.g. FILE:42 asks for
    // 41.
    const int address = AddressOfLine(s.debug, int(line) - 1, m);
    if (address >= 0) return address;
    error = "no code at " + text;
    return -1;
  }
  error = "no module for file " + text.substr(0, colon);
  return -1;
}

bool Fail(CliSession& s, const std::string& message) {
  *s.err << message << "\n";
  return false;
}

// Guards commands that need a loaded image; a code size of zero means none.
bool RequireProgram(CliSession& s) {
  if (s.image.CodeSize != 0) return true;
  return Fail(s, "No program loaded.");
}


// Finishes a run command: when run control started nothing it says whether the target is already
// running; otherwise it waits for the stop and prints the stop line.
bool StartAndWait(CliSession& s, bool started) {
  if (!started) {
    if (s.run.RunState.load() != kIdle) return Fail(s, "The target is running.");
    return Fail(s, "Nothing was started.");
  }
  WaitForStop(s);
  *s.out << WhereLine(s, s.machine->TargetPC) << "\n";
  return true;
}

// Handler for a run command without arguments; the command kind is captured, so go, run, step and
// the rest share this code.
CommandHandler RunCommandHandler(tarx::RunCommand command) {
  return [command](CliSession& s, const std::vector<std::string>& args) {
    if (!args.empty()) return Fail(s, "this command takes no arguments");
    if (!RequireProgram(s)) return false;
    return StartAndWait(s, s.run_control.Command(command));
  };
}

// Sets (on) or removes (off) one program breakpoint at LOC, or every breakpoint with "delete all",
// only while idle; on success it echoes the address and its source line.
bool SetBreak(CliSession& s, const std::vector<std::string>& args, bool on) {
  if (args.size() != 1) return Fail(s, on ? "usage: break LOC" : "usage: delete LOC|all");
  if (s.run.RunState.load() != kIdle) return Fail(s, "The target is running.");
  if (!on && Lower(args[0]) == "all") {
    // Which kinds "all" removes comes from the emulator settings' removeAllProgram and
    // removeAllXdata flags.
    return s.breakpoints.RemoveAll(s.emulator.removeAllProgram != 0,
                                   s.emulator.removeAllXdata != 0);
  }
  std::string error;
  bool out_of_range = false;
  const long address = ResolveLocation(s, args[0], error, out_of_range);
  // Range errors go to BadArgument and lookup failures to Fail, as ResolveLocation's out_of_range
  // tells them apart.
  if (address < 0) return out_of_range ? BadArgument(s, error) : Fail(s, error);
  // Deleting where the map holds no program break fails before the breakpoint list is touched.
  if (!on && !s.breakpoint_map.ProgramBreakAt(int(address)))
    return Fail(s, "No breakpoint at " + Hex4(address) + ".");
  if (!s.breakpoints.SetProgramBreak(int(address), on)) return false;
  const std::string source = SourceText(s, int(address));
  *s.out << (on ? "Breakpoint at " : "Deleted breakpoint at ") << Hex4(address)
         << (source.empty() ? "" : " (" + source + ")") << "\n";
  return true;
}

// Walks all BreakpointMap::kSize addresses and prints each with any flag set, naming every kind;
// e.g. a traced code break prints "0123 code traced" plus its source line. Source text is looked
// up only for program breaks.
bool ListBreaks(CliSession& s) {
  for (int a = 0; a < BreakpointMap::kSize; ++a) {
    const uint8_t flags = s.breakpoint_map[a];
    if (flags == 0) continue;
    std::string kinds;
    if (flags & BreakpointMap::kProgramBreak) kinds += " code";
    if (flags & BreakpointMap::kXdataBreak) kinds += " xdata";
    if (flags & BreakpointMap::kTraceMark) kinds += " traced";
    if (flags & BreakpointMap::kTemporaryMark) kinds += " temporary";
    const std::string source =
        (flags & BreakpointMap::kProgramBreak) ? SourceText(s, a) : std::string();
    *s.out << Hex4(a) << kinds << (source.empty() ? "" : " " + source) << "\n";
  }
  return true;
}

// Dumps N bytes (16 by default, 1..65536) from CODE, XDATA, DATA or IDATA, sixteen per line, each
// line headed by the space in capitals and the row's address.
bool DumpMemory(CliSession& s, const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return Fail(s, "usage: x SPACE:ADDR [N]");
  const size_t colon = args[0].find(':');
  if (colon == std::string::npos) return Fail(s, "usage: x SPACE:ADDR [N]");
  const std::string space = Lower(args[0].substr(0, colon));
  const long start = ParseHexAddress(args[0].substr(colon + 1));
  long count = 16;
  if (args.size() == 2) {
    long long number = 0;
    if (!ParseDecimal(args[1], 1, 0x10000, number))
      return BadArgument(s, "bad count " + args[1] + " (1..65536)");
    count = long(number);
  }
  MachineState& m = *s.machine;
  long limit;
  // CODE and XDATA span 64 KB, DATA and IDATA 256 bytes; the space name was lower-cased, so any
  // case works.
  if (space == "code" || space == "xdata") limit = 0x10000;
  else if (space == "data" || space == "idata") limit = 0x100;
  else return Fail(s, "unknown memory space '" + space + "' (CODE, DATA, IDATA or XDATA)");
  // An address outside the space is a range error only when it is hex at all; otherwise the
  // argument is not an address.
  if (start < 0 || start >= limit) {
    if (!IsHexNumber(args[0].substr(colon + 1))) return Fail(s, "not an address: " + args[0]);
    return BadArgument(s, std::string("address out of range (0..") + (limit == 0x100 ? "FF" : "FFFF") + "): " + args[0]);
  }
  // The dump stops at the end of the space: "x data:F8 16" gives stop = min(0x100, 0xF8 + 16) =
  // 0x100, one line of 8 bytes.
  const long stop = std::min(limit, start + count);
  std::string upper = space;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  for (long row = start; row < stop; row += 16) {
    std::string line = upper + ":" + Hex4(row) + " ";
    for (long a = row; a < std::min(stop, row + 16); ++a) {
      uint8_t value;
      if (space == "code") value = m.CodeMemory[a];
      else if (space == "xdata") value = m.ReadXdata(int(a));
      else value = m.ReadInternal(int(a), space == "idata");
      char byte[4];
      std::snprintf(byte, sizeof byte, " %02X", value);
      line += byte;
    }
    *s.out << line << "\n";
  }
  return true;
}

// break with no LOC lists the map; with one it sets a program breakpoint.
CommandRegistrar break_command(
    "break", "break [LOC]             set a program breakpoint at a function, ADDR or FILE:LINE\n"
             "                        (no LOC: list the map)",
    [](CliSession& s, const std::vector<std::string>& args) {
      return args.empty() ? ListBreaks(s) : SetBreak(s, args, true);
    });
CommandRegistrar delete_command("delete", "delete LOC|all          remove breakpoints",
                                [](CliSession& s, const std::vector<std::string>& args) {
                                  return SetBreak(s, args, false);
                                });
CommandRegistrar xbreak_command(
    "xbreak", "xbreak ADDR             toggle an XDATA breakpoint",
    [](CliSession& s, const std::vector<std::string>& args) {
      if (args.size() != 1) return Fail(s, "usage: xbreak ADDR");
      long address = 0;
      if (!ParseAddressArgument(s, args[0], address)) return false;
      // After the toggle the map is read back to say whether the break is now set or removed.
      if (!s.breakpoints.ToggleXdataBreak(int(address))) return false;
      *s.out << "XDATA breakpoint at " << Hex4(address)
             << (s.breakpoint_map.XdataBreakAt(int(address)) ? " set" : " removed") << "\n";
      return true;
    });

CommandRegistrar go_command("go", "go                      Go (stops at breakpoints)",
                            RunCommandHandler(tarx::RunCommand::kGo));
CommandRegistrar run_command("run", "run                     Run (passes breakpoints; halt ends it)",
                             RunCommandHandler(tarx::RunCommand::kRun));
CommandRegistrar step_command("step", "step                    Trace into",
                              RunCommandHandler(tarx::RunCommand::kTraceInto));
// The continual forms are registered under two-word names; the delay command sets their pause.
CommandRegistrar step_cont_command("step continually",
                                   "step continually        Trace into until halted",
                                   RunCommandHandler(tarx::RunCommand::kTraceIntoContinually));
CommandRegistrar next_command("next", "next                    Step over",
                              RunCommandHandler(tarx::RunCommand::kStepOver));
CommandRegistrar next_cont_command("next continually",
                                   "next continually        Step over until halted",
                                   RunCommandHandler(tarx::RunCommand::kStepOverContinually));
CommandRegistrar finish_command("finish", "finish                  Go over Return",
                                RunCommandHandler(tarx::RunCommand::kGoOverReturn));
// until resolves LOC as break does, then runs to that address and waits like the other run
// commands.
CommandRegistrar until_command(
    "until", "until LOC               Run to Cursor",
    [](CliSession& s, const std::vector<std::string>& args) {
      if (args.size() != 1) return Fail(s, "usage: until LOC");
      if (!RequireProgram(s)) return false;
      std::string error;
      bool out_of_range = false;
      const long address = ResolveLocation(s, args[0], error, out_of_range);
      if (address < 0) return out_of_range ? BadArgument(s, error) : Fail(s, error);
      return StartAndWait(s, s.run_control.RunToAddress(int(address)));
    });
CommandRegistrar delay_command(
    "delay", "delay MS                pause between repetitions of the continual forms",
    [](CliSession& s, const std::vector<std::string>& args) {
      long long ms = 0;
      if (args.size() != 1) return Fail(s, "usage: delay MS (0..60000)");
      if (!ParseDecimal(args[0], 0, 60000, ms)) return BadArgument(s, "usage: delay MS (0..60000)");
      // The pause is stored in milliseconds, 0..60000, after the argument count and range have
      // been checked.
      s.run.ContinualDelay = int32_t(ms);
      return true;
    });
CommandRegistrar halt_command("halt", "halt                    Halt a running target",
                              [](CliSession& s, const std::vector<std::string>&) {
                                // Halt is requested even on an idle target; the message only
                                // reports that nothing was running.
                                s.run_control.Halt();
                                if (s.run.RunState.load() == kIdle)
                                  *s.out << "The target is not running.\n";
                                return true;
                              });
CommandRegistrar stop_command("stop", "stop                    Stop the target (PC = 0000)",
                              [](CliSession& s, const std::vector<std::string>&) {
                                s.run_control.Stop();
                                // Run events are delivered until the worker reports a stop or
                                // kStopWaitMs passes, so the PC printed next is read after that.
                                s.run_events.DeliverUntilStopped(
                                    s.run_control, RunEventQueue::Clock::now() +
                                                       std::chrono::milliseconds(kStopWaitMs));
                                *s.out << "Stopped. " << WhereLine(s, s.machine->TargetPC)
                                       << "\n";
                                return true;
                              });
CommandRegistrar pc_command(
    "pc", "pc ADDR                 Set New PC",
    [](CliSession& s, const std::vector<std::string>& args) {
      if (args.size() != 1) return Fail(s, "usage: pc ADDR");
      if (s.run.RunState.load() != kIdle) return Fail(s, "The target is running.");
      long address = 0;
      if (!ParseAddressArgument(s, args[0], address)) return false;
      // SetNewPC gets the code size along with the address; the pending run events are delivered
      // before the line is printed.
      s.run_control.SetNewPC(int(address), s.image.CodeSize);
      s.run_events.DeliverPending(s.run_control);
      *s.out << WhereLine(s, s.machine->TargetPC) << "\n";
      return true;
    });
CommandRegistrar regs_command("regs", "regs                    show the registers",
                              [](CliSession& s, const std::vector<std::string>&) {
                                *s.out << RegisterLine(*s.machine) << "\n";
                                return true;
                              });
// With an address, where prints that address's line without touching the target; without one it
// prints the current stop line, marked when the target was never started.
CommandRegistrar where_command(
    "where", "where [ADDR]            the run state and stop line, or an address's line",
    [](CliSession& s, const std::vector<std::string>& args) {
      if (args.size() > 1) return Fail(s, "usage: where [ADDR]");
      if (args.size() == 1) {
        long address = 0;
        if (!ParseAddressArgument(s, args[0], address)) return false;
        *s.out << WhereLine(s, int(address)) << "\n";
        return true;
      }
      *s.out << WhereLine(s, s.machine->TargetPC)
             << (s.run.TargetStarted.load() ? "" : " (not started)") << "\n";
      return true;
    });
CommandRegistrar x_command("x", "x SPACE:ADDR [N]        dump N bytes of CODE/DATA/IDATA/XDATA",
                           DumpMemory);

}  // namespace

// Blocks until the run worker stops, delivering its events meanwhile, with Ctrl-C wired to the
// halt request; both the run and the backward commands call it after starting the target.
void WaitForStop(CliSession& s) {
  using Clock = RunEventQueue::Clock;
  const auto forever = Clock::time_point::max();
  // A negative --timeout means no limit; e.g. 500 puts the deadline 500 ms from now.
  const auto deadline = s.options.timeout_ms >= 0
                            ? Clock::now() + std::chrono::milliseconds(s.options.timeout_ms)
                            : forever;
  // The flag pointer is set before the handler is installed, so the handler never finds it null
  // while installed.
  g_halt_flag = &s.run.HaltRequested;
  struct sigaction action {}, previous{};
  action.sa_handler = HaltOnInterrupt;
  sigemptyset(&action.sa_mask);
  // The previous SIGINT action is saved so it can be put back after the wait.
  sigaction(SIGINT, &action, &previous);
  // On reaching the deadline the target is halted, the timeout reported, and events are then
  // delivered with no deadline until the halt takes effect.
  if (s.run_events.DeliverUntilStopped(s.run_control, deadline) ==
      RunEventQueue::PumpResult::kDeadline) {
    s.run_control.Halt();
    *s.out << "halted after --timeout " << s.options.timeout_ms << " ms\n";
    s.run_events.DeliverUntilStopped(s.run_control, forever);
  }
  // Setup is undone in reverse: the old handler first, then the flag pointer cleared.
  sigaction(SIGINT, &previous, nullptr);
  g_halt_flag = nullptr;
  // Serial output files are flushed after every wait, so their contents are current when the
  // command returns.
  s.serial_files.Flush();
}

}  // namespace tarx::cli
