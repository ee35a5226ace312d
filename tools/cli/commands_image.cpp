// The terminal debugger's commands over the loaded program and its debug information:
// info modules|procs|symbols|lines, dir, addr, save. (where ADDR lives with the run commands.)
#include <cstdio>
#include <string>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/source_files.h"
#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"
#include "tools/cli/function_location.h"

namespace tarx::cli {

namespace {

// Prints the message and a newline on the error stream and returns false, so a handler can fail in
// one return statement; unlike BadArgument it leaves the exit status alone.
bool Fail(CliSession& s, const std::string& message) {
  *s.err << message << "\n";
  return false;
}

// Four uppercase hex digits of the low 16 bits: -1 gives "FFFF" and 0x12345 gives "2345"; the
// 8-byte buffer holds the four digits and the terminator.
std::string Hex4(long value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04lX", value & 0xFFFF);
  return text;
}

// A negative low bound marks a module or procedure with no code and prints as "----"; otherwise
// low 0x100 and high 0x1FF print "0100-01FF".
std::string Range(int32_t low, int32_t high) {
  if (low < 0) return "----";
  return Hex4(low) + "-" + Hex4(high);
}

// A module index argument, checked against the table.
bool ModuleArgument(CliSession& s, const std::vector<std::string>& args, int& module) {
  // Debug information is checked before the argument count, so with nothing loaded the user hears
  // that first rather than a usage message.
  if (s.debug.ModuleCount() == 0) return Fail(s, "No debug information loaded.");
  if (args.size() != 1) return Fail(s, "a module number is needed (see 'info modules')");
  // Not a number at all is a bad argument; a number past the table is a module not there.
  long long value = 0;
  if (!ParseDecimal(args[0], 0, 0x7FFFFFFF, value))
    return BadArgument(s, "not a module number: " + args[0]);
  // ParseDecimal has already held the value to 0..0x7FFFFFFF, so what is left is an index at or
  // past ModuleCount: "5" with five modules fails and names the range 0..4.
  if (value >= s.debug.ModuleCount())
    return Fail(s, "no module " + args[0] + " (0.." + std::to_string(s.debug.ModuleCount() - 1) +
                       ")");
  module = int(value);
  return true;
}

// Cuts after the last '/' or '\', so both "src/main.c" and "C:\src\main.c" give "main.c"; a path
// with neither is returned whole.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The module of a file name as the user types it: the whole source path, or its file name,
// compared without regard to case.
int ModuleOfName(const DebugInfo& debug, const std::string& file) {
  // An exact source-path match is tried before the file-name fallback.
  const int exact = ModuleOfSourceFile(debug, file);
  if (exact >= 0) return exact;
  // The fallback takes the first module whose source path or name has the same file name, ignoring
  // case, so when two modules share a file name the lower index wins.
  for (int m = 0; m < debug.ModuleCount(); ++m) {
    const DebugModule& module = debug.ModuleTable[size_t(m)];
    if (EqualNoCase(BaseName(module.source_path), BaseName(file)) ||
        EqualNoCase(BaseName(module.name), BaseName(file)))
      return m;
  }
  return -1;
}

const char* ClassName(int memory_class) {
  switch (memory_class) {
    case kCodeClass: return "CODE";
    case kXdataClass: return "XDATA";
    case kDataClass: return "DATA";
    case kIdataClass: return "IDATA";
    case kBitClass: return "BIT";
    case kNumberClass: return "NUMBER";
    case kXdataStackClass: return "XDATA-STACK";
    case kPdataStackClass: return "PDATA-STACK";
    case kIdataStackClass: return "IDATA-STACK";
    // An unknown memory class prints "?" and the listing goes on.
    default: return "?";
  }
}

void PrintSymbols(CliSession& s, const SymbolList& symbols, const char* indent) {
  for (const DebugSymbol& symbol : symbols) {
    *s.out << indent << symbol.name << " " << ClassName(symbol.memory_class) << " "
           << Hex4(symbol.offset) << " type " << symbol.type_index << "\n";
  }
}

bool InfoModules(CliSession& s, const std::vector<std::string>& args) {
  if (!args.empty()) return Fail(s, "usage: info modules");
  if (s.debug.ModuleCount() == 0) return Fail(s, "No debug information loaded.");
  for (int m = 0; m < s.debug.ModuleCount(); ++m) {
    const DebugModule& module = s.debug.ModuleTable[size_t(m)];
    // The total counts module-level symbols, statics and the symbols of every procedure.
    size_t symbols = module.symbols.size() + module.statics.size();
    for (const DebugProcedure& procedure : module.procedures) symbols += procedure.symbols.size();
    *s.out << m << " " << module.name << " " << module.source_path << " "
           << Range(module.low, module.high) << " lines=" << module.LineCount()
           << " procs=" << module.procedures.size() << " symbols=" << symbols << "\n";
  }
  return true;
}

bool InfoProcs(CliSession& s, const std::vector<std::string>& args) {
  int m = 0;
  if (!ModuleArgument(s, args, m)) return false;
  const DebugModule& module = s.debug.ModuleTable[size_t(m)];
  // A procedure with an empty name is the module-level part and prints as "(module)".
  for (size_t p = 0; p < module.procedures.size(); ++p) {
    const DebugProcedure& procedure = module.procedures[p];
    *s.out << p << " " << (procedure.name.empty() ? "(module)" : procedure.name) << " "
           << Range(procedure.low, procedure.high) << " symbols=" << procedure.symbols.size()
           << "\n";
  }
  return true;
}

bool InfoSymbols(CliSession& s, const std::vector<std::string>& args) {
  int m = 0;
  if (!ModuleArgument(s, args, m)) return false;
  const DebugModule& module = s.debug.ModuleTable[size_t(m)];
  PrintSymbols(s, module.symbols, "");
  PrintSymbols(s, module.statics, "");
  for (const DebugProcedure& procedure : module.procedures) {
    // Procedures without symbols get no heading.
    if (procedure.symbols.empty()) continue;
    *s.out << (procedure.name.empty() ? "(module)" : procedure.name) << ":\n";
    PrintSymbols(s, procedure.symbols, "  ");
  }
  return true;
}

bool InfoLines(CliSession& s, const std::vector<std::string>& args) {
  int m = 0;
  if (!ModuleArgument(s, args, m)) return false;
  const DebugModule& module = s.debug.ModuleTable[size_t(m)];
  // line_numbers and line_addresses are parallel tables, read by the same index up to LineCount.
  for (int i = 0; i < module.LineCount(); ++i)
    *s.out << module.line_numbers[size_t(i)] << " " << Hex4(module.line_addresses[size_t(i)])
           << "\n";
  return true;
}

bool Dir(CliSession& s, const std::vector<std::string>& args) {
  if (args.size() > 1) return Fail(s, "usage: dir [PATH]");
  // The list lives in the session's debug information, so later source lookups search the added
  // directory.
  std::vector<std::string>& dirs = s.debug.search_places.user_dirs;
  if (args.empty()) {
    for (const std::string& dir : dirs) *s.out << dir << "\n";
    return true;
  }
  // Appended with no duplicate check; when a program is loaded (omf_path set), its source paths
  // are then resolved again.
  dirs.push_back(args[0]);
  // The loaded program's sources may be there: look again.
  if (!s.debug.omf_path.empty()) ResolveSourcePaths(s.debug, s.debug.omf_path);
  return true;
}

bool Addr(CliSession& s, const std::vector<std::string>& args) {
  if (args.size() != 1) return Fail(s, "usage: addr FUNCTION|FILE:LINE");
  // The last colon splits, so "C:\src\main.c:12" gives file "C:\src\main.c" and line "12"; with no
  // colon the whole word is a function name.
  const size_t colon = args[0].rfind(':');
  if (colon == std::string::npos) {
    if (s.debug.ModuleCount() == 0) return Fail(s, "No debug information loaded.");
    const long function = FunctionAddress(s.debug, args[0]);
    if (function < 0) return Fail(s, "no function " + args[0]);
    *s.out << "0x" << Hex4(function) << "\n";
    return true;
  }
  // A leading colon leaves no file name.
  if (colon == 0) return Fail(s, "usage: addr FUNCTION|FILE:LINE");
  const std::string file = args[0].substr(0, colon);
  long long line = 0;
  // The line number is checked before the debug information, so a bad number gives exit status 2
  // even when nothing is loaded.
  if (!ParseDecimal(args[0].substr(colon + 1), 1, 0x7FFFFFFF, line))
    return BadArgument(s, "not a line number 1..2147483647: " + args[0].substr(colon + 1));
  if (s.debug.ModuleCount() == 0) return Fail(s, "No debug information loaded.");
  const int module = ModuleOfName(s.debug, file);
  if (module < 0) return Fail(s, "no module has the source file " + file);
  // Lines are 1-based for the user and 0-based for AddressOfLine: "main.c:12" looks up index 11.
  const int address = AddressOfLine(s.debug, int(line) - 1, module);
  if (address < 0) return Fail(s, "no code for " + args[0]);
  *s.out << "0x" << Hex4(address) << "\n";
  return true;
}

bool Save(CliSession& s, const std::vector<std::string>& args) {
  if (args.size() != 2 || (args[0] != "hex" && args[0] != "bin"))
    return Fail(s, "usage: save hex|bin PATH");
  // With the external ROM on the target, what "Load Target Rom" read is saved too.
  const bool target_rom = s.emulator.extRomOnTarget != 0;
  // With a save length of zero, nothing is written and the command fails.
  if (SaveLength(s.image, target_rom) == 0) return Fail(s, "No program loaded.");
  // The first word picks the writer; both get the machine, the image and the same target_rom flag,
  // and the handler returns the writer's result.
  return args[0] == "hex" ? SaveHexFile(args[1], *s.machine, s.image, target_rom, s.reporter)
                          : SaveBinaryFile(args[1], *s.machine, s.image, target_rom, s.reporter);
}

// Two-word names are matched as a run of leading words, so "info procs 2" reaches InfoProcs with
// the single argument "2".
CommandRegistrar info_modules("info modules",
                              "info modules            list the modules of the loaded program",
                              InfoModules);
CommandRegistrar info_procs("info procs", "info procs N            the procedures of module N",
                            InfoProcs);
CommandRegistrar info_symbols("info symbols",
                              "info symbols N          the symbols of module N and its procedures",
                              InfoSymbols);
CommandRegistrar info_lines("info lines", "info lines N            the line table of module N",
                            InfoLines);
CommandRegistrar dir_command("dir", "dir [PATH]              add a source directory (or list them)",
                             Dir);
CommandRegistrar addr_command("addr", "addr FUNC|FILE:LINE     the code address of a function or a source line",
                              Addr);
CommandRegistrar save_command("save", "save hex|bin PATH       write code memory as Intel HEX or binary",
                              Save);

}  // namespace

}  // namespace tarx::cli
