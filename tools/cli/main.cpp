// tarx-cli: loads a program and either runs it in batch (--until/--max), runs commands (-x,
// --script), or reads commands from the terminal.
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "image/input_file.h"
#include "project/program_directory.h"
#include "tools/cli/interactive_prompt.h"
#include "tools/cli/escaping_output.h"
#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"
#include "tools/cli/load_program.h"

namespace {

// Printed to standard error on bad arguments, to standard output for -h, and alone for a prompt
// without a terminal or file.
constexpr const char* kUsage =
    "usage: tarx-cli [--format auto|hex|bin|omf] [--start ADDR] [--until ADDR] [--max N] [--json]\n"
    "                [-x \"CMD; CMD\"] [--script FILE] [--port auto|ppdev|direct|soft]\n"
    "                [--timeout MS] [--peripherals] [--serial-out FILE|-] [--serial-in FILE]\n"
    "                [--clock MHZ] [--yes|--no] [--version] [FILE]\n";

// Argument errors share exit status 2 with load and script failures.
int BadArguments(const std::string& why) {
  std::cerr << "tarx-cli: " << why << "\n" << kUsage;
  return 2;
}

// Longest --timeout: about 24 days, far inside what the clock's arithmetic holds.
constexpr long long kMaxTimeoutMs = 2147483647;

}  // namespace

int main(int argc, char** argv) {
  using namespace tarx;
  using namespace tarx::cli;
  CliOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argv entry and advances i, so the loop does not read it again as an option;
    // false when the option is the last argument.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--json") {
      options.json = true;
    } else if (arg == "--yes" || arg == "--no") {
      options.answer_yes = arg == "--yes";
    } else if (arg == "--format") {
      if (!value(options.format)) return BadArguments("--format needs a value");
      if (options.format != "auto" && options.format != "hex" && options.format != "bin" &&
          options.format != "omf")
        return BadArguments("unknown format '" + options.format + "'");
    } else if (arg == "--start" || arg == "--until") {
      // --start and --until share parsing; a missing value stores -1, which the range check
      // rejects.
      long& into = arg == "--start" ? options.start : options.until;
      into = value(text) ? ParseHexAddress(text) : -1;
      if (into < 0 || into > 0xFFFF)
        return BadArguments(arg + " needs a hex address 0..FFFF");
    } else if (arg == "--max" || arg == "--timeout") {
      const bool max = arg == "--max";
      // --max may go up to the largest long, so the later long(number) keeps the value; --timeout
      // is capped at kMaxTimeoutMs.
      const long long limit = max ? std::numeric_limits<long>::max() : kMaxTimeoutMs;
      long long number = 0;
      if (!value(text) || !ParseDecimal(text, 0, limit, number))
        return BadArguments(arg + " needs a decimal number 0.." + std::to_string(limit));
      (max ? options.max : options.timeout_ms) = long(number);
    } else if (arg == "-x") {
      if (!value(text)) return BadArguments("-x needs commands");
      // Repeated -x options join into one text: -x "step" -x "regs" gives "step; regs".
      options.commands += (options.commands.empty() ? "" : "; ") + text;
    } else if (arg == "--script") {
      if (!value(options.script)) return BadArguments("--script needs a file");
    } else if (arg == "--port") {
      if (!value(options.port)) return BadArguments("--port needs a value");
    } else if (arg == "--peripherals") {
      options.peripherals = true;
    } else if (arg == "--serial-out" || arg == "--serial-in") {
      std::string& into = arg == "--serial-out" ? options.serial_out : options.serial_in;
      if (!value(into) || into.empty()) return BadArguments(arg + " needs a file");
    } else if (arg == "--clock") {
      char* end = nullptr;
      if (!value(text)) return BadArguments("--clock needs a frequency in MHz");
      options.clock_mhz = std::strtod(text.c_str(), &end);
      // The empty test catches "" that strtod would accept at once, and !(clock > 0) also rejects
      // NaN.
      if (text.empty() || *end != '\0' || !(options.clock_mhz > 0) || options.clock_mhz > 1000)
        return BadArguments("--clock needs a frequency in MHz (above 0, at most 1000)");
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage
                << "Commands come from -x, --script or the interactive prompt; 'help' lists "
                   "them.\nSee tarx-cli(1).\n";
      return 0;
    } else if (arg == "--version") {
      std::cout << "tarx-cli " << TARX_VERSION << "\n";
      return 0;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return BadArguments("unknown option '" + arg + "'");
    } else if (options.file.empty()) {
      // The first non-option is the program file; a second one is an error.
      options.file = arg;
    } else {
      return BadArguments("only one program file may be given");
    }
  }

  // Everything printed from here on may carry names read from files: control characters are
  // shown escaped.
  EscapingBuffer out_buffer(std::cout.rdbuf()), err_buffer(std::cerr.rdbuf());
  // Messages written to std::cerr directly, as in the option and serial errors, bypass this
  // escaping.
  std::ostream out(&out_buffer), err(&err_buffer);
  CliSession session(out, err, options.answer_yes);
  session.options = options;
  session.machine->SimulatePeripherals = options.peripherals;
  {
    std::string error;
    // Either failure exits with status 2 before any program is loaded. The serial link is attached
    // even with no file given; a SerialFiles without files drops transmitted bytes and receives
    // nothing.
    if ((!options.serial_out.empty() && !session.serial_files.OpenOutput(options.serial_out, error)) ||
        (!options.serial_in.empty() && !session.serial_files.ReadInput(options.serial_in, error))) {
      std::cerr << "tarx-cli: " << error << "\n";
      return 2;
    }
    session.machine->serial = &session.serial_files;
  }

  if (!options.file.empty()) {
    std::string error;
    // Without a file name the session starts with nothing loaded.
    if (!LoadProgram(session, options.file, options.format, options.start, error)) {
      err << "tarx-cli: " << error << std::endl;
      return 2;
    }
  }

  // A nonnegative --until or --max selects the batch run, whose status is returned; script, -x and
  // the prompt are then not used.
  if (options.until >= 0 || options.max >= 0) {
    if (options.file.empty()) return BadArguments("a batch run needs a program file");
    return RunBatch(session);
  }

  bool ok = true;
  // The script runs before -x commands. Writing `RunCommandText(...) && ok` runs each command text
  // even after an earlier failure.
  if (!options.script.empty()) {
    std::string text;
    const InputFileStatus status = ReadInputFile(options.script, kMaxTextFileSize, text);
    if (status != InputFileStatus::kOk) {
      std::string problem;
      // CheckInputFile is called only to word the reason; an empty reason falls back to "cannot
      // read".
      CheckInputFile(options.script, kMaxTextFileSize, problem);
      err << "tarx-cli: script: " << (problem.empty() ? "cannot read " + options.script : problem)
          << std::endl;
      return 2;
    }
    ok = RunCommandText(session, text) && ok;
  }
  if (!options.commands.empty()) ok = RunCommandText(session, options.commands) && ok;
  // The prompt is used only when neither --script nor -x gave commands.
  if (options.script.empty() && options.commands.empty()) {
    // Without a program file and with input that is not a terminal there is nothing to do, so the
    // usage is shown with status 2.
    if (options.file.empty() && !isatty(STDIN_FILENO)) {
      std::cerr << kUsage;
      return 2;
    }
    std::string line;
    if (isatty(STDIN_FILENO)) {
      // Line editing and history; the history lives beside ice.ini.
      InteractivePrompt prompt(ProgramDirectory::ForRunningProgram().File("tarx-cli_history"));
      while (!session.quit_requested && prompt.Next(line)) ok = RunCommandText(session, line) && ok;
    } else {
      // Piped input is read line by line without editing or history, until end of input or a quit
      // command.
      while (!session.quit_requested && std::getline(std::cin, line))
        ok = RunCommandText(session, line) && ok;
    }
  }
  // Pushes anything still held in the escaping buffers out before main returns.
  out.flush();
  err.flush();
  // An argument error raised by a command outranks the ordinary failure status 1.
  if (session.bad_argument) return 2;
  return ok ? 0 : 1;
}
