// Values as the OMF-51 tool chain's compiler lays them out, through tarx-cli on a small module
// made here: floats most significant byte first, tables and strings in CODE, generic pointers
// (tag, high, low) with each tag, memory-specific pointers, a generic pointer held in R1..R3,
// file-scope statics, character forms, and padding after the module's end record. The program
// itself stores every value before it stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/image/omf_builder.h"
#include "tests/image/temp_dir.h"
#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"
#include "tools/cli/load_program.h"

namespace tarx {
namespace {

using Bytes = test::OmfBuilder::Bytes;

constexpr int kFunc = 0x0300;  // FUNC in module OTHER: NOP, RET
constexpr int kTable = 0x0200;  // tab: 10 20 30 41
constexpr int kMessage = 0x0210;  // msg: "Hello\0"

// 8051 code that stores the bytes: MOV direct,#n for internal RAM, MOV DPTR/MOV A/MOVX for
// XDATA.
struct CodeWriter {
  Bytes code;
  void Data(int address, const Bytes& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
      code.insert(code.end(), {0x75, uint8_t(address + int(i)), bytes[i]});
  }
  void Xdata(int address, const Bytes& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      const int at = address + int(i);
      code.insert(code.end(), {0x90, uint8_t(at >> 8), uint8_t(at), 0x74, bytes[i], 0xF0});
    }
  }
};

std::string Hex(int address) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", address);
  return text;
}

Bytes Sym(uint8_t memory_class, int offset, uint8_t type, const std::string& name) {
  return test::OmfBuilder::Symbol(memory_class, offset, {type}, name);
}

class CLayout : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::ostringstream out, err;
  cli::CliSession s{out, err};
  int end_of_main = 0;

  void SetUp() override {
    CodeWriter main;
    main.Data(0x30, {0x3F, 0x80, 0x00, 0x00});  // f_one = 1.0
    main.Data(0x34, {0xBE, 0x00, 0x00, 0x00});  // f_neg = -0.125
    main.Data(0x40, {0x00, 0x00, 0x70});        // p_data -> IDATA 70
    main.Data(0x43, {0x01, 0x01, 0x23});        // p_xdata -> XDATA 0123
    main.Data(0x46, {0xFE, 0x00, 0x80});        // p_pdata -> XDATA page P2, 80
    main.Data(0x49, {0xFF, 0x02, 0x10});        // p_code -> CODE 0210
    main.Data(0x4C, {0x55, 0x00, 0x10});        // p_bad: no such tag
    main.Data(0x50, {0x01, 0x24});              // xs (xdata *) -> 0124
    main.Data(0x52, {0x70});                    // ds (data *) -> 70
    main.Data(0x53, {0x02, 0x12});              // cs (code *) -> 0212
    main.Data(0x58, {0x00, 0x1B, 0x09, 0x7F});  // nul, esc, tabc, del
    main.Data(0x5C, {0x12, 0x34});              // static counter
    main.Data(0x60, {0x00, 0x07});              // OTHER's public shared
    main.Data(0x62, {0x00, 0x09});              // MAIN's static shared
    main.Data(0x70, {'d'});
    main.Data(0xA0, {0x02});                    // P2: the PDATA page
    main.Xdata(0x0100, {0xFF, 0x02, 0x12});     // px, held in XDATA -> CODE 0212
    main.Xdata(0x0123, {'?', 'x'});
    main.Xdata(0x0280, {'p'});
    main.code.insert(main.code.end(), {0x79, 0x10, 0x7A, 0x02, 0x7B, 0xFF});  // R3:R2:R1 -> msg
    main.code.insert(main.code.end(), {0x12, uint8_t(kFunc >> 8), uint8_t(kFunc)});  // LCALL FUNC
    end_of_main = int(main.code.size());
    main.code.insert(main.code.end(), {0x80, 0xFE});  // SJMP $

    test::OmfBuilder omf;
    omf.Header().BeginModule("MAIN").SourceName("MAIN.C");
    // Components 32..: generic char *, uchar[4], xdata uchar *, data uchar *, code uchar *,
    // char[6].
    omf.Record(0x20, {0x28, 1, 3, 0, 1, 0, 0, 0, 2,  //
                      0x22, 1, 4, 0, 3,              //
                      0x28, 2, 2, 2, 1, 0, 0, 0, 3,  //
                      0x28, 2, 1, 4, 1, 0, 0, 0, 3,  //
                      0x28, 2, 2, 5, 1, 0, 0, 0, 3,  //
                      0x22, 1, 6, 0, 2});
    omf.Symbols(0x22, 1,
                {Sym(2, 0x30, 12, "f_one"), Sym(2, 0x34, 12, "f_neg"), Sym(0, kTable, 33, "tab"),
                 Sym(0, kMessage, 37, "msg"), Sym(2, 0x40, 32, "p_data"),
                 Sym(2, 0x43, 32, "p_xdata"), Sym(2, 0x46, 32, "p_pdata"),
                 Sym(2, 0x49, 32, "p_code"), Sym(2, 0x4C, 32, "p_bad"),
                 Sym(1, 0x0100, 32, "px"), Sym(2, 0x50, 34, "xs"), Sym(2, 0x52, 35, "ds"),
                 Sym(2, 0x53, 36, "cs"), Sym(2, 0x58, 3, "nul"), Sym(2, 0x59, 2, "esc"),
                 Sym(2, 0x5A, 3, "tabc"), Sym(2, 0x5B, 3, "del"), Sym(0, 0x0000, 0, "main")});
    // File-scope statics: local items at the module's own level.
    omf.Symbols(0x22, 0, {Sym(2, 0x5C, 5, "counter"), Sym(2, 0x62, 5, "shared")});
    omf.Content(0, main.code);
    omf.Content(kTable, {0x10, 0x20, 0x30, 0x41});
    omf.Content(kMessage, {'H', 'e', 'l', 'l', 'o', 0});
    omf.Lines({{0, 1}, {end_of_main, 2}});
    omf.EndModule();
    omf.BeginModule("OTHER").SourceName("OTHER.C");
    omf.Symbols(0x22, 1, {Sym(2, 0x60, 5, "shared"), Sym(0, kFunc, 0, "func")});
    omf.BeginProcedure("FUNC");
    omf.Record(0x20, {0x28, 1, 3, 0, 1, 0, 0, 0, 2});
    omf.Symbols(0x22, 0, {Sym(2, 0x01, 32, "rp")});  // the generic pointer parameter in R1..R3
    omf.Content(kFunc, {0x00, 0x22});
    omf.Lines({{kFunc, 5}, {kFunc + 1, 6}});
    omf.EndProcedure().EndModule().End();
    omf.Raw(Bytes(37, 0x00)).Raw({0x1A, 0x06, 0xFF});  // padding a tool left behind
    const std::string path = dir / "layout.omf";
    omf.Write(path);

    s.options.timeout_ms = 10000;
    std::string error;
    ASSERT_TRUE(cli::LoadProgram(s, path, "auto", 0, error)) << error;
  }

  std::string Run(const std::string& commands, bool expect_ok = true) {
    out.str("");
    err.str("");
    EXPECT_EQ(cli::RunCommandText(s, commands), expect_ok) << commands << "\n" << err.str();
    return out.str();
  }
  std::string Dump(const std::string& where) {
    const std::string text = Run("x " + where);
    return text.substr(text.find("  ") + 2);
  }
};

TEST_F(CLayout, FloatsMostSignificantByteFirst) {
  Run("until " + Hex(end_of_main));
  EXPECT_EQ(Run("print f_one; print f_neg"),
            "f_one = 1.000000e+00(1.000000)\nf_neg = -1.250000e-01(-0.125000)\n");
  Run("hex on");
  EXPECT_EQ(Run("print f_one; print f_neg"), "f_one = 0x3F800000\nf_neg = 0xBE000000\n");
  Run("hex off");
  // Type 12 can be modified; a float and an integer literal both land high byte first.
  Run("set f_one = 2.5; set f_neg = -3");
  EXPECT_EQ(Dump("DATA:30 8"), "40 20 00 00 C0 40 00 00\n");
  EXPECT_EQ(Run("print f_one; print f_neg"),
            "f_one = 2.500000e+00(2.500000)\nf_neg = -3.000000e+00(-3.000000)\n");
  EXPECT_EQ(Run("print f_one*2"), "f_one*2 = 5.000000e+00(5.000000)\n");
}

TEST_F(CLayout, CodeTablesAndStringsReadButNotWritten) {
  Run("until " + Hex(end_of_main));
  EXPECT_EQ(Run("print tab[0]; print tab[3]; print msg[0]; print msg[5]"),
            "tab[0] = 16  '\\x10'\ntab[3] = 65  'A'\nmsg[0] = 72  'H'\nmsg[5] = 0  '\\0'\n");
  EXPECT_EQ(Run("members tab"),
            "  tab[0] = 16  '\\x10'\n  tab[1] = 32  ' '\n  tab[2] = 48  '0'\n"
            "  tab[3] = 65  'A'\n");
  Run("set tab[1] = 5", false);
  EXPECT_EQ(err.str(), "tab[1]: in CODE memory, which cannot be written\n");
  EXPECT_EQ(s.machine->CodeMemory[kTable + 1], 0x20);
  // A function is no variable.
  EXPECT_EQ(Run("print main", false), "main: Invalid\n");
}

TEST_F(CLayout, GenericPointersFollowTheirTag) {
  Run("until " + Hex(end_of_main));
  EXPECT_EQ(Run("print p_data[0]; print p_xdata[1]; print p_pdata[0]; print p_code[1]; "
                "print px[0]"),
            "p_data[0] = 100  'd'\np_xdata[1] = 120  'x'\np_pdata[0] = 112  'p'\n"
            "p_code[1] = 101  'e'\npx[0] = 108  'l'\n");
  EXPECT_EQ(Run("print p_bad[0]", false), "p_bad[0]: Invalid\n");
  // Memory-specific pointers keep their fixed space and size.
  EXPECT_EQ(Run("print xs[0]; print ds[0]; print cs[0]"),
            "xs[0] = 120  'x'\nds[0] = 100  'd'\ncs[0] = 108  'l'\n");
  Run("hex on");
  EXPECT_EQ(Run("print p_code; print xs; print ds"),
            "p_code = 0x0210\nxs = 0x0124\nds = 0x0070\n");
}

TEST_F(CLayout, PointerWritesKeepOrChangeTheTag) {
  Run("until " + Hex(end_of_main));
  Run("set p_xdata = 0x0280");  // the tag stays XDATA
  EXPECT_EQ(Dump("DATA:43 3"), "01 02 80\n");
  EXPECT_EQ(Run("print p_xdata[0]"), "p_xdata[0] = 112  'p'\n");
  Run("set p_xdata = 0xFF0211L");  // a long literal gives the tag too
  EXPECT_EQ(Dump("DATA:43 3"), "FF 02 11\n");
  EXPECT_EQ(Run("print p_xdata[0]"), "p_xdata[0] = 101  'e'\n");
  Run("set xs = 0x0280");
  EXPECT_EQ(Dump("DATA:50 2"), "02 80\n");
  EXPECT_EQ(Run("print xs[0]"), "xs[0] = 112  'p'\n");
  Run("set p_code = 1.5", false);
  EXPECT_EQ(err.str(), "Not a valid type value.\n");
}

TEST_F(CLayout, CharactersPrintAsCEscapes) {
  Run("until " + Hex(end_of_main));
  EXPECT_EQ(Run("print nul; print esc; print tabc; print del"),
            "nul = 0  '\\0'\nesc = 27  '\\x1b'\ntabc = 9  '\\t'\ndel = 127  '\\x7f'\n");
  Run("hex on");
  EXPECT_EQ(Run("print nul"), "nul = 0x00  '\\0'\n");
}

TEST_F(CLayout, FileStaticsAndPublicsOfOtherModules) {
  Run("until " + Hex(end_of_main));
  EXPECT_EQ(Run("print counter; print shared"), "counter = 4660\nshared = 9\n");
  Run("set counter = 1000");
  EXPECT_EQ(Dump("DATA:5C 2"), "03 E8\n");
  // Inside OTHER its public wins over MAIN's static of the same name; MAIN's other static is
  // still found.
  Run("stop; until " + Hex(kFunc));
  EXPECT_EQ(Run("print shared; print counter"), "shared = 7\ncounter = 4660\n");
}

TEST_F(CLayout, GenericPointerInRegisters) {
  Run("until " + Hex(kFunc));
  EXPECT_EQ(Run("print rp[0]; print rp[4]"), "rp[0] = 72  'H'\nrp[4] = 111  'o'\n");
  Run("hex on");
  EXPECT_EQ(Run("print rp"), "rp = 0x0210\n");
  Run("set rp = 0x0212");  // R1 takes the low byte, R3 keeps the tag
  EXPECT_EQ(Dump("DATA:01 3"), "12 02 FF\n");
  Run("hex off");
  EXPECT_EQ(Run("print rp[0]"), "rp[0] = 108  'l'\n");
}

}  // namespace
}  // namespace tarx
