// tarx-cli: loads a program and either runs it in batch (--until/--max), runs commands (-x,
// --script), or reads commands from the terminal.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"
#include "tools/cli/load_program.h"

namespace {

constexpr const char* kUsage =
    "usage: tarx-cli [--format auto|hex|bin|omf] [--start ADDR] [--until ADDR] [--max N] [--json]\n"
    "                [-x \"CMD; CMD\"] [--script FILE] [--port auto|ppdev|direct|soft]\n"
    "                [--timeout MS] [--yes|--no] [FILE]\n";

int BadArguments(const std::string& why) {
  std::cerr << "tarx-cli: " << why << "\n" << kUsage;
  return 2;
}

bool ParseNumber(const std::string& text, bool hex, long& value) {
  if (hex) {
    value = tarx::cli::ParseHexAddress(text);
    return value >= 0;
  }
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && value >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarx::cli;
  CliOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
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
      long& into = arg == "--start" ? options.start : options.until;
      if (!value(text) || !ParseNumber(text, true, into) || into > 0xFFFF)
        return BadArguments(arg + " needs a hex address 0..FFFF");
    } else if (arg == "--max" || arg == "--timeout") {
      long& into = arg == "--max" ? options.max : options.timeout_ms;
      if (!value(text) || !ParseNumber(text, false, into))
        return BadArguments(arg + " needs a decimal number");
    } else if (arg == "-x") {
      if (!value(text)) return BadArguments("-x needs commands");
      options.commands += (options.commands.empty() ? "" : "; ") + text;
    } else if (arg == "--script") {
      if (!value(options.script)) return BadArguments("--script needs a file");
    } else if (arg == "--port") {
      if (!value(options.port)) return BadArguments("--port needs a value");
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return BadArguments("unknown option '" + arg + "'");
    } else if (options.file.empty()) {
      options.file = arg;
    } else {
      return BadArguments("only one program file may be given");
    }
  }

  CliSession session(std::cout, std::cerr, options.answer_yes);
  session.options = options;

  if (!options.file.empty()) {
    std::string error;
    if (!LoadProgram(session, options.file, options.format, options.start, error)) {
      std::cerr << "tarx-cli: " << error << "\n";
      return 2;
    }
  }

  if (options.until >= 0 || options.max >= 0) {
    if (options.file.empty()) return BadArguments("a batch run needs a program file");
    return RunBatch(session);
  }

  bool ok = true;
  if (!options.script.empty()) {
    std::ifstream script(options.script);
    if (!script) {
      std::cerr << "tarx-cli: cannot read script '" << options.script << "'\n";
      return 2;
    }
    std::stringstream text;
    text << script.rdbuf();
    ok = RunCommandText(session, text.str()) && ok;
  }
  if (!options.commands.empty()) ok = RunCommandText(session, options.commands) && ok;
  if (options.script.empty() && options.commands.empty()) {
    if (options.file.empty() && !isatty(STDIN_FILENO)) {
      std::cerr << kUsage;
      return 2;
    }
    const bool interactive = isatty(STDIN_FILENO);
    std::string line;
    while (!session.quit_requested) {
      if (interactive) std::cout << "(tarx) " << std::flush;
      if (!std::getline(std::cin, line)) break;
      RunCommandText(session, line);
    }
  }
  return ok ? 0 : 1;
}
