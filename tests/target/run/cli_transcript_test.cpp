// Transcripts of the terminal debugger: a small program assembled by sdas8051 and the real C
// program of the keil-c-stopwatch fixture (its OMF-51 module with debug records).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tarx::test {
namespace {

namespace fs = std::filesystem;

struct CliResult {
  int status = -1;
  std::string out, err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/tarx-runcontrol-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

CliResult RunCli(const std::string& program, const std::string& commands,
                 const std::string& extra = "") {
  TempDir dir;
  const fs::path err = dir.path() / "err.txt";
  const std::string command = std::string(TARX_CLI_PATH) + " " + extra + " " + Quote(program) +
                              " -x " + Quote(commands) + " 2>" + Quote(err.string()) +
                              " </dev/null";
  CliResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = ReadFile(err);
  return result;
}

// 0000 MOV SP,#30h / 0003 LCALL sub / 0006 INC A / 0007 MOV A,#1 / 0009 LCALL sub /
// 000C MOV DPTR,#1234h / 000F MOVX @DPTR,A / 0010 SJMP $ / 0020 sub: MOV R7,#5 /
// 0022 DJNZ R7,$ / 0024 RET
constexpr const char* kAsmProgram = R"(	.area CSEG (ABS,CODE)
	.org 0x0000
start:	mov sp,#0x30
	lcall sub
	inc a
	mov a,#1
	lcall sub
	mov dptr,#0x1234
	movx @dptr,a
forever:	sjmp forever
	.org 0x0020
sub:	mov r7,#5
loop:	djnz r7,loop
	ret
)";

class AsmTranscript : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path source = dir_.path() / "prog.asm";
    std::ofstream(source) << kAsmProgram;
    const std::string build = "cd " + Quote(dir_.path().string()) +
                              " && sdas8051 -o prog.rel prog.asm && sdld -i prog.ihx prog.rel";
    if (std::system((build + " >/dev/null 2>&1").c_str()) != 0 ||
        !fs::exists(dir_.path() / "prog.ihx"))
      GTEST_SKIP() << "sdas8051/sdld could not build the test program";
    hex_ = (dir_.path() / "prog.ihx").string();
  }
  TempDir dir_;
  std::string hex_;
};

TEST_F(AsmTranscript, StepsBreakpointsAndMemory) {
  const CliResult r = RunCli(hex_,
                             "where; step; step; regs; next; break 0x22; step; step; next; "
                             "break; finish; x data:07 1; until 10H; x xdata:1234 2; where 0x24");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "PC=0000 (not started)\n"
            "PC=0000\n"
            "PC=0003\n"
            "PC=0003 A=00 B=00 PSW=00 SP=30 DPTR=0000 R0=00 R1=00 R2=00 R3=00 R4=00 R5=00 "
            "R6=00 R7=00\n"
            "PC=0006\n"                // next ran the whole subroutine
            "Breakpoint at 0022\n"
            "PC=0007\n"
            "PC=0009\n"
            "PC=0022\n"                // the breakpoint inside the stepped-over call
            "0022 code\n"              // and no temporary mark left at 000C
            "PC=000C\n"                // finish: after the RET
            "DATA:0007  00\n"
            "PC=0010\n"
            "XDATA:1234  01 FF\n"
            "PC=0024\n");
}

TEST_F(AsmTranscript, TimeoutHaltsRunAndStopResets) {
  const CliResult r = RunCli(hex_, "break 0x24; run; regs; stop; where", "--timeout 300");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("halted after --timeout 300 ms\nPC=0010\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("PC=0010 A=01"), std::string::npos) << r.out;  // Run passed 0024 twice
  EXPECT_NE(r.out.find("Stopped. PC=0000\nPC=0000 (not started)\n"), std::string::npos)
      << r.out;
}

TEST_F(AsmTranscript, ContinualStepRepeatsUntilHalted) {
  const CliResult r = RunCli(hex_, "delay 1; step continually; regs", "--timeout 400");
  EXPECT_EQ(r.status, 0) << r.err;
  // Stepped through both calls one instruction at a time until spinning at the end.
  EXPECT_NE(r.out.find("halted after --timeout 400 ms\nPC=0010\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("DPTR=1234"), std::string::npos) << r.out;
}

TEST_F(AsmTranscript, BadLocationsAreRefused) {
  const CliResult r = RunCli(hex_, "break nowhere.c:3; break 0x12345; until main.c:x; x bogus:0");
  EXPECT_EQ(r.status, 2);  // an address past FFFF is an argument out of range
  EXPECT_NE(r.err.find("no module for file nowhere.c"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("address out of range (0..FFFF): 0x12345"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("bad line number in main.c:x"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("unknown memory space 'bogus'"), std::string::npos) << r.err;
}

// The real C program: its module main.c with line records from the compiler.
class FixtureTranscript : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = std::string(TARX_FIXTURES_DIR) + "/keil-c-stopwatch/Objects/project";
    if (!fs::exists(module_)) GTEST_SKIP() << "fixture keil-c-stopwatch is not available";
  }
  std::string module_;
};

TEST_F(FixtureTranscript, BreakOnAMainLineGoAndWhere) {
  const CliResult r = RunCli(module_, "break MAIN.C:49; go; where");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Breakpoint at 000E (main.c:49 in MAIN)\n"
            "PC=000E main.c:49 in MAIN\n"
            "PC=000E main.c:49 in MAIN\n");
}

TEST_F(FixtureTranscript, NextStepAndFinishAroundACall) {
  // main.c:58 calls KeyScanP3() (main.c:14-45).
  const CliResult r = RunCli(module_,
                             "break main.c:58; go; next; pc 002E; step; finish; break");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Breakpoint at 002E (main.c:58 in MAIN)\n"
            "PC=002E main.c:58 in MAIN\n"
            "PC=0031 main.c:59 in MAIN\n"            // next: the next line of main
            "PC=002E main.c:58 in MAIN\n"
            "PC=034C main.c:19 in KEYSCANP3\n"       // step: into the call
            "PC=0031 main.c:59 in MAIN\n"            // finish: back in the caller
            "002E code main.c:58 in MAIN\n");
}

TEST_F(FixtureTranscript, BreakpointInsideASteppedOverCallStopsThere) {
  // With P3 all ones, KeyScanP3 takes the else branch of line 19 and runs line 27.
  const CliResult r = RunCli(module_, "break main.c:58; go; break main.c:27; next; break; next");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Breakpoint at 002E (main.c:58 in MAIN)\n"
            "PC=002E main.c:58 in MAIN\n"
            "Breakpoint at 035D (main.c:27 in KEYSCANP3)\n"
            "PC=035D main.c:27 in KEYSCANP3\n"
            "002E code main.c:58 in MAIN\n"          // no temporary mark at the return address
            "035D code main.c:27 in KEYSCANP3\n"
            "PC=0360 main.c:28 in KEYSCANP3\n");
}

}  // namespace
}  // namespace tarx::test
