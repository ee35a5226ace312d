// The OMF-51 reader on hand-built modules: validation, modules, procedures, symbols, types, line
// tables, content, and damaged input that must never be read outside its data.
#include <gtest/gtest.h>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/omf_reader.h"
#include "omf_builder.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"
#include "temp_dir.h"

namespace tarx {
namespace {

using test::OmfBuilder;
using Bytes = OmfBuilder::Bytes;

// Writes the built file into the temporary directory and loads it from there; result keeps the
// load's return value for tests that ignore what Run returns.
struct Load {
  MachineState machine;
  ProgramImage image;
  DebugInfo debug;
  RecordingReporter reporter;
  test::TempDir dir;
  int result = 0;

  // Every call writes to the same name unless told otherwise, so a second Run overwrites the first
  // file.
  int Run(const OmfBuilder& omf, const std::string& name = "prog.omf") {
    omf.Write(dir / name);
    result = LoadOmfFile(dir / name, machine, image, debug, reporter);
    return result;
  }
};

// Header plus one module with a source name and three content bytes at address 0, but no end
// record, so callers can add End() or leave it out.
OmfBuilder OneModule() {
  OmfBuilder omf;
  omf.Header().BeginModule("MAIN").SourceName("MAIN.C").Content(0, {1, 2, 3});
  return omf;
}

// Each case gives the module count CountOmfModules must return for its bytes, 0 meaning invalid.
TEST(CountOmfModules, ValidationTable) {
  const struct {
    const char* name;
    Bytes bytes;
    int count;
  } cases[] = {
      {"good", OneModule().End().bytes, 1},
      {"bad header checksum",
       OmfBuilder().Header(1).BeginModule("M").SourceName("M.C").End().bytes, 0},
      {"bad end checksum", OneModule().End(1).bytes, 0},
      {"no end record: judged by the header", OneModule().bytes, 1},
      {"no header", OmfBuilder().BeginModule("M").End().bytes, 0},
      {"bad source-name checksum",
       OmfBuilder().Header().BeginModule("M").Record(0x24, {0, 0, 0, 1, 'M'}, 3).End().bytes, 0},
      {"scopes counted without source names",
       OmfBuilder().Header().BeginModule("A").BeginModule("B").End().bytes, 2},
      {"bad counted scope checksum",
       OmfBuilder().Header().Record(0x10, {0, 1, 'A'}, 1).End().bytes, 0},
      {"vendor records before the header are skipped",
       OmfBuilder().Record(0x70, {1, 2, 3}).Header().BeginModule("A").End().bytes, 1},
      // Tools leave padding after the end record: it is no record, and no damage.
      {"a record running past the end after the end record", [] {
         // Four bytes claiming a 0x40-byte record run past the end of the data, but they come
         // after the end record, so the count stays 1.
         Bytes b = OneModule().End().bytes;
         b.insert(b.end(), {0x06, 0x40, 0x00, 0x00});
         return b;
       }(), 1},
      {"a lone byte after the end record", [] {
         Bytes b = OneModule().End().bytes;
         b.push_back(0x06);
         return b;
       }(), 1},
      {"zeros after the end record", [] {
         Bytes b = OneModule().End().bytes;
         b.insert(b.end(), 64, 0x00);
         return b;
       }(), 1},
      {"record runs past the end of the file before the end record", [] {
         Bytes b = OneModule().bytes;
         // The same overrunning record placed before any end record makes the file invalid.
         b.insert(b.end(), {0x06, 0x40, 0x00, 0x00});
         return b;
       }(), 0},
      {"empty", {}, 0},
      {"HEX text", Bytes{':', '0', '0', '0', '0', '0', '0', '0', '1', 'F', 'F'}, 0},
  };
  // The case name is printed with any mismatch.
  for (const auto& c : cases) EXPECT_EQ(CountOmfModules(c.bytes), c.count) << c.name;
}

// A bad header checksum loads nothing and gives 0, a missing file gives -1, and neither sends a
// message to the reporter.
TEST(LoadOmfFile, RejectsABadHeaderChecksumAndAMissingFile) {
  Load l;
  OmfBuilder omf = OmfBuilder().Header(1).BeginModule("M").SourceName("M.C").Content(0, {1});
  EXPECT_EQ(l.Run(omf.End()), 0);
  EXPECT_EQ(l.debug.ModuleCount(), 0);
  EXPECT_EQ(LoadOmfFile(l.dir / "missing", l.machine, l.image, l.debug, l.reporter), -1);
  EXPECT_TRUE(l.reporter.messages.empty());
}

TEST(LoadOmfFile, ModulesWithoutSourceNamesGetPlaceholderProcedures) {
  Load l;
  OmfBuilder omf;
  omf.Header()
      .BeginModule("FIRST")
      .Content(0x10, {1, 2, 3, 4})
      .Lines({{0x10, 1}, {0x12, 2}})
      .EndModule()
      .BeginModule("SECOND")
      .Content(0x20, {5, 6})
      .EndModule()
      .End();
  // The result is one past the highest loaded address: SECOND fills 0x20 and 0x21, so 0x22.
  EXPECT_EQ(l.Run(omf), 0x22);
  ASSERT_EQ(l.debug.ModuleCount(), 2);
  const DebugModule& first = l.debug.ModuleTable[0];
  EXPECT_EQ(first.name, "FIRST");
  EXPECT_FALSE(first.has_source_name);
  EXPECT_EQ(first.low, 0x10);
  // high is inclusive: four bytes from 0x10 end at 0x13.
  EXPECT_EQ(first.high, 0x13);
  ASSERT_EQ(first.procedures.size(), 1u);
  // Without a source name the module gets one unnamed procedure that spans its code range.
  EXPECT_EQ(first.procedures[0].name, "");
  EXPECT_EQ(first.procedures[0].low, 0x10);
  EXPECT_EQ(first.procedures[0].high, 0x13);
  EXPECT_EQ(first.line_numbers, (std::vector<int32_t>{1, 2}));  // no .plm: numbers stay
  EXPECT_EQ(l.debug.ModuleTable[1].name, "SECOND");
  EXPECT_EQ(l.debug.ModuleTable[1].low, 0x20);
  EXPECT_EQ(l.debug.ModuleTable[1].high, 0x21);
  // The PL/M sources FIRST.plm and SECOND.plm are not there.
  EXPECT_EQ(l.reporter.messages, (std::vector<std::string>{"Can't load all debug messages.",
                                                           "Can't load all debug messages."}));
  // The expected source is a .plm file named after the module in the loaded file's directory.
  EXPECT_EQ(l.debug.ModuleTable[0].source_path, l.dir / "FIRST.plm");
}

TEST(LoadOmfFile, ScansThatRunToTheEndOfTheFileSeeLaterModules) {
  Load l;
  OmfBuilder omf;
  omf.Header()
      .BeginModule("A")
      .SourceName("A.C")
      .Symbols(0x22, 1, {OmfBuilder::Symbol(2, 0x30, {7}, "a_public")})
      .BeginProcedure("FA")
      .Symbols(0x22, 0, {OmfBuilder::Symbol(2, 0x08, {3}, "fa_local")})
      .Content(0x100, {0, 0, 0, 0})
      .Lines({{0x100, 5}, {0x102, 6}})
      .EndProcedure()
      .EndModule()
      .BeginModule("B")
      .SourceName("B.C")
      .Symbols(0x22, 1, {OmfBuilder::Symbol(1, 0x4000, {5}, "b_public")})
      .BeginProcedure("FB")
      .Content(0x200, {0, 0})
      .Lines({{0x200, 9}})
      .EndProcedure()
      .EndModule()
      .End();
  // Four bytes at 0x100 and two at 0x200; the highest loaded address is 0x201, so 0x202.
  EXPECT_EQ(l.Run(omf), 0x202);
  ASSERT_EQ(l.debug.ModuleCount(), 2);
  const DebugModule& a = l.debug.ModuleTable[0];
  const DebugModule& b = l.debug.ModuleTable[1];
  // With a source-name record, the source name replaces the module name.
  EXPECT_EQ(a.name, "A.C");
  ASSERT_EQ(a.procedures.size(), 2u);  // FA and, from the later module, FB
  EXPECT_EQ(a.procedures[1].name, "FB");
  EXPECT_EQ(b.procedures.size(), 1u);
  // The earlier module's symbol scan also runs on into B, so it picks up b_public as well.
  ASSERT_EQ(a.symbols.size(), 2u);  // a_public and b_public
  EXPECT_EQ(a.symbols[1].name, "b_public");
  EXPECT_EQ(b.symbols.size(), 1u);
  // Procedure locals, and the procedure's range, stop at its end.
  ASSERT_EQ(a.procedures[0].symbols.size(), 1u);
  EXPECT_EQ(a.procedures[0].symbols[0].name, "fa_local");
  EXPECT_EQ(a.procedures[0].low, 0x100);
  EXPECT_EQ(a.procedures[0].high, 0x103);
  // Line tables and code ranges stop at the next module.
  EXPECT_EQ(a.line_numbers, (std::vector<int32_t>{5, 6}));
  // Unlike the symbol scans, the code range does not take in B's content at 0x200.
  EXPECT_EQ(a.high, 0x103);
  EXPECT_EQ(b.line_numbers, (std::vector<int32_t>{9}));
  EXPECT_EQ(b.low, 0x200);
}

TEST(LoadOmfFile, TypeIndicesAreRebasedPerTable) {
  Load l;
  // Two components (a pointer to type 32, a type name), then two pairs of records.
  const Bytes types = {0x21, 0x20, 0x24, 0x00, 0x02, 'S', 'T'};
  OmfBuilder omf;
  omf.Header()
      .BeginModule("M")
      .SourceName("M.C")
      .Record(0x20, types)
      .Symbols(0x22, 1, {OmfBuilder::Symbol(2, 0x30, {31, 0x01, 0x02}, "wide"),
                         OmfBuilder::Symbol(2, 0x31, {32}, "first"),
                         OmfBuilder::Symbol(2, 0x32, {3}, "basic")})
      .Record(0x20, types)
      .Symbols(0x22, 1, {OmfBuilder::Symbol(2, 0x33, {32}, "second")})
      .Record(0x20, types)  // followed by a plain debug-items record: contributes nothing
      .Symbols(0x12, 1, {OmfBuilder::Symbol(2, 0x34, {33}, "plain")})
      .Content(0, {0})
      .End();
  ASSERT_EQ(l.Run(omf), 1);
  const DebugModule& m = l.debug.ModuleTable[0];
  ASSERT_EQ(m.symbols.size(), 5u);
  // A first type byte of 31 makes the next two bytes a wide index, high byte first: 0x01, 0x02
  // gives 0x0102, which is not rebased.
  EXPECT_EQ(m.symbols[0].type_index, 0x0102);
  // Indices are relative to the base of their own type table, which is 0 for the first record.
  EXPECT_EQ(m.symbols[1].type_index, 32);
  // Index 3 is below 32 and stays as given.
  EXPECT_EQ(m.symbols[2].type_index, 3);
  // 32 plus the base 2 left by the first record's two components gives 34.
  EXPECT_EQ(m.symbols[3].type_index, 34);  // the second record's first component
  EXPECT_EQ(m.symbols[4].type_index, 37);  // 33 on the base of two records, none from the third
  // Two components from each of the first two type records; the third record's components are not
  // kept.
  ASSERT_EQ(m.types.size(), 4u);
  EXPECT_EQ(m.types[0].tag, kPointerTag);
  EXPECT_EQ(m.types[0].payload, (Bytes{0x20}));
  EXPECT_EQ(m.types[1].payload, (Bytes{0x00, 0x02, 'S', 'T'}));
  // index_base is the number of components in the type records before this one.
  EXPECT_EQ(m.types[0].index_base, 0);
  EXPECT_EQ(m.types[2].index_base, 2);
}

TEST(LoadOmfFile, TypeComponentPayloadLengths) {
  Load l;
  const Bytes types = {
      0x20, 0x02, 0x00, 0x00, 0x00, 0x03, 0x01, 'a', 0x02, 0x00, 31, 0x00, 0x40, 0x01, 'b',
      0x22, 0x02, 0x04, 0x00, 0x03, 0x00, 0x21,  // array [4][3] of type 0x21
      0x23, 0x01, 0x02,                          // pair
      0x25, 0x05, 0x00, 0x20, 0x21,              // structure
      0x26, 1, 2, 3,                             // three-byte
      0x27, 0x05, 0xAA, 0xBB,                    // index and word
      0x28, 1, 2, 3, 4, 5, 6, 7, 31, 0x00, 0x22,  // spaced pointer, wide target
      0x30,                                      // no payload
  };
  OmfBuilder omf;
  omf.Header()
      .BeginModule("M")
      .SourceName("M.C")
      .Record(0x20, types)
      .Symbols(0x22, 1, {OmfBuilder::Symbol(2, 0x30, {32}, "s")})
      .Content(0, {0})
      .End();
  ASSERT_EQ(l.Run(omf), 1);
  const auto& t = l.debug.ModuleTable[0].types;
  ASSERT_EQ(t.size(), 8u);
  // Expected payload size of each of the eight components, in the order of the bytes above.
  const size_t lengths[] = {14, 6, 2, 4, 3, 3, 10, 0};
  for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].payload.size(), lengths[i]) << i;
}

// Neighbouring items with the same address collapse into one entry that keeps the later line, even
// across records and into an extended one.
TEST(LoadOmfFile, LineRunsKeepTheirLastLine) {
  Load l;
  OmfBuilder omf;
  omf.Header()
      .BeginModule("M")
      .SourceName("M.C")
      .Lines({{0x100, 10}, {0x100, 11}, {0x105, 12}})
      .Lines({{0x105, 13}, {0x100, 14}}, true)
      .Content(0x100, {0, 0, 0, 0, 0, 0})
      .End();
  // Six bytes from 0x100 end at 0x105, so 0x106.
  ASSERT_EQ(l.Run(omf), 0x106);
  const DebugModule& m = l.debug.ModuleTable[0];
  // 10 and 11 at 0x100 give 11; 12 and then 13 at 0x105 give 13; the later 0x100 is not next to
  // the first run and stays as 14.
  EXPECT_EQ(m.line_numbers, (std::vector<int32_t>{11, 13, 14}));
  EXPECT_EQ(m.line_addresses, (std::vector<int32_t>{0x100, 0x105, 0x100}));
}

TEST(LoadOmfFile, ContentBeyondTheCodeSpaceIsDropped) {
  Load l;
  Bytes data(32);
  for (int i = 0; i < 32; ++i) data[size_t(i)] = uint8_t(0x80 + i);
  OmfBuilder omf;
  omf.Header().BeginModule("M").SourceName("M.C").Content(0xFFF0, data).End();
  // Of 32 bytes from 0xFFF0 only 16 fit in code memory, ending at 0xFFFF with 0x80 + 15 = 0x8F,
  // and the result is capped at 0x10000.
  EXPECT_EQ(l.Run(omf), 0x10000);
  EXPECT_EQ(l.machine.CodeMemory[0xFFFF], 0x8F);
  EXPECT_EQ(l.machine.CodeMemory[0x0000], 0x00);  // nothing wrapped round
}

TEST(LoadOmfFile, AModuleWithoutContentLoadsItsDebugInformationButGivesZero) {
  Load l;
  OmfBuilder omf;
  omf.Header().BeginModule("M").SourceName("M.C").Lines({{0, 1}}).End();
  // Debug data is kept but nothing is loaded, so the result is 0 and low and high stay -1.
  EXPECT_EQ(l.Run(omf), 0);
  ASSERT_EQ(l.debug.ModuleCount(), 1);
  EXPECT_EQ(l.debug.ModuleTable[0].low, -1);
  EXPECT_EQ(l.debug.ModuleTable[0].high, -1);
}

// Mend: items and names that claim more bytes than their record holds are dropped or cut.
TEST(LoadOmfFile, ItemsRunningPastTheirRecordAreDropped) {
  Load l;
  // The name length byte sits at index 5: zero, class, two offset bytes, one type byte.
  Bytes overlong = OmfBuilder::Symbol(2, 0x40, {3}, "cut");
  overlong[5] = 200;  // the name claims 200 characters
  OmfBuilder omf;
  omf.Header()
      .Record(0x10, {0, 40, 'M', 'O'})  // module name claims 40 characters
      .SourceName("M.C")
      .Symbols(0x22, 1, {OmfBuilder::Symbol(2, 0x30, {3}, "kept"), overlong})
      .Symbols(0x22, 1, {{0, 2, 0x31, 0x00, 31, 0x01}})  // wide type index cut off
      .Record(0x20, {0x21, 0x03, 0x22, 0x05, 0x00})       // array claims 5 bounds
      .Symbols(0x22, 1, {OmfBuilder::Symbol(2, 0x31, {3}, "after")})
      .Lines({{0x10, 1}})
      .Record(0x12, {3, 0, 0x20})  // a line item cut short
      .Record(0x06, {0})           // content record without its offset
      .Content(0x10, {1})
      .End();
  // The 0x06 record with only one content byte is skipped; the real content record puts one byte
  // at 0x10, so the result is 0x11.
  EXPECT_EQ(l.Run(omf), 0x11);
  const DebugModule& m = l.debug.ModuleTable[0];
  // The overlong symbol and the item whose wide type index is cut off are both dropped, and so is
  // the whole overrunning name record; only kept and after remain.
  ASSERT_EQ(m.symbols.size(), 2u);
  EXPECT_EQ(m.symbols[0].name, "kept");
  EXPECT_EQ(m.symbols[1].name, "after");
  // The dropped items and types do not shift the index of a later symbol.
  EXPECT_EQ(m.symbols[1].type_index, 3);
  ASSERT_EQ(m.types.size(), 1u);  // the pointer; the array ran past the record
  EXPECT_EQ(m.types[0].tag, kPointerTag);
  // The item cut short after its offset adds no line.
  EXPECT_EQ(m.line_numbers, (std::vector<int32_t>{1}));
}

TEST(LoadOmfFile, ATruncatedFileIsDamaged) {
  Load l;
  Bytes bytes = OneModule().End().bytes;
  // Cutting the last three bytes breaks the end record, so nothing loads and no module is kept.
  bytes.resize(bytes.size() - 3);
  l.Run(OmfBuilder().Raw(bytes));
  EXPECT_EQ(l.result, 0);
  EXPECT_EQ(l.debug.ModuleCount(), 0);
}

TEST(LoadOmfFile, ReentrantStackPointersComeFromPublicDataSymbols) {
  Load l;
  l.debug.PbpLocation = 0x33;  // survives when the module has no ?C_PBP
  OmfBuilder omf;
  omf.Header()
      .BeginModule("M")
      .SourceName("M.C")
      .Symbols(0x22, 1, {OmfBuilder::Symbol(2, 0x20, {0}, "?C_XBP"),
                         OmfBuilder::Symbol(1, 0x21, {0}, "?C_IBP"),  // XDATA: not taken
                         OmfBuilder::Symbol(2, 0x90, {0}, "?C_PBP")})  // above 0x7F
      .Content(0, {0})
      .End();
  l.Run(omf);
  // ?C_XBP is a public symbol of class 2 at 0x20 and is taken as is.
  EXPECT_EQ(l.debug.XbpLocation, 0x20);
  EXPECT_EQ(l.debug.IbpLocation, 0x0A);
  // ?C_PBP at 0x90 lies above 0x7F and is not taken, so the value set before the load stays.
  EXPECT_EQ(l.debug.PbpLocation, 0x33);
}

}  // namespace
}  // namespace tarx
