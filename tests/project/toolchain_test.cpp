// The tool-chain stand-ins over SDCC, and tarx-cli building the example project with them and
// stopping in it. Skipped when SDCC is not installed.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>

#include "project/build_script.h"
#include "test_dir.h"
#include "tools/toolchain/omf_rewrite.h"

namespace tarx {
namespace {

using testing::ReadText;
using testing::TestDir;
using testing::WriteText;

// "command -v" exits 0 only when sdcc is found on PATH; its output is discarded, so the check
// prints nothing.
bool SdccInstalled() { return std::system("command -v sdcc >/dev/null 2>&1") == 0; }

// Runs a command line in `directory`; returns its standard output and error together.
std::string RunIn(const std::string& directory, const std::string& command, int* status = nullptr) {
  // Only the directory is quoted here; `command` goes to the shell as written, so callers quote
  // their own arguments, and 2>&1 merges standard error into the pipe.
  const std::string line = "cd " + ShellQuote(directory) + " && " + command + " 2>&1";
  FILE* pipe = popen(line.c_str(), "r");
  std::string output;
  // When popen fails, the output is empty and *status is left as the caller set it.
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int result = pclose(pipe);
  // A command ended by a signal reports -1 instead of an exit code.
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return output;
}

std::string Tool(const std::string& name) { return ShellQuote(std::string(TARX_TOOLCHAIN_DIR) + "/" + name); }

void CopyExample(const std::string& to) {
  // A recursive copy of the whole counter project, so each test edits and builds its own copy.
  std::filesystem::copy(std::string(TARX_EXAMPLES_DIR) + "/counter", to,
                        std::filesystem::copy_options::recursive);
}

// A private copy of tarx-cli and the stand-ins: its program directory (ice.ini, error51.txt,
// L51out.txt, the listings) is then the test's own, whatever else runs at the same time.
std::string PrivateCli(const TestDir& dir) {
  const std::string bin = dir.File("bin");
  std::filesystem::create_directory(bin);
  // copy_file throws if the target already exists, so PrivateCli can be called only once per
  // TestDir.
  std::filesystem::copy_file(TARX_CLI_PATH, bin + "/tarx-cli");
  for (const char* tool : {"C51", "A51", "L51"})
    std::filesystem::copy_file(std::string(TARX_TOOLCHAIN_DIR) + "/" + tool, bin + "/" + tool);
  return ShellQuote(bin + "/tarx-cli");
}

class Toolchain : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp skips the test body, so every test below needs sdcc.
    if (!SdccInstalled()) GTEST_SKIP() << "sdcc is not installed: the stand-ins cannot run";
  }
};

TEST_F(Toolchain, CompilerListsErrorsAndWarningsInTheToolsForm) {
  TestDir dir;
  WriteText(dir.File("bad.c"), "int x;\nvoid main(void) {\n  char c = 1000;\n  y = 3;\n}\n");
  int status = 0;
  RunIn(dir.path(), Tool("C51") + " bad.c LARGE 'OJ(bad.obj)'", &status);
  EXPECT_NE(status, 0);
  const std::string listing = ReadText(dir.File("bad.lst"));
  EXPECT_NE(listing.find("\n*** ERROR C20 IN LINE 4 OF BAD.C: Undefined identifier 'y'"),
            std::string::npos)
      << listing;
  // A compile that reports errors leaves no object file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("bad.obj")));

  WriteText(dir.File("warn.c"), "unsigned char c;\nvoid main(void) {\n  c = 1000;\n}\n");
  RunIn(dir.path(), Tool("C51") + " warn.c 'OJ(warn.obj)'", &status);
  // A warning alone still writes the object, unlike the error case above.
  EXPECT_NE(ReadText(dir.File("warn.lst")).find("\n*** WARNING C"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir.File("warn.obj")));

  // Syntax errors and the preprocessor's errors carry their real line too.
  WriteText(dir.File("syn.c"), "void main(void) {\n  int x = 1\n  x++;\n}\n");
  RunIn(dir.path(), Tool("C51") + " syn.c 'OJ(syn.obj)'", &status);
  EXPECT_NE(status, 0);
  const std::string syntax = ReadText(dir.File("syn.lst"));
  EXPECT_NE(syntax.find("\n*** ERROR C0 IN LINE 3 OF SYN.C: syntax error: token -> 'x'"),
            std::string::npos)
      << syntax;
  WriteText(dir.File("inc.c"), "int a;\n#include \"missing.h\"\nvoid main(void) {}\n");
  RunIn(dir.path(), Tool("C51") + " inc.c 'OJ(inc.obj)'", &status);
  EXPECT_NE(status, 0);
  const std::string include = ReadText(dir.File("inc.lst"));
  EXPECT_NE(include.find("\n*** ERROR C0 IN LINE 2 OF INC.C: missing.h: No such file"),
            std::string::npos)
      << include;
}

TEST_F(Toolchain, AssemblerListsErrorsWithTheirLine) {
  TestDir dir;
  WriteText(dir.File("bad.asm"), "\t.module bad\n\t.area CSEG (CODE)\n\tmov a,#1\n\tfoo r9\n");
  int status = 0;
  RunIn(dir.path(), Tool("A51") + " bad.asm 'OJ(bad.obj)'", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(ReadText(dir.File("bad.lst")).find("\n*** ERROR A"), std::string::npos);
  EXPECT_NE(ReadText(dir.File("bad.lst")).find(" IN LINE 4 OF BAD.ASM: "), std::string::npos);
}

TEST_F(Toolchain, LinkedModuleNamesEachSourceAndCarriesItsLines) {
  TestDir dir;
  CopyExample(dir.File("ex"));
  const std::string ex = dir.File("ex");
  int status = 0;
  // Two compiles, one assembly and the link are chained with &&, so the first failing tool ends
  // the chain and its status is the one reported.
  RunIn(ex, Tool("C51") + " main.c LARGE 'OJ(main.obj)' && " + Tool("C51") +
              " util.c LARGE 'OJ(util.obj)' && " + Tool("A51") + " led.asm 'OJ(led.obj)' && " +
              Tool("L51") + " main.obj,util.obj,led.obj to counter.omf DP",
      &status);
  ASSERT_EQ(status, 0);
  std::vector<toolchain::OmfRecord> records;
  ASSERT_TRUE(toolchain::ParseOmfRecords(ReadText(dir.File("ex/counter.omf")), records));
  std::vector<std::string> modules, sources;
  std::vector<int> lines_after_source;
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    // Type 0x10 records with a zero first content byte hold a name: content[1] is its length and
    // the characters start at offset 2.
    if (r.type == 0x10 && r.content[0] == 0)
      modules.emplace_back(r.content.begin() + 2, r.content.begin() + 2 + r.content[1]);
    if (r.type == 0x24) {
      // Type 0x24 records hold a source name whose length is content[3], starting at offset 4.
      sources.emplace_back(r.content.begin() + 4, r.content.begin() + 4 + r.content[3]);
      int lines = 0;
      // Counts entries in the type 0x12 records with first byte 3 up to the next 0x24 record:
      // after a one-byte header each entry takes 5 bytes, so 16 content bytes give 3 entries.
      for (size_t j = i + 1; j < records.size() && records[j].type != 0x24; ++j)
        if (records[j].type == 0x12 && records[j].content[0] == 3)
          lines += int(records[j].content.size() - 1) / 5;
      lines_after_source.push_back(lines);
    }
  }
  EXPECT_EQ(sources, (std::vector<std::string>{"main.c", "util.c", "led.asm"}));
  ASSERT_GE(modules.size(), 3u);
  // Only the first three modules are compared, so further modules after them are allowed.
  EXPECT_EQ(std::vector<std::string>(modules.begin(), modules.begin() + 3),
            (std::vector<std::string>{"main", "util", "led"}))
      << "no empty wrapper module before the sources";
  for (int lines : lines_after_source) EXPECT_GT(lines, 0);
}

TEST_F(Toolchain, CliBuildsTheExampleLoadsItAndStopsInMain) {
  TestDir dir;
  CopyExample(dir.File("ex"));
  const std::string cli = PrivateCli(dir);
  // The help text is searched for a line starting "where " to tell whether this CLI has run
  // commands.
  const bool has_run_commands = RunIn(dir.path(), cli + " -x help").find("\nwhere ") !=
                                std::string::npos;
  std::string commands = "project open ex/counter.prj; build; info modules";
  // The breakpoint, go and where are appended only when the CLI supports them.
  if (has_run_commands) commands += "; break main.c:12; go; where";
  int status = 0;
  const std::string output = RunIn(dir.path(), cli + " -x " + ShellQuote(commands), &status);
  // The newlines on both sides make each expected message match a whole line.
  EXPECT_NE(output.find("\nCompile  - 0 error(s),0 warning(s)\n"), std::string::npos) << output;
  EXPECT_NE(output.find("\nLoading File OK.\n"), std::string::npos) << output;
  // info modules lists each module's source name followed by its absolute path in the test's own
  // copy.
  EXPECT_NE(output.find(" main.c " + dir.File("ex/main.c")), std::string::npos) << output;
  EXPECT_NE(output.find(" util.c " + dir.File("ex/util.c")), std::string::npos) << output;
  EXPECT_NE(output.find(" led.asm " + dir.File("ex/led.asm")), std::string::npos) << output;
  if (has_run_commands)
    EXPECT_NE(output.find("main.c:12 in main"), std::string::npos) << output;
  else
    GTEST_SKIP() << "tarx-cli has no run commands yet: built and loaded only";
}

// The linked module carries SDCC's types, statics and locals: the project path debugs with
// typed values, ints and parameters included, stored least significant byte first. (In the large
// model SDCC's debug file gives register-held locals such as `sum` no place.)
TEST_F(Toolchain, BuiltExampleDebugsWithTypedValues) {
  TestDir dir;
  CopyExample(dir.File("ex"));
  const std::string cli = PrivateCli(dir);
  const std::string commands =
      "project open ex/counter.prj; build; break util.c:5; go; go; go; print a; print b; "
      "delete all; break main.c:16; go; print total; print steps; hex on; print total";
  const std::string output = RunIn(dir.path(), cli + " -x " + ShellQuote(commands));
  EXPECT_NE(output.find("\na = 1\nb = 2\n"), std::string::npos) << output;  // add(1, 2)
  // steps is also printed as a character: 10 is the newline character, shown escaped.
  EXPECT_NE(output.find("\ntotal = 45\nsteps = 10  '\\n'\n"), std::string::npos) << output;
  // With hex on, the same total of 45 prints as 0x002D, four digits for a two-byte int.
  EXPECT_NE(output.find("\ntotal = 0x002D\n"), std::string::npos) << output;
}

// Bit variables of two modules, placed only by the listings the link relocates: the second
// module's bits follow the first's, and a write lands on its own bit. Bit-fields keep their
// place in the linked module's types.
TEST_F(Toolchain, BuiltProjectPlacesBitVariables) {
  TestDir dir;
  WriteText(dir.File("a.c"),
            "__bit a1, a2;\nvoid other(void);\nvoid main(void) {\n  a2 = 1;\n  other();\n"
            "  while (a2)\n    ;\n}\n");
  WriteText(dir.File("b.c"),
            "__bit b0;\nstatic __bit b1;\nstruct { unsigned char lo : 4, hi : 4; } nib;\n"
            "void other(void) {\n  b1 = 1;\n  nib.hi = 9;\n}\n");
  const std::string cli = PrivateCli(dir);
  // until a.c:6 stops at the while loop, after main has set a2 and other() has set b1 and nib.hi.
  const std::string commands = "project new p.prj " + dir.File("a.c") + " " + dir.File("b.c") +
                               "; build; until a.c:6; print a1; print a2; print b0; print b1; "
                               "set b0 = 1; x DATA:20 1; print nib.hi; print nib.lo";
  const std::string output = RunIn(dir.path(), cli + " -x " + ShellQuote(commands));
  // 0E at DATA:20 fits a1 to b1 taking bits 0 to 3 there: a1 is 0, while a2, b1 and the b0 just
  // set are 1, giving 0000 1110.
  EXPECT_NE(output.find("\na1 = 0\na2 = 1\nb0 = 0\nb1 = 1\nDATA:0020  0E\nnib.hi = 9\nnib.lo = 0\n"),
            std::string::npos)
      << output;
}

// A compile error in the project shows its real line in the output.
TEST_F(Toolchain, ProjectCompileErrorHasItsLine) {
  TestDir dir;
  CopyExample(dir.File("ex"));
  std::string main_c = ReadText(dir.File("ex/main.c"));
  main_c.replace(main_c.find("  total = 0;"), 12, "  total = 0");  // line 9 loses its ';'
  WriteText(dir.File("ex/main.c"), main_c);
  const std::string cli = PrivateCli(dir);
  const std::string output =
      RunIn(dir.path(), cli + " -x " + ShellQuote("project open ex/counter.prj; build"));
  // The output window's form: the project file's index and the line a double click goes to.
  EXPECT_NE(output.find("\nFile 0 : ERROR C0 IN LINE 10 OF MAIN.C: syntax error"),
            std::string::npos)
      << output;
}

TEST_F(Toolchain, OddSourceNamesBuildWithoutRunningAnythingElse) {
  TestDir dir;
  CopyExample(dir.File("ex"));
  const std::string ex = dir.File("ex");
  // The names hold spaces, quotes, ';', $( ) and backticks, each of which the shell would act on
  // if a build command passed it unquoted.
  const std::string odd_c = "u b'q;$(touch PWNED1).c", odd_asm = "l e'd;`touch PWNED2`.asm";
  std::filesystem::rename(ex + "/util.c", ex + "/" + odd_c);
  std::filesystem::rename(ex + "/led.asm", ex + "/" + odd_asm);
  const std::string cli = PrivateCli(dir);
  // Double quotes keep each name a single argument to project new, while ShellQuote below wraps
  // the whole command list for the shell.
  const std::string commands = "project new odd.prj main.c \"" + odd_c + "\" \"" + odd_asm +
                               "\"; build; info modules";
  const std::string output = RunIn(ex, cli + " -x " + ShellQuote(commands));
  EXPECT_NE(output.find("\nLoading File OK.\n"), std::string::npos) << output;
  EXPECT_NE(output.find(" " + odd_c + " " + ex + "/" + odd_c), std::string::npos) << output;
  EXPECT_NE(output.find(" " + odd_asm + " " + ex + "/" + odd_asm), std::string::npos) << output;
  // If a build step had passed a name to the shell unquoted, touch would have created these files
  // in ex.
  EXPECT_FALSE(std::filesystem::exists(ex + "/PWNED1"));
  EXPECT_FALSE(std::filesystem::exists(ex + "/PWNED2"));
}

}  // namespace
}  // namespace tarx
