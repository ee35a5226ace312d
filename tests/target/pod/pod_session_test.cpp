// The terminal debugger's sessions online (software pod) and offline give the same stop lines,
// registers and memory; temporary breakpoints never outlive a command; faults end cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "target/pod/port_link_soft.h"
#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"
#include "tools/cli/load_program.h"

namespace tarx::test {
namespace {

using cli::CliPod;
using cli::CliSession;

const std::string kStopwatch =
    std::string(TARX_FIXTURES_DIR) + "/keil-c-stopwatch/Objects/project";
const std::string kBlink = std::string(TARX_SOURCE_DIR) + "/examples/blink/blink.hex";

struct Session {
  explicit Session(const std::string& file, bool online) : s(out, err) {
    s.options.file = file;
    s.options.timeout_ms = 5000;
    std::string error;
    EXPECT_TRUE(cli::LoadProgram(s, file, "auto", 0, error)) << error;
    if (!online) return;
    s.options.port = "soft";
    s.pod = std::make_unique<CliPod>(s, PortChoice::kSoft);
    static_cast<SoftPortLink&>(*s.pod->port).set_delays(false);
    EXPECT_TRUE(Run("online")) << err.str();
    out.str("");
  }
  bool Run(const std::string& commands) { return cli::RunCommandText(s, commands); }
  SoftPod& pod() { return *s.pod->soft; }
  int MapBytesWith(uint8_t mask) const {
    int n = 0;
    for (uint8_t b : s.breakpoint_map.bytes) n += (b & mask) != 0;
    return n;
  }

  std::ostringstream out, err;
  CliSession s;
};

bool HaveFixture() { return std::filesystem::exists(kStopwatch); }

// The same commands offline and on the software pod.
void ExpectSameSession(const std::string& file, const std::string& commands) {
  Session offline(file, false);
  Session online(file, true);
  ASSERT_TRUE(online.s.run.OnlineMode.load());
  offline.Run(commands);
  online.Run(commands);
  EXPECT_EQ(online.out.str(), offline.out.str()) << commands;
  EXPECT_EQ(online.err.str(), offline.err.str());
  // Registers and memory as the workbench sees them after the last stop; the pod's PC
  // pseudo-SFRs 0xA3-0xA5 are not the simulator's.
  for (int i = 0; i < kInternalSize; ++i) {
    if (i >= 0xA3 && i <= 0xA5) continue;
    EXPECT_EQ(online.s.machine->InternalMemory[i], offline.s.machine->InternalMemory[i]) << i;
  }
  EXPECT_EQ(online.s.machine->TargetPC, offline.s.machine->TargetPC);
  for (int a = 0; a < 0x800; ++a)
    ASSERT_EQ(online.s.machine->ReadXdata(a), offline.s.machine->ReadXdata(a)) << a;
  // Only the user's breakpoints are left, in the map and in the pod.
  EXPECT_EQ(online.MapBytesWith(BreakpointMap::kTemporaryMark), 0);
  EXPECT_EQ(online.MapBytesWith(BreakpointMap::kTraceMark), 0);
  EXPECT_EQ(online.pod().BreakBitCount(PodSpace::kCode),
            online.MapBytesWith(BreakpointMap::kProgramBreak));
  for (int a = 0; a < 0x10000; ++a)
    if (online.s.breakpoint_map.ProgramBreakAt(a)) EXPECT_TRUE(online.pod().BreakBit(PodSpace::kCode, a));
}

TEST(PodSession, SourceSteppingOnTheFixtureMatchesTheSimulator) {
  if (!HaveFixture()) GTEST_SKIP() << "fixtures not found at " << TARX_FIXTURES_DIR;
  ExpectSameSession(kStopwatch,
                    "break main.c:49; go; regs; next; regs; next; regs; step; regs; next; regs; "
                    "step; regs; finish; regs; finish; regs; until main.c:55; regs; next; next; "
                    "regs; break; x data:0 64; x idata:80 16");
}

TEST(PodSession, FirstCommandsFromResetMatchTheSimulator) {
  if (!HaveFixture()) GTEST_SKIP() << "fixtures not found at " << TARX_FIXTURES_DIR;
  ExpectSameSession(kStopwatch, "step; regs; step; regs; next; regs; stop; next; next; regs");
  ExpectSameSession(kStopwatch, "until main.c:50; regs; next; regs; step; regs; finish; regs");
}

TEST(PodSession, InstructionSteppingOnTheExampleMatchesTheSimulator) {
  ExpectSameSession(kBlink,
                    "step; step; step; regs; until 000E; next; regs; step; regs; until 001D; "
                    "step; regs; break 0008; go; regs; go; regs; x xdata:0 16; delete all; "
                    "break 0100; go; regs; x xdata:0 16; x data:0 8");
}

TEST(PodSession, PulledCableDuringGoEndsTheRunAndTheSessionGoesOn) {
  Session online(kBlink, true);
  online.s.options.timeout_ms = 300;
  std::thread puller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    online.pod().SetCablePulled(true);
  });
  const auto start = std::chrono::steady_clock::now();
  online.Run("go");  // ends at the idle loop 0100; the timeout halts it
  puller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  const std::string messages = online.err.str();
  EXPECT_NE(messages.find(pod_text::kCantFindEmulator), std::string::npos) << messages;
  EXPECT_NE(messages.find(pod_text::kCantStopEmulator), std::string::npos) << messages;
  EXPECT_EQ(online.s.run.RunState.load(), kIdle);
  // The workbench stays usable: stop, plug the cable back in, work online again.
  online.pod().SetCablePulled(false);
  online.err.str("");
  online.out.str("");
  EXPECT_TRUE(online.Run("stop; online; step; step; regs"));
  EXPECT_NE(online.out.str().find("PC=0003 A=00 B=00 PSW=00 SP=30"), std::string::npos)
      << online.out.str();
}

TEST(PodSession, PodThatNeverStopsIsGivenUpAfterTheWaits) {
  Session online(kBlink, true);
  online.s.options.timeout_ms = 200;
  online.pod().SetNeverReportsStopped(true);
  const auto start = std::chrono::steady_clock::now();
  online.Run("step; step");  // the reset, then a step that never reports stopped
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_NE(online.err.str().find(pod_text::kCantStopEmulator), std::string::npos);
  EXPECT_EQ(online.s.run.RunState.load(), kIdle);
  online.pod().SetNeverReportsStopped(false);
  EXPECT_TRUE(online.Run("stop"));
  EXPECT_EQ(online.s.machine->TargetPC, 0);
}

TEST(PodSession, HaltDuringGoShowsWhereThePodStopped) {
  Session online(kBlink, true);
  online.s.options.timeout_ms = 300;
  // Program breakpoints switched off: Go passes 0008 and idles at 0100 until halted.
  online.Run("emulator programBreakEnabled 0; break 0008; go; regs");
  EXPECT_NE(online.out.str().find("halted after --timeout 300 ms\nPC=0100"), std::string::npos)
      << online.out.str();
  EXPECT_EQ(online.err.str(), "");
  EXPECT_TRUE(online.pod().BreakBit(PodSpace::kCode, 0x0008));
}

TEST(PodSession, StopDuringGoResetsThePod) {
  Session online(kBlink, true);
  online.s.options.timeout_ms = 100;
  online.Run("go; stop; regs");
  EXPECT_NE(online.out.str().find("Stopped. PC=0000"), std::string::npos) << online.out.str();
  EXPECT_FALSE(online.pod().Executing());
  // The reset sets the chip's PC while the reset is let go with the run bit up, so the chip may
  // get a few instructions further before the stop that follows; the pod's PC is set before
  // every run, and the next run starts from the reset as the simulator's does.
  online.out.str("");
  online.Run("step; step; regs");
  Session offline(kBlink, false);
  offline.Run("step; step; regs");
  EXPECT_EQ(online.out.str(), offline.out.str());
}

TEST(PodSession, DownloadOntoABadCellIsCancelled) {
  Session online(kBlink, true);
  online.pod().SetBadCell(PodSpace::kCode, 0x0001, 0x00);  // the program has 0x81 there
  EXPECT_FALSE(online.Run("download"));
  EXPECT_NE(online.err.str().find(pod_text::kCantFindEmulator), std::string::npos);
  online.pod().SetBadCell(PodSpace::kCode, -1);
  EXPECT_TRUE(online.Run("download"));
}

TEST(PodSession, NoPodMeansNoEmulatorConnected) {
  Session offline(kBlink, false);
  offline.s.options.port = "none";
  EXPECT_FALSE(offline.Run("online"));
  EXPECT_NE(offline.err.str().find("unknown port back end"), std::string::npos);
  offline.s.pod = std::make_unique<CliPod>(offline.s, PortChoice::kSoft);
  offline.s.pod->soft->SetCablePulled(true);
  static_cast<SoftPortLink&>(*offline.s.pod->port).set_delays(false);
  EXPECT_FALSE(offline.Run("online"));
  EXPECT_NE(offline.err.str().find(pod_text::kNoEmulatorConnected), std::string::npos);
  EXPECT_EQ(offline.s.run.OnlineMode.load(), 0);
}

TEST(PodSession, TargetRomAndXdataRefresh) {
  Session online(kBlink, true);
  std::vector<uint8_t> rom(0x800);
  for (size_t i = 0; i < rom.size(); ++i) rom[i] = uint8_t(i * 3);
  online.pod().LoadTargetRom(0, rom.data(), int(rom.size()));
  EXPECT_FALSE(online.Run("target-rom 2"));  // needs the ROM on the target
  EXPECT_TRUE(online.Run("emulator extRomOnTarget 1; target-rom 2"));
  EXPECT_EQ(online.s.machine->CodeMemory[0x7FF], rom[0x7FF]);
  EXPECT_EQ(online.s.image.TargetRomLast, 0x7FF);
  online.pod().SetTargetRam(0xFFFF, 0x42);
  EXPECT_TRUE(online.Run("refresh xdata"));
  EXPECT_EQ(online.s.machine->XdataMemory[0xFFFF], 0x42);
}

// Work Online keeps what was loaded and the breakpoints: the pod gets both.
TEST(PodSession, WorkOnlineKeepsTheProgramItsDebugInformationAndBreakpoints) {
  if (!HaveFixture()) GTEST_SKIP() << "fixtures not found at " << TARX_FIXTURES_DIR;
  Session session(kStopwatch, false);
  ASSERT_TRUE(session.Run("break main.c:50")) << session.err.str();
  const int32_t code_size = session.s.image.CodeSize;
  const int modules = session.s.debug.ModuleCount();
  session.s.options.port = "soft";
  session.s.pod = std::make_unique<CliPod>(session.s, PortChoice::kSoft);
  static_cast<SoftPortLink&>(*session.s.pod->port).set_delays(false);
  ASSERT_TRUE(session.Run("online")) << session.err.str();
  EXPECT_EQ(session.s.image.CodeSize, code_size);
  EXPECT_EQ(session.s.debug.ModuleCount(), modules);
  ASSERT_EQ(session.MapBytesWith(BreakpointMap::kProgramBreak), 1);
  for (int a = 0; a < BreakpointMap::kSize; ++a) {
    if (session.s.breakpoint_map.ProgramBreakAt(a)) {
      EXPECT_TRUE(session.pod().BreakBit(PodSpace::kCode, a)) << a;
    }
  }
  // The pod holds the program: going there stops at the breakpoint's line.
  session.out.str("");
  ASSERT_TRUE(session.Run("go")) << session.err.str();
  EXPECT_NE(session.out.str().find("main.c:50"), std::string::npos) << session.out.str();
}

}  // namespace
}  // namespace tarx::test
