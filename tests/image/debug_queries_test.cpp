// The address, line and symbol queries over hand-built tables, and the release of the tables.
#include <gtest/gtest.h>

#include <array>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "temp_dir.h"

namespace tarx {
namespace {

// line_numbers and line_addresses are parallel: entry i says that line i starts at address i.
DebugModule Module(int32_t low, int32_t high, std::vector<int32_t> lines,
                   std::vector<int32_t> addresses) {
  DebugModule module;
  module.low = low;
  module.high = high;
  module.line_numbers = std::move(lines);
  module.line_addresses = std::move(addresses);
  return module;
}

DebugProcedure Procedure(const std::string& name, int32_t low, int32_t high) {
  DebugProcedure procedure;
  procedure.name = name;
  procedure.low = low;
  procedure.high = high;
  return procedure;
}

// The keys must be sorted. A miss between keys, a miss past the end and a count of 0 all give -1.
TEST(HalvingSearch, FindsExactKeysOnly) {
  const std::vector<int32_t> a = {1, 3, 5, 7, 9, 11, 13, 15, 17};
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(HalvingSearch(a.data(), int(a.size()), a[i]), int(i));
  EXPECT_EQ(HalvingSearch(a.data(), int(a.size()), 4), -1);
  EXPECT_EQ(HalvingSearch(a.data(), int(a.size()), 18), -1);
  EXPECT_EQ(HalvingSearch(a.data(), 0, 1), -1);
}

// The table (10, 0x100), (12, 0x108), with and without the address index.
TEST(AddressQueries, ExactAndPreviousLines) {
  // Every answer is checked both with and without IndexLineTable, so the two lookup paths must
  // agree.
  for (bool indexed : {false, true}) {
    DebugInfo debug;
    debug.ModuleTable.push_back(Module(0x100, 0x10F, {10, 12}, {0x100, 0x108}));
    debug.ModuleTable[0].procedures.push_back(Procedure("F", 0x100, 0x10F));
    if (indexed) IndexLineTable(debug.ModuleTable[0]);
    const struct {
      int address;
      bool exact;
      int line, module, procedure;
    } cases[] = {{0x104, false, 10, 0, 0},
                 {0x108, true, 12, 0, 0},
                 {0x10A, false, -1, 0, 0},  // no entry beyond: no line
                 {0x0FF, false, -1, -1, -1},
                 {0x100, true, 10, 0, 0}};
    for (const auto& c : cases) {
      const SourcePosition p = FindSourcePosition(debug, c.address);
      EXPECT_EQ(p.exact, c.exact) << c.address << " indexed " << indexed;
      EXPECT_EQ(p.line, c.line) << c.address << " indexed " << indexed;
      EXPECT_EQ(p.module, c.module) << c.address;
      EXPECT_EQ(p.procedure, c.procedure) << c.address;
    }
    EXPECT_EQ(LineOfAddress(debug, 0x104, 0, true), -1);
    EXPECT_EQ(LineOfAddress(debug, 0x104, 0, false), 10);
    EXPECT_EQ(LineOfAddress(debug, 0x104, 1, false), -1);
    EXPECT_EQ(LineOfAddress(debug, 0x104, kNoModule, false), -1);
    EXPECT_EQ(AddressOfLine(debug, 11, 0), 0x108);  // editor line 11 is line 12
    EXPECT_EQ(AddressOfLine(debug, 10, 0), -1);
    EXPECT_EQ(AddressOfLine(debug, 11, 5), -1);
    // 0x110 is past procedure F's high of 0x10F, so it has no line there.
    const ProcedureLine in = LineInProcedure(debug, 0x108, 0, 0);
    EXPECT_TRUE(in.exact);
    EXPECT_EQ(in.line, 12);
    EXPECT_EQ(LineInProcedure(debug, 0x110, 0, 0).line, -1);
  }
}

// A compiler writes functions in source order: main (lines 49..) at 0x000E after KeyScan
// (lines 19..) at 0x034C. Addresses must still find their lines.
TEST(AddressQueries, TablesInSourceOrderAreLookedUpByAddress) {
  DebugInfo debug;
  debug.ModuleTable.push_back(
      Module(0x000B, 0x0400, {19, 21, 45, 49, 50, 53}, {0x34C, 0x352, 0x375, 0x00E, 0x011, 0x014}));
  IndexLineTable(debug.ModuleTable[0]);
  EXPECT_EQ(FindSourcePosition(debug, 0x011).line, 50);
  EXPECT_TRUE(FindSourcePosition(debug, 0x011).exact);
  EXPECT_EQ(FindSourcePosition(debug, 0x013).line, 50);
  EXPECT_EQ(FindSourcePosition(debug, 0x350).line, 19);
  EXPECT_EQ(FindSourcePosition(debug, 0x376).line, -1);  // beyond the last entry
  EXPECT_EQ(FindExactLine(debug, 0x00E).line, 49);
  EXPECT_EQ(AddressOfLine(debug, 48, 0), 0x00E);
}

TEST(AddressQueries, OverlappingModules) {
  DebugInfo debug;
  debug.ModuleTable.push_back(Module(0x000, 0x1FF, {1, 2}, {0x000, 0x100}));
  debug.ModuleTable.push_back(Module(0x080, 0x0FF, {7, 8}, {0x080, 0x090}));
  for (DebugModule& module : debug.ModuleTable) IndexLineTable(module);
  // FindSourcePosition always answers from the first module whose range holds the address.
  EXPECT_EQ(FindSourcePosition(debug, 0x090).module, 0);
  EXPECT_EQ(FindSourcePosition(debug, 0x090).line, 1);
  // FindExactLine passes over a module without an exact entry.
  const ExactLine exact = FindExactLine(debug, 0x090);
  EXPECT_TRUE(exact.found);
  EXPECT_EQ(exact.module, 1);
  EXPECT_EQ(exact.line, 8);
  EXPECT_FALSE(FindExactLine(debug, 0x091).found);
}

TEST(AddressQueries, ListingPseudoModules) {
  DebugInfo debug;
  debug.DisassemblyMap = {{0x0000, 1}, {0x0003, 2}, {0x0004, 3}, {0x0006, 4}, {0x0008, 5}};
  debug.MixedMap = {{0x0000, 3}, {0x0003, 7}};
  EXPECT_EQ(AddressOfLine(debug, 0, kDisassemblyModule), 0x0000);
  EXPECT_EQ(AddressOfLine(debug, 4, kDisassemblyModule), 0x0008);
  EXPECT_EQ(AddressOfLine(debug, 5, kDisassemblyModule), -1);
  EXPECT_EQ(LineOfAddress(debug, 0x0006, kDisassemblyModule, false), 4);
  EXPECT_EQ(LineOfAddress(debug, 0x0005, kDisassemblyModule, false), -1);  // exact only
  EXPECT_EQ(AddressOfLine(debug, 6, kMixedModule), 0x0003);
  EXPECT_EQ(AddressOfLine(debug, 5, kMixedModule), -1);  // a source line in the listing
  EXPECT_EQ(LineOfAddress(debug, 0x0003, kMixedModule, true), 7);
}

TEST(LineExtent, StepsOverOneLineInTheCurrentProcedure) {
  DebugInfo debug;
  debug.ModuleTable.push_back(Module(0x100, 0x13F, {5, 6, 7, 9}, {0x100, 0x104, 0x10A, 0x120}));
  debug.ModuleTable[0].procedures.push_back(Procedure("F", 0x100, 0x11F));
  debug.ModuleTable[0].procedures.push_back(Procedure("G", 0x120, 0x13F));
  EXPECT_FALSE(LineExtent(debug, 6).found);  // no current scope
  debug.CurrentModule = 0;
  debug.CurrentProcedure = 0;
  LineSpan span = LineExtent(debug, 6);
  EXPECT_TRUE(span.found);
  EXPECT_EQ(span.start, 0x104);
  EXPECT_EQ(span.end, 0x109);
  EXPECT_EQ(span.next, 0x10A);
  span = LineExtent(debug, 7);  // the next entry lies in another procedure
  EXPECT_TRUE(span.found);
  EXPECT_EQ(span.end, 0x11F);
  EXPECT_EQ(span.next, -1);
  EXPECT_FALSE(LineExtent(debug, 9).found);  // outside the current procedure
  EXPECT_FALSE(LineExtent(debug, 8).found);
}

// The name "shared" appears in module a as DATA, in procedure F as IDATA and in module b as CODE,
// so each lookup shows which scope wins. The ram array is the internal memory that the stack-base
// bytes are read from.
struct SymbolFixture {
  DebugInfo debug;
  std::array<uint8_t, 0x180> ram{};

  SymbolFixture() {
    DebugModule a = Module(0, 0xFF, {}, {});
    a.symbols = {{0, "shared", kDataClass, 0x30, 3}, {0, "?C_XBP", kDataClass, 0x09, 0}};
    DebugProcedure f = Procedure("F", 0, 0x7F);
    f.symbols = {{0, "shared", kIdataClass, 0x90, 4}, {0, "xl", kXdataStackClass, 2, 3},
                 {0, "pl", kPdataStackClass, 1, 3}, {0, "il", kIdataStackClass, 3, 3}};
    a.procedures.push_back(f);
    DebugModule b = Module(0x100, 0x1FF, {}, {});
    b.symbols = {{0, "only_b", kXdataClass, 0x4000, 5}, {0, "shared", kCodeClass, 0x200, 6}};
    debug.ModuleTable = {a, b};
  }
};

// The third argument false means no program is running: only the global-only search finds
// "shared", at module a's DATA address 0x30.
TEST(FindSymbol, ScopeOrderAndReentrantStacks) {
  SymbolFixture f;
  SymbolLookup hit;
  // Not started: only the global search answers.
  EXPECT_FALSE(FindSymbol(f.debug, f.ram.data(), false, "shared", false, hit));
  EXPECT_TRUE(FindSymbol(f.debug, f.ram.data(), false, "shared", true, hit));
  EXPECT_EQ(hit.address, 0x30);

  f.debug.CurrentModule = 0;
  f.debug.CurrentProcedure = 0;
  // With module 0 and procedure 0 current, the procedure's IDATA "shared" wins over the module's
  // DATA one.
  ASSERT_TRUE(FindSymbol(f.debug, f.ram.data(), true, "shared", false, hit));
  EXPECT_EQ(hit.memory_class, kIdataClass);
  EXPECT_EQ(hit.scope, kProcedureScope);
  EXPECT_EQ(hit.procedure, 0);
  ASSERT_TRUE(FindSymbol(f.debug, f.ram.data(), true, "only_b", false, hit));
  EXPECT_EQ(hit.module, 1);
  EXPECT_EQ(hit.scope, kModuleScope);
  EXPECT_FALSE(FindSymbol(f.debug, f.ram.data(), true, "Shared", false, hit));  // case matters
  // Global only: DATA at 0x00..0x7F.
  EXPECT_FALSE(FindSymbol(f.debug, f.ram.data(), true, "only_b", true, hit));

  // ?C_XBP at DATA 0x09 holding 0x7FF0: an XDATA-stack local at offset 2 is at 0x7FF2.
  LocateReentrantStacks(f.debug);
  EXPECT_EQ(f.debug.XbpLocation, 0x09);
  f.ram[0x09] = 0x7F;
  f.ram[0x0A] = 0xF0;
  ASSERT_TRUE(FindSymbol(f.debug, f.ram.data(), true, "xl", false, hit));
  EXPECT_EQ(hit.memory_class, kXdataClass);
  EXPECT_EQ(hit.address, 0x7FF2);
  // 0xFF11 is 0xFF00, plus the 0x10 held at DATA 0x08, plus pl's offset 1.
  f.ram[0x08] = 0x10;
  ASSERT_TRUE(FindSymbol(f.debug, f.ram.data(), true, "pl", false, hit));
  EXPECT_EQ(hit.memory_class, kXdataClass);
  EXPECT_EQ(hit.address, 0xFF11);
  // The byte at 0x0A, written above as the low half of the XDATA base, is also the IDATA base, so
  // il resolves to 0xF3.
  ASSERT_TRUE(FindSymbol(f.debug, f.ram.data(), true, "il", false, hit));
  EXPECT_EQ(hit.memory_class, kIdataClass);
  EXPECT_EQ(hit.address, 0xF0 + 3);  // IbpLocation 0x0A holds 0xF0

  // Only a module current: its symbols are searched before the others.
  f.debug.CurrentProcedure = -1;
  f.debug.CurrentModule = 1;
  // Module 1's CODE "shared" is found before module 0's DATA one.
  ASSERT_TRUE(FindSymbol(f.debug, f.ram.data(), true, "shared", false, hit));
  EXPECT_EQ(hit.memory_class, kCodeClass);
  EXPECT_EQ(hit.module, 1);
}

// Releasing with no modules loaded still zeroes CodeSize and runs the breakpoint hook, but not the
// modules-changed hook.
TEST(ReleaseDebugInfo, ClearsEverythingAndRunsTheHooks) {
  DebugInfo debug;
  ProgramImage image;
  image.CodeSize = 0x400;
  int removals = 0, lookups = 0;
  debug.on_release_breakpoints = [&] { ++removals; };
  debug.on_modules_changed = [&] { ++lookups; };
  debug.XbpLocation = 0x20;
  ReleaseDebugInfo(debug, image);  // nothing loaded: breakpoints go, views are not told
  EXPECT_EQ(image.CodeSize, 0);
  EXPECT_EQ(removals, 1);
  EXPECT_EQ(lookups, 0);
  debug.ModuleTable.push_back(Module(0, 1, {1}, {0}));
  debug.ModuleTable[0].source_path = "/src/Main.c";
  // Source files match without regard to case: "/SRC/main.C" finds "/src/Main.c".
  EXPECT_EQ(ModuleOfSourceFile(debug, "/SRC/main.C"), 0);
  ReleaseDebugInfo(debug, image);
  EXPECT_EQ(debug.ModuleCount(), 0);
  EXPECT_EQ(removals, 2);
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(ModuleOfSourceFile(debug, "/src/Main.c"), -1);
  EXPECT_EQ(debug.XbpLocation, 0x20);  // survives
}

// Write times are in units where 1000000000 is one second. A load time lower than the file's time
// counts as a change, and a file missing at load that is still missing, recorded as 0, does not.
TEST(SourcesChangedSinceLoad, ComparesWriteTimes) {
  test::TempDir dir;
  DebugInfo debug;
  debug.ModuleTable.push_back(Module(0, 1, {}, {}));
  debug.ModuleTable[0].source_path = dir.Write("main.c", "int x;\n");
  debug.ModuleTable[0].source_time = FileWriteTime(debug.ModuleTable[0].source_path);
  EXPECT_NE(debug.ModuleTable[0].source_time, 0);
  EXPECT_FALSE(SourcesChangedSinceLoad(debug));
  debug.ModuleTable[0].source_time -= 1000000000;  // as if written a second later
  EXPECT_TRUE(SourcesChangedSinceLoad(debug));
  debug.ModuleTable[0].source_path = dir / "gone.c";
  debug.ModuleTable[0].source_time = 0;  // missing at load, still missing
  EXPECT_FALSE(SourcesChangedSinceLoad(debug));
}

}  // namespace
}  // namespace tarx
