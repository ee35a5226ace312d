// tarx-cli's batch run on the bundled example: exit statuses, the register line and the JSON.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

Outcome RunCli(const std::string& arguments) {
  Outcome outcome;
  FILE* pipe = popen((std::string("'") + TARX_CLI_PATH + "' " + arguments + " 2>/dev/null").c_str(),
                     "r");
  if (!pipe) return outcome;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.out.append(buffer, n);
  const int raw = pclose(pipe);
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return outcome;
}

const std::string kBlink = std::string("'") + TARX_BLINK_HEX + "'";

TEST(BatchRun, ExitStatuses) {
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {
      {"--until 0100 --max 1000000 " + kBlink, 0},
      {"--until 0100 " + kBlink, 0},
      {"--max 500 " + kBlink, 3},
      {"--until 0100 --max 10 " + kBlink, 3},
      {"--format bin --max 0 " + kBlink, 3},
      {"--until zz " + kBlink, 2},
      {"--until 10000 " + kBlink, 2},
      {"--max -1 " + kBlink, 2},
      {"--max " + kBlink, 2},
      {"--format elf --max 5 " + kBlink, 2},
      {"--bogus --max 5 " + kBlink, 2},
      {"--max 5", 2},
      {"--until 0100 /nonexistent/blink.hex", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(RunCli(c.arguments).status, c.status) << c.arguments;
}

TEST(BatchRun, PrintsTheRegistersWhereItStopped) {
  const Outcome o = RunCli("--until 0100 --max 1000000 " + kBlink);
  EXPECT_NE(o.out.find("PC=0100 A=FF B=00 PSW=00 SP=30 DPTR=000A"), std::string::npos) << o.out;
}

TEST(BatchRun, JsonHasTheStateOfTheWholeMachine) {
  const Outcome o = RunCli("--json --until 0100 " + kBlink);
  ASSERT_EQ(o.status, 0);
  const std::string& j = o.out;
  ASSERT_EQ(j.rfind("{\"pc\":256,\"instructions\":10484,\"stop\":\"until\",\"internal\":\"", 0), 0u)
      << j.substr(0, 120);
  const size_t internal = j.find("\"internal\":\"") + 12;
  const size_t xdata = j.find("\",\"xdata\":\"");
  ASSERT_NE(xdata, std::string::npos);
  EXPECT_EQ(xdata - internal, 768u);
  const size_t xdata_start = xdata + 11;
  const size_t end = j.find("\",\"cycles\":", xdata_start);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(end - xdata_start, 131072u);
  // Machine cycles since reset, counted with the peripheral model off too; no interrupts.
  EXPECT_EQ(j.substr(end), "\",\"cycles\":20737,\"interrupts\":0}\n");
  // The log of P1 values: FE, FF, FE, ... ten entries, then XDATA as it started (FF).
  EXPECT_EQ(j.substr(xdata_start, 24), "fefffefffefffefffeffffff");
  // SP (index 81h) is 30h in the internal image.
  EXPECT_EQ(j.substr(internal + 2 * 0x81, 2), "30");

  const Outcome max = RunCli("--json --max 3 " + kBlink);
  EXPECT_EQ(max.status, 3);
  EXPECT_EQ(max.out.rfind("{\"pc\":8,\"instructions\":3,\"stop\":\"max\"", 0), 0u);
}

}  // namespace
