// The terminal debugger's listing commands: listing (writes "disassam.txt" and "mixdisas.txt"
// into ProgramDirectory) and disasm ADDR [N] (N instructions in the listings' column layout).
#include <cstdlib>
#include <string>

#include "dialoglib/disassembler.h"
#include "dialoglib/fennix_exports.h"
#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/disassembly_listing.h"
#include "image/listing_lines.h"
#include "project/program_directory.h"
#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"

namespace tarx::cli {

namespace {

bool Fail(CliSession& s, const std::string& message) {
  *s.err << message << "\n";
  return false;
}

bool Listing(CliSession& s, const std::vector<std::string>& args) {
  if (!args.empty()) return Fail(s, "usage: listing");
  // Nothing is written when no code is loaded.
  if (s.image.CodeSize <= 0) return Fail(s, "No program loaded: no listing written.");
  // A directory set by the project commands wins; otherwise the listings go to the running
  // program's directory.
  const std::string directory = s.program_directory.empty()
                                    ? ProgramDirectory::ForRunningProgram().path()
                                    : s.program_directory;
  // Disassembly first, then mixed, as after a load.
  const bool disassembly = WriteDisassemblyListing(*s.machine, s.image, s.emulator.extRomOnTarget,
                                                   s.debug, directory, s.reporter);
  // Both listings are attempted even when the first fails; a path is printed only for a listing
  // that was written, and the command succeeds only when both were.
  const bool mixed = WriteMixedListing(*s.machine, s.image, s.debug, directory, s.reporter);
  if (disassembly) *s.out << directory << "/" << kDisassemblyListingFile << "\n";
  if (mixed) *s.out << directory << "/" << kMixedListingFile << "\n";
  return disassembly && mixed;
}

bool Disasm(CliSession& s, const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return Fail(s, "usage: disasm ADDR [N]");
  long address = 0;
  if (!ParseAddressArgument(s, args[0], address)) return false;
  // The count when N is omitted.
  long count = 16;
  if (args.size() == 2) {
    long long number = 0;
    if (!ParseDecimal(args[1], 1, 0x10000, number))
      return BadArgument(s, "bad count '" + args[1] + "' (1..65536)");
    count = long(number);
  }
  // A plain linear walk from ADDR, to the end of the code space at most.
  const std::vector<uint8_t> code = ListingCode(*s.machine, 0x10000);
  // Output is gathered in one string and written at once.
  std::string text;
  char instruction[kDisassemblyTextSize];
  // DllDisAssemble51Code moves the cursor past each instruction, so cursor - start is that
  // instruction's byte count for the bytes column.
  int32_t cursor = int32_t(address);
  // The walk ends after count instructions or when the cursor reaches 0x10000, so "disasm FFF0
  // 100" prints only the instructions that start below the end of code memory.
  for (long i = 0; i < count && cursor < 0x10000; ++i) {
    const int32_t start = cursor;
    DllDisAssemble51Code(code.data(), &cursor, instruction);
    AppendListingLine(text, start, code.data() + start, cursor - start, instruction);
    text += '\n';
  }
  *s.out << text;
  return true;
}

}  // namespace

CommandRegistrar listing_command(
    "listing", "listing                 write disassam.txt and mixdisas.txt, print their paths",
    Listing);
CommandRegistrar disasm_command(
    "disasm", "disasm ADDR [N]         disassemble N instructions (16) from ADDR", Disasm);

}  // namespace tarx::cli
