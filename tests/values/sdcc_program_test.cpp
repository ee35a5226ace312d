// A C program compiled by SDCC (small and large model, and reentrant with --stack-auto), loaded
// through tarx-cli as prog.ihx with prog.cdb beside it: stopped on a line, its globals, file
// static, locals, parameters, a structure, a 2-D array, a float, a long and a generic
// pointer to a string in CODE print what the program computed; a second program follows
// pointers to pointers and reads and writes bit variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/image/temp_dir.h"
#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"
#include "tools/cli/load_program.h"

namespace tarx {
namespace {

constexpr const char* kProgram =
    "struct point { int x; char tag; long big; };\n"       // 1
    "struct point origin = {-3, 'o', 100000};\n"           // 2
    "int grid[2][3];\n"                                    // 3
    "float ratio = 0.75;\n"                                // 4
    "long total_l;\n"                                      // 5
    "static unsigned char counter = 7;\n"                  // 6
    "__code const char banner[] = \"Tarx\";\n"             // 7
    "const char *text;\n"                                  // 8
    "__bit ready;\n"                                       // 9
    "\n"                                                   // 10
    "int scale(int factor, struct point *p) {\n"           // 11
    "  int product = factor * p->x;\n"                     // 12
    "  grid[1][2] = product;\n"                            // 13
    "  p->tag = 'q';\n"                                    // 14
    "  return product + factor;\n"                         // 15
    "}\n"                                                  // 16
    "\n"                                                   // 17
    "void main(void) {\n"                                  // 18
    "  unsigned char i, j;\n"                              // 19
    "  int sum = 0;\n"                                     // 20
    "  for (i = 0; i < 2; i++)\n"                          // 21
    "    for (j = 0; j < 3; j++) {\n"                      // 22
    "      grid[i][j] = i * 10 + j;\n"                     // 23
    "      sum += grid[i][j];\n"                           // 24
    "    }\n"                                              // 25
    "  text = banner;\n"                                   // 26
    "  total_l = 123456789L;\n"                            // 27
    "  ratio = ratio * 2;\n"                               // 28
    "  counter++;\n"                                       // 29
    "  ready = 1;\n"                                       // 30
    "  sum += scale(4, &origin);\n"                        // 31
    "  while (sum)\n"                                      // 32
    "    ;\n"                                              // 33
    "}\n";

// Pointers to pointers, an array of pointers, a function's static, and bit variables (a global
// and a file static, which the debug file places only through the module's relocated listing).
constexpr const char* kChains =
    "struct node { int value; struct node *next; };\n"      // 1
    "struct node second = {20, 0};\n"                       // 2
    "struct node first = {10, &second};\n"                  // 3
    "struct node *head;\n"                                  // 4
    "struct node **link;\n"                                 // 5
    "const char *words[2] = {\"one\", \"two\"};\n"          // 6
    "const char **word;\n"                                  // 7
    "__bit done;\n"                                         // 8
    "static __bit odd;\n"                                   // 9
    "__xdata long far_total;\n"                             // 10
    "\n"                                                    // 11
    "void walk(struct node **start) {\n"                    // 12
    "  static int visits = 5;\n"                            // 13
    "  visits++;\n"                                         // 14
    "  odd = (*start)->next != 0;\n"                        // 15
    "  far_total = (*start)->next->value * 1000L;\n"        // 16
    "}\n"                                                   // 17
    "\n"                                                    // 18
    "void main(void) {\n"                                   // 19
    "  head = &first;\n"                                    // 20
    "  link = &head;\n"                                     // 21
    "  word = words;\n"                                     // 22
    "  walk(link);\n"                                       // 23
    "  done = 1;\n"                                         // 24
    "  while (done)\n"                                      // 25
    "    ;\n"                                               // 26
    "}\n";

bool HaveSdcc() { return std::system("command -v sdcc >/dev/null 2>&1") == 0; }

// A program compiled by sdcc in a temporary folder and loaded with its debug file, and the
// terminal commands run on it.
class SdccSession : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::ostringstream out, err;
  cli::CliSession s{out, err};

  void SetUp() override {
    if (!HaveSdcc()) GTEST_SKIP() << "sdcc is not installed";
  }
  // Within a test, wrapped in ASSERT_NO_FATAL_FAILURE.
  void Build(const char* program, const std::string& flags = "") {
    if (!HaveSdcc()) GTEST_SKIP() << "sdcc is not installed";
    dir.Write("prog.c", program);
    const std::string command =
        "cd '" + dir.path() + "' && sdcc --debug " + flags + " prog.c >sdcc.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "sdcc failed";
    s.options.timeout_ms = 20000;
    std::string error;
    ASSERT_TRUE(cli::LoadProgram(s, dir / "prog.ihx", "auto", 0, error)) << error;
  }
  std::string Run(const std::string& commands, bool expect_ok = true) {
    out.str("");
    err.str("");
    EXPECT_EQ(cli::RunCommandText(s, commands), expect_ok) << commands << "\n" << err.str();
    return out.str();
  }
};

// The same in each memory model: small, large, and reentrant with --stack-auto.
constexpr const char* kModelFlags[] = {"", "--model-large", "--stack-auto"};
std::string ModelName(const ::testing::TestParamInfo<const char*>& info) {
  const std::string flag = info.param;
  if (flag.empty()) return "Small";
  return flag == "--model-large" ? "Large" : "StackAuto";
}

class SdccProgram : public SdccSession, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { Build(kProgram, GetParam()); }
};

// Single programs in the small model.
class SdccBitFields : public SdccSession {};
class SdccBacktrace : public SdccSession {};
class SdccPointers : public SdccSession {};
class SdccLocals : public SdccSession {};
class SdccRecursion : public SdccSession {};

TEST_P(SdccProgram, ParametersAndLocalsInsideAFunction) {
  Run("until prog.c:15");
  EXPECT_NE(Run("where").find("prog.c:15"), std::string::npos) << out.str();
  EXPECT_EQ(Run("print factor; print p->x; print p->tag; print p->big"),
            "factor = 4\np->x = -3\np->tag = 113  'q'\np->big = 100000\n");
  EXPECT_EQ(Run("print grid[1][2]"), "grid[1][2] = -12\n");
  // The large model's debug file gives the local no place (the compiler keeps it in
  // registers but names XDATA without an address); elsewhere it is in registers.
  if (std::string(GetParam()) != "--model-large") {
    EXPECT_EQ(Run("print product; print product+factor"),
              "product = -12\nproduct+factor = -8\n");
  }
}

TEST_P(SdccProgram, GlobalsStaticsAndCompositesAtTheEnd) {
  Run("until prog.c:32");
  EXPECT_EQ(Run("print sum"), "sum = 28\n");  // 0+1+2+10+11+12, then -12+4
  EXPECT_EQ(Run("print total_l; print ratio; print counter"),
            "total_l = 123456789\nratio = 1.500000e+00(1.500000)\ncounter = 8  '\\b'\n");
  EXPECT_EQ(Run("print ready"), "ready = 1\n");
  EXPECT_EQ(Run("print text[0]; print text[3]; print banner[1]"),
            "text[0] = 84  'T'\ntext[3] = 120  'x'\nbanner[1] = 97  'a'\n");
  EXPECT_EQ(Run("members origin"),
            "  x = -3\n  tag = 113  'q'\n  big = 100000\n");
  EXPECT_EQ(Run("members grid[1]"), "  grid[1][0] = 10\n  grid[1][1] = 11\n  grid[1][2] = -12\n");
  Run("hex on");
  EXPECT_EQ(Run("print ratio; print total_l; print origin.x"),
            "ratio = 0x0000C03F\ntotal_l = 0x075BCD15\norigin.x = 0xFFFD\n");
  Run("hex off");
  // Writes land least significant byte first.
  Run("set total_l = 0x01020304L; set ratio = -2");
  EXPECT_EQ(Run("print total_l; print ratio"),
            "total_l = 16909060\nratio = -2.000000e+00(-2.000000)\n");
  Run("set origin.x = 300");
  EXPECT_EQ(Run("print origin.x"), "origin.x = 300\n");
}

class SdccChains : public SdccProgram {
 protected:
  void SetUp() override { Build(kChains, GetParam()); }
};

TEST_P(SdccChains, PointersToPointersAndBits) {
  Run("until prog.c:16");
  EXPECT_EQ(Run("print start[0]->value; print (*start)->next->value; print (**start).value"),
            "start[0]->value = 10\n(*start)->next->value = 20\n(**start).value = 10\n");
  EXPECT_EQ(Run("print visits"), "visits = 6\n");
  EXPECT_EQ(Run("members **start").substr(0, 13), "  value = 10\n");
  Run("until prog.c:25");
  EXPECT_EQ(Run("print head->next->value; print link[0][0].next->value; print **link"),
            "head->next->value = 20\nlink[0][0].next->value = 20\n**link = {......}\n");
  EXPECT_EQ(Run("print word[1][2]; print *word[0]; print **word; print words[1][1]"),
            "word[1][2] = 111  'o'\n*word[0] = 111  'o'\n**word = 111  'o'\n"
            "words[1][1] = 119  'w'\n");
  EXPECT_EQ(Run("print far_total; print done; print odd"),
            "far_total = 20000\ndone = 1\nodd = 1\n");
  // A member reached through two pointers is written in place.
  Run("set (*link)->value = -7");
  EXPECT_EQ(Run("print first.value"), "first.value = -7\n");
  Run("set done = 0; set odd = 0");
  EXPECT_EQ(Run("print done; print odd"), "done = 0\nodd = 0\n");
}

INSTANTIATE_TEST_SUITE_P(Models, SdccChains, ::testing::ValuesIn(kModelFlags), ModelName);

// Bit-fields read and write only their bits of the integer they lie in, signed ones
// sign-extended, and print as numbers.
TEST_F(SdccBitFields, ReadAndWrittenInTheirInteger) {
  ASSERT_NO_FATAL_FAILURE(Build(
      "struct flags { unsigned char a : 3; unsigned char b : 5; signed int c : 4;\n"
      "  unsigned int d : 10; int e; } fl;\n"
      "void main(void) {\n"
      "  fl.a = 5; fl.b = 17; fl.c = -3; fl.d = 700; fl.e = 9;\n"
      "  while (1)\n"
      "    ;\n"
      "}\n"));
  Run("until prog.c:5");
  EXPECT_EQ(Run("members fl"), "  a = 5\n  b = 17\n  c = -3\n  d = 700\n  e = 9\n");
  EXPECT_EQ(Run("hex on; print fl.c; hex off"), "Hexadecimal display on\nfl.c = 0xD\n"
                                               "Hexadecimal display off\n");
  Run("set fl.b = 3; set fl.c = -8; set fl.d = 1023");
  EXPECT_EQ(Run("print fl.a; print fl.b; print fl.c; print fl.d; print fl.e"),
            "fl.a = 5\nfl.b = 3\nfl.c = -8\nfl.d = 1023\nfl.e = 9\n");
  EXPECT_EQ(Run("x DATA:08 6").substr(11), "1D 08 FF 03 09 00\n");
}

// SDCC puts the stack right above the variables. The start-up code jumps to main, so the walk
// ends there: variable bytes below main's frame that look like a return address into a routine
// are no frame.
TEST_F(SdccBacktrace, EndsAtMainAboveTheVariables) {
  ASSERT_NO_FATAL_FAILURE(Build(
      "unsigned char decoy[2];\n"                            // 1
      "int g;\n"                                             // 2
      "int inner(int a) {\n"                                 // 3
      "  g = a + 1;\n"                                       // 4
      "  return g * 2;\n"                                    // 5
      "}\n"                                                  // 6
      "void main(void) {\n"                                  // 7
      "  unsigned int back = (unsigned int)inner + 4;\n"     // 8
      "  decoy[0] = back & 0xFF;\n"                          // 9
      "  decoy[1] = back >> 8;\n"                            // 10
      "  g = inner(3);\n"                                    // 11
      "  while (1)\n"                                        // 12
      "    ;\n"                                              // 13
      "}\n"));
  ASSERT_TRUE(cli::RunCommandText(s, "until prog.c:4")) << err.str();
  out.str("");
  ASSERT_TRUE(cli::RunCommandText(s, "bt")) << err.str();
  const std::string frames = out.str();
  EXPECT_NE(frames.find("#0 "), std::string::npos) << frames;
  EXPECT_NE(frames.find("#1 "), std::string::npos) << frames;
  EXPECT_NE(frames.find(" main prog.c:11 "), std::string::npos) << frames;
  EXPECT_EQ(frames.find("#2 "), std::string::npos) << frames;
}

// A call through a function pointer: SDCC calls a stub inside the caller that pushes the
// pointer and returns into the routine. That RET is no return: Step over passes the whole call
// (the callee, in the same module, is no stop), Go over Return from the callee comes back to the
// caller, and the call stack shows the caller and main below the callee.
constexpr const char* kPointerCall =
    "int g;\n"                                    // 1
    "int twice(int a) {\n"                        // 2
    "  return a * 2;\n"                           // 3
    "}\n"                                         // 4
    "int thrice(int a) {\n"                       // 5
    "  return a * 3;\n"                           // 6
    "}\n"                                         // 7
    "int apply(int (*f)(int), int v) {\n"         // 8
    "  int r = f(v);\n"                           // 9
    "  g = r;\n"                                  // 10
    "  return r + 1;\n"                           // 11
    "}\n"                                         // 12
    "int (*volatile pick)(int) = thrice;\n"       // 13
    "void main(void) {\n"                         // 14
    "  g = apply(pick, 5) + twice(1);\n"          // 15
    "  while (1)\n"                               // 16
    "    ;\n"                                     // 17
    "}\n";

class SdccPointerCall : public SdccProgram {
 protected:
  void SetUp() override { Build(kPointerCall, GetParam()); }
};

TEST_P(SdccPointerCall, StepOverFinishAndCallStack) {
  Run("until prog.c:9");
  Run("next");
  EXPECT_NE(Run("where").find(" in apply"), std::string::npos) << out.str();
  Run("stop; until prog.c:9; step");
  EXPECT_NE(Run("where").find("prog.c:5 in thrice"), std::string::npos) << out.str();
  const std::string frames = Run("bt");
  EXPECT_NE(frames.find("#1  "), std::string::npos) << frames;
  EXPECT_NE(frames.find(" apply prog.c:9 "), std::string::npos) << frames;
  EXPECT_NE(frames.find(" main prog.c:15 "), std::string::npos) << frames;
  Run("finish");
  EXPECT_NE(Run("where").find(" in apply"), std::string::npos) << out.str();
}

// Going back over the same call: the stub's RET is no return there either.
TEST_P(SdccPointerCall, ReverseNextAndReverseFinishOverIt) {
  Run("history on; until prog.c:9");
  const std::string line_start = Run("where");
  Run("next; rn");
  EXPECT_EQ(Run("where"), line_start);
  Run("step; rf");
  EXPECT_NE(Run("where").find("prog.c:9 in apply"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Models, SdccPointerCall, ::testing::ValuesIn(kModelFlags), ModelName);

// Stopped in an interrupt routine: the registers its prologue saved lie on top of the
// interrupted PC and may look like an address in another routine. They are no frame: the
// interrupted routine is the one the PC beneath them names.
TEST_F(SdccBacktrace, SavedRegistersInAnInterruptRoutineAreNoFrame) {
  ASSERT_NO_FATAL_FAILURE(Build(
      "volatile unsigned char count;\n"              // 1
      "volatile int wide;\n"                         // 2
      "void tick(void) __interrupt(1) {\n"           // 3
      "  wide += count;\n"                           // 4
      "  count = 0;\n"                               // 5
      "}\n"                                          // 6
      "int work(int a) {\n"                          // 7
      "  return a * 3;\n"                            // 8
      "}\n"                                          // 9
      "void main(void) {\n"                          // 10
      "  count = work(2);\n"                         // 11
      "  while (1)\n"                                // 12
      "    ;\n"                                      // 13
      "}\n"));
  auto address = [&](const std::string& location) {
    return int(std::stoul(Run("addr " + location), nullptr, 16));
  };
  const int in_tick = address("prog.c:5"), in_work = address("prog.c:8") + 1;
  const int in_main = address("prog.c:12");
  ASSERT_TRUE(cli::RunCommandText(s, "until prog.c:12")) << err.str();
  // The routine pushed ACC, R7, R6 and PSW on top of the interrupted PC; R6 and R7 hold an
  // address inside work.
  auto& ram = s.machine->InternalMemory;
  ram[0x3F] = uint8_t(in_main);
  ram[0x40] = uint8_t(in_main >> 8);
  ram[0x41] = 0x00;                  // ACC
  ram[0x42] = uint8_t(in_work);      // R7
  ram[0x43] = uint8_t(in_work >> 8); // R6
  ram[0x44] = 0x00;                  // PSW
  ram[0x81] = 0x44;
  s.machine->TargetPC = in_tick;
  out.str("");
  ASSERT_TRUE(cli::RunCommandText(s, "bt")) << err.str();
  const std::string frames = out.str();
  EXPECT_NE(frames.find(" tick prog.c:5 "), std::string::npos) << frames;
  EXPECT_NE(frames.find(" main prog.c:12  SP=40  (interrupted)"), std::string::npos) << frames;
  EXPECT_EQ(frames.find("work"), std::string::npos) << frames;
}

INSTANTIATE_TEST_SUITE_P(Models, SdccProgram, ::testing::ValuesIn(kModelFlags), ModelName);

// A pointer to a function or to void holds an address all the same: it prints as one, an array
// of them has elements, and what it points at reads as bytes.
TEST_F(SdccPointers, FunctionAndVoidPointersShowTheirAddress) {
  ASSERT_NO_FATAL_FAILURE(Build(
      "int twice(int a) { return a * 2; }\n"             // 1
      "int (*fp)(int) = twice;\n"                        // 2
      "int (*fps[2])(int) = { 0, twice };\n"             // 3
      "__xdata unsigned char buf[4] = {1, 2, 3, 4};\n"   // 4
      "void *vp;\n"                                      // 5
      "void main(void) {\n"                              // 6
      "  vp = buf;\n"                                    // 7
      "  fp(1);\n"                                       // 8
      "  while (1)\n"                                    // 9
      "    ;\n"                                          // 10
      "}\n"));
  Run("until prog.c:9");
  const std::string twice = Run("addr twice").substr(2, 4);  // "0x0062\n"
  EXPECT_EQ(Run("hex on; print fp; members fps; print vp[0]; print vp[2]"),
            "Hexadecimal display on\nfp = 0x" + twice + "\n  fps[0] = 0x0000\n  fps[1] = 0x" +
                twice + "\nvp[0] = 0x01  '\\x01'\nvp[2] = 0x03  '\\x03'\n");
}

// A local the compiler gave no place (no register, no memory) still hides the global of its
// name: it has no value to show, and the global's is not it.
TEST_F(SdccLocals, ALocalWithoutAPlaceHidesTheGlobal) {
  ASSERT_NO_FATAL_FAILURE(Build(
      "int count = 1;\n"                  // 1
      "int helper(int x) {\n"             // 2
      "  return x + count;\n"             // 3
      "}\n"                               // 4
      "int Run(void) {\n"                 // 5
      "  int count = 50;\n"               // 6
      "  count += helper(2);\n"           // 7
      "  return count;\n"                 // 8
      "}\n"                               // 9
      "void main(void) {\n"               // 10
      "  count = Run();\n"                // 11
      "  while (1)\n"                     // 12
      "    ;\n"                           // 13
      "}\n"));
  ASSERT_TRUE(cli::RunCommandText(s, "until prog.c:7")) << err.str();
  out.str("");
  cli::RunCommandText(s, "print count");
  EXPECT_EQ(out.str(), "count: Invalid\n");
  ASSERT_TRUE(cli::RunCommandText(s, "until prog.c:12")) << err.str();
  out.str("");
  ASSERT_TRUE(cli::RunCommandText(s, "print count")) << err.str();
  EXPECT_EQ(out.str(), "count = 53\n");
}

// Step over a line that calls its own routine: the recursive call runs until it is over (the
// inner calls' lines are no stops), unless a breakpoint inside it is reached.
TEST_F(SdccRecursion, StepOverPassesTheRecursiveCall) {
  ASSERT_NO_FATAL_FAILURE(Build(
      "long result;\n"                                   // 1
      "long fact(unsigned char n) __reentrant {\n"       // 2
      "  if (n <= 1)\n"                                  // 3
      "    return 1;\n"                                  // 4
      "  return n * fact(n - 1);\n"                      // 5
      "}\n"                                              // 6
      "void main(void) {\n"                              // 7
      "  result = fact(5);\n"                            // 8
      "  while (1)\n"                                    // 9
      "    ;\n"                                          // 10
      "}\n"));
  Run("until prog.c:5; next");
  EXPECT_NE(Run("where").find("prog.c:6 in fact"), std::string::npos) << out.str();
  const std::string frames = Run("bt");
  EXPECT_NE(frames.find(" main prog.c:8 "), std::string::npos) << frames;
  EXPECT_EQ(frames.find("#2"), std::string::npos) << frames;
  // A breakpoint in an inner call still stops the step there.
  Run("stop; break prog.c:4; until prog.c:5; next");
  EXPECT_NE(Run("where").find("prog.c:4 in fact"), std::string::npos) << out.str();
  // Go over Return from the outer call comes back to main, past the inner calls' returns.
  Run("stop; delete all; until prog.c:5; finish");
  EXPECT_NE(Run("where").find(" in main"), std::string::npos) << out.str();
  EXPECT_EQ(Run("print result"), "result = 120\n");
}

// The same when the line's first instruction is the call: its return address is reached first
// by the inner calls returning, with the stack deeper than where the step began.
TEST_F(SdccRecursion, StepOverALineThatIsTheRecursiveCall) {
  ASSERT_NO_FATAL_FAILURE(Build(
      "unsigned char depth = 4;\n"                 // 1
      "unsigned char hits;\n"                      // 2
      "void spin(void) __reentrant {\n"            // 3
      "  if (--depth == 0)\n"                      // 4
      "    return;\n"                              // 5
      "  spin();\n"                                // 6
      "  hits++;\n"                                // 7
      "}\n"                                        // 8
      "void main(void) {\n"                        // 9
      "  spin();\n"                                // 10
      "  while (1)\n"                              // 11
      "    ;\n"                                    // 12
      "}\n"));
  Run("until prog.c:6; next");
  EXPECT_NE(Run("where").find("prog.c:7 in spin"), std::string::npos) << out.str();
  EXPECT_EQ(Run("print hits"), "hits = 2  '\\x02'\n");  // the two inner calls went on past it
  const std::string frames = Run("bt");
  EXPECT_EQ(frames.find("#2"), std::string::npos) << frames;
}

// Go over Return from inside a routine and from its last line (at its RET in the small model,
// before the return value's moves and the RET that SDCC puts after the routine's end mark in
// the large one) comes back to the caller's next line.
constexpr const char* kTwoLevels =
    "int g;\n"                       // 1
    "int inner(int a) {\n"           // 2
    "  g = a + 1;\n"                 // 3
    "  return g * 2;\n"              // 4
    "}\n"                            // 5
    "int outer(int a) {\n"           // 6
    "  int r = inner(a);\n"          // 7
    "  g += r;\n"                    // 8
    "  return g;\n"                  // 9
    "}\n"                            // 10
    "void main(void) {\n"            // 11
    "  g = outer(3);\n"              // 12
    "  while (1)\n"                  // 13
    "    ;\n"                        // 14
    "}\n";

class SdccFinish : public SdccProgram {
 protected:
  void SetUp() override { Build(kTwoLevels, GetParam()); }
};

TEST_P(SdccFinish, FromTheBodyAndFromTheLastLine) {
  s.options.timeout_ms = 3000;
  for (const char* line : {"prog.c:4", "prog.c:5"}) {
    Run(std::string("stop; until ") + line + "; finish");
    EXPECT_NE(Run("where").find("prog.c:8 in outer"), std::string::npos) << line << out.str();
  }
}

INSTANTIATE_TEST_SUITE_P(Models, SdccFinish, ::testing::ValuesIn(kModelFlags), ModelName);

// A damaged debug file is reported; the code still loads.
TEST(SdccDebugFile, DamagedFileLeavesTheCodeLoaded) {
  if (!HaveSdcc()) GTEST_SKIP() << "sdcc is not installed";
  test::TempDir dir;
  dir.Write("prog.c", kProgram);
  ASSERT_EQ(std::system(("cd '" + dir.path() + "' && sdcc --debug prog.c >/dev/null 2>&1").c_str()), 0);
  std::rename((dir / "prog.cdb").c_str(), (dir / "PROG.CDB").c_str());  // found whatever its case
  std::ostringstream out, err;
  cli::CliSession s{out, err};
  std::string error;
  ASSERT_TRUE(cli::LoadProgram(s, dir / "prog.ihx", "hex", 0, error)) << error;
  EXPECT_EQ(s.debug.ModuleCount(), 1);

  dir.Write("PROG.CDB", "M:prog\nS:G$broken(\n");
  std::ostringstream damaged_err;
  cli::CliSession damaged{out, damaged_err};
  ASSERT_TRUE(cli::LoadProgram(damaged, dir / "prog.ihx", "auto", 0, error)) << error;
  EXPECT_GT(damaged.image.CodeSize, 0);
  EXPECT_EQ(damaged.debug.ModuleCount(), 0);
  EXPECT_NE(damaged_err.str().find("The debug file was not read: line 2: damaged symbol record"),
            std::string::npos)
      << damaged_err.str();
}

}  // namespace
}  // namespace tarx
