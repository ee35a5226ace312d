// Any bytes as an OMF-51 file: the reader and every query over what it built must stay inside
// their data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/line_table_fixes.h"
#include "image/omf_reader.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarx;
  static MachineState machine;
  ProgramImage image;
  DebugInfo debug;
  RecordingReporter reporter;
  const std::vector<uint8_t> bytes(data, data + size);
  // A directory that does not exist: no source file is ever found.
  LoadOmfImage(bytes, "/nonexistent-tarx-fuzz/prog.omf", machine, image, debug, reporter);
  CountOmfModules(bytes);

  for (int address : {0, 1, 0x100, 0x7FFF, 0xFFFF, int(size)}) {
    FindSourcePosition(debug, address);
    FindExactLine(debug, address);
    for (int m = -3; m < debug.ModuleCount(); ++m) {
      LineOfAddress(debug, address, m, false);
      AddressOfLine(debug, address & 0xFF, m);
      for (int p = 0; m >= 0 && p < int(debug.ModuleTable[size_t(m)].procedures.size()); ++p)
        LineInProcedure(debug, address, m, p);
    }
  }
  for (int m = 0; m < debug.ModuleCount(); ++m) {
    debug.CurrentModule = m;
    debug.CurrentProcedure = 0;
    for (int line : debug.ModuleTable[size_t(m)].line_numbers) LineExtent(debug, line);
    // A module's table views the publics of every module after it: looking up each name of
    // each table is cubic in a real program's symbols, so a few names per module stand for all.
    int asked = 0;
    for (const DebugSymbol& symbol : debug.ModuleTable[size_t(m)].symbols) {
      if (++asked > 16) break;
      SymbolLookup lookup;
      FindSymbol(debug, machine.InternalMemory.data(), true, symbol.name, false, lookup);
    }
    SymbolLookup missing;
    FindSymbol(debug, machine.InternalMemory.data(), true, "no_such_symbol", false, missing);
  }
  // The same bytes as an assembler listing.
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (debug.ModuleCount() > 0) {
    DebugModule& module = debug.ModuleTable[0];
    ApplyListingGaps(ListingGaps(text), module.line_numbers, module.line_addresses);
  }
  ReleaseDebugInfo(debug, image);
  return 0;
}
