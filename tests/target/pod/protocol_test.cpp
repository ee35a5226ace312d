// The command protocol's sequences on the recording port, and against the software pod.
#include <gtest/gtest.h>

#include <algorithm>

#include "target/pod/pod_breakpoint_sync.h"
#include "tests/target/pod/pod_test_support.h"

namespace tarx::test {
namespace {

int CountWrites(const std::vector<RegisterOp>& ops, int reg) {
  return int(std::count_if(ops.begin(), ops.end(),
                           [reg](const RegisterOp& op) { return op.kind == 'W' && op.reg == reg; }));
}

std::vector<RegisterOp> WritesOf(const std::vector<RegisterOp>& ops, std::initializer_list<int> regs) {
  std::vector<RegisterOp> out;
  for (const RegisterOp& op : ops)
    if (op.kind == 'W' && std::find(regs.begin(), regs.end(), op.reg) != regs.end())
      out.push_back(op);
  return out;
}

TEST(Protocol, InternalIndexAddressing) {
  struct Case {
    int index, address, space;
  } cases[] = {{0x17F, 0xFF, 1}, {0x100, 0x80, 1}, {0xFF, 0xFF, 0}, {0x90, 0x90, 0}, {0x7F, 0x7F, 1}};
  for (const Case& c : cases) {
    PodBench bench(0x378, false);
    bench.protocol.PodReadInternal(c.index);
    EXPECT_EQ(bench.Registers(),
              (std::vector<RegisterOp>{{'W', 0x01, c.address}, {'W', 0x00, c.space}, {'R', 0x45, 0}}))
        << std::hex << c.index;
  }
}

TEST(Protocol, ConfigurationWritesCodeSizeAndOptionsInOrder) {
  struct Case {
    int cpu_index;
    int reg03;
  } cases[] = {{0, 0x05}, {1, 0x07}, {2, 0x85}, {3, 0x87}, {4, 0x86}, {13, 0x86}};
  for (const Case& c : cases) {
    PodBench bench(0x378, false, c.cpu_index);
    bench.protocol.PodConfigure();
    EXPECT_EQ(bench.Registers(), (std::vector<RegisterOp>{{'W', 0x03, c.reg03},
                                                          {'W', 0x42, 0x87},
                                                          {'W', 0x43, 0x02},
                                                          {'W', 0x04, 0x02},
                                                          {'W', 0x07, 0x00}}))
        << "cpu " << c.cpu_index;
  }
  // Every option reaches register 0x43: ROM and clock from the target, no strobes.
  PodBench bench(0x378, false, 1);
  bench.settings = {};
  bench.settings.extRamOnTarget = 0;
  bench.settings.extRomOnTarget = 1;
  bench.settings.clockFromTarget = 1;
  bench.settings.clockIndex = 7 + 8;
  bench.settings.p36AsWr = 0;
  bench.settings.p37AsRd = 0;
  bench.protocol.PodConfigure();
  EXPECT_EQ(WritesOf(bench.Registers(), {0x43, 0x04}),
            (std::vector<RegisterOp>{{'W', 0x43, 0xB1}, {'W', 0x04, 0x07}}));
}

TEST(Protocol, XdataBreakpointWithoutStrobesFailsWithoutTraffic) {
  PodBench bench(0x378, false);
  bench.settings.p36AsWr = 0;
  bench.settings.p37AsRd = 0;
  EXPECT_FALSE(bench.protocol.PodSetXdataBreak(0x1234));
  EXPECT_TRUE(bench.port.ops.empty());
}

TEST(Protocol, DetectionWithNoPodTriesFourBasesAndGoesOffline) {
  PodBench bench(0x378, false);
  bench.run.OnlineMode = 1;
  EXPECT_FALSE(bench.protocol.DetectEmulator());
  EXPECT_EQ(bench.run.OnlineMode.load(), 0);
  EXPECT_EQ(bench.link.PrinterPortBase, 0x3BC);
  EXPECT_EQ(bench.machine.pod, nullptr);
  // Each try starts with the reset of PodWaitReady: register 0x40 written with bit 0 set.
  auto resets_at = [&](int base) {
    int n = 0;
    for (const RegisterOp& op : DecodeRegisters(bench.port.ops, base))
      if (op.kind == 'W' && op.reg == 0x40 && (op.value & 1)) ++n;
    return n;
  };
  EXPECT_EQ(resets_at(0x378), 2);  // the current base, then 0x378 again
  EXPECT_EQ(resets_at(0x278), 1);
  EXPECT_EQ(resets_at(0x3BC), 1);
}

TEST(Protocol, ResumePodAsksForAccessWhenAnInterruptIsPending) {
  struct Case {
    uint8_t ie, tcon, scon, t2con;
    bool pending;
  } cases[] = {
      {0x98, 0x00, 0x02, 0x00, true},   // EA, ES, ET1; TI set, TF1 clear
      {0x18, 0x00, 0x02, 0x00, false},  // the same without EA
      {0x81, 0x02, 0x00, 0x00, true},   // EX0 and IE0
      {0x84, 0x08, 0x00, 0x00, true},   // EX1 and IE1
      {0x82, 0x20, 0x00, 0x00, true},   // ET0 and TF0
      {0x88, 0x80, 0x00, 0x00, true},   // ET1 and TF1
      {0xB0, 0x00, 0x00, 0x80, false},  // ES without RI/TI ends the test before ET2
      {0xA0, 0x00, 0x00, 0x80, true},   // ET2 and TF2
      {0x8F, 0x00, 0x00, 0x00, false},  // enables without requests
  };
  for (const Case& c : cases) {
    PodBench bench(0x378, false);
    auto& mem = bench.machine.InternalMemory;
    mem[sfr::IE] = c.ie;
    mem[sfr::TCON] = c.tcon;
    mem[sfr::SCON] = c.scon;
    mem[sfr::T2CON] = c.t2con;
    bench.protocol.ResumePod();
    const auto ops = bench.Registers();
    const std::vector<RegisterOp> access{{'W', 0x40, 0x02}};
    EXPECT_EQ(WritesOf(ops, {0x40}), c.pending ? access : std::vector<RegisterOp>{})
        << std::hex << int(c.ie);
    // The run bit comes last.
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back(), (RegisterOp{'W', 0x41, 0x01}));
  }
}

// --- Against the software pod ----------------------------------------------------------------

struct OnlineBench : PodBench {
  explicit OnlineBench(int base = 0x378, int cpu_index = 4) : PodBench(base, true, cpu_index) {
    port.record = false;
    EXPECT_TRUE(protocol.DetectEmulator());
    port.record = true;
    port.ops.clear();
  }
  // Lets the pod run from pc and waits for it to stop; returns the PC read back.
  int RunFrom(int pc) {
    protocol.PodSetPC(pc);
    protocol.ResumePod();
    return protocol.PodWaitStopped();
  }
};

TEST(SoftPod, DetectionFindsThePodOnItsBaseAndClearsBreakpointMemory) {
  PodBench bench(0x278);
  bench.port.record = false;
  // Leftover bits from an earlier session.
  bench.protocol.PodSetCodeBreak(0x10);
  bench.link.PrinterPortBase = 0x278;
  bench.protocol.PodSetCodeBreak(0x20);
  bench.protocol.PodSetXdataBreak(0x30);
  ASSERT_EQ(bench.pod->BreakBitCount(PodSpace::kCode), 1);
  bench.link.PrinterPortBase = 0x378;
  ASSERT_TRUE(bench.protocol.DetectEmulator());
  EXPECT_EQ(bench.run.OnlineMode.load(), 1);
  EXPECT_EQ(bench.link.PrinterPortBase, 0x278);
  EXPECT_EQ(bench.machine.pod, &bench.protocol);
  EXPECT_EQ(bench.pod->BreakBitCount(PodSpace::kCode), 0);
  EXPECT_EQ(bench.pod->BreakBitCount(PodSpace::kData), 0);
  EXPECT_FALSE(bench.pod->Executing());
}

TEST(SoftPod, BreakpointMemoryTakesAndReportsBits) {
  OnlineBench bench;
  EXPECT_TRUE(bench.protocol.PodSetCodeBreak(0x1234));
  EXPECT_TRUE(bench.pod->BreakBit(PodSpace::kCode, 0x1234));
  EXPECT_FALSE(bench.pod->BreakBit(PodSpace::kData, 0x1234));
  EXPECT_TRUE(bench.protocol.PodBreakBitAt(0x1234));
  EXPECT_FALSE(bench.protocol.PodBreakBitAt(0x1235));
  EXPECT_TRUE(bench.protocol.PodSetXdataBreak(0x0042));
  EXPECT_TRUE(bench.pod->BreakBit(PodSpace::kData, 0x0042));
  EXPECT_TRUE(bench.protocol.PodClearCodeBreak(0x1234));
  EXPECT_TRUE(bench.protocol.PodClearXdataBreak(0x0042));
  EXPECT_EQ(bench.pod->BreakBitCount(PodSpace::kCode) + bench.pod->BreakBitCount(PodSpace::kData), 0);
  // A pod whose cable is pulled takes nothing.
  bench.pod->SetCablePulled(true);
  EXPECT_FALSE(bench.protocol.PodSetCodeBreak(0x0100));
  EXPECT_TRUE(bench.protocol.PodClearCodeBreak(0x0100));  // reads 0: looks cleared
}

// A pod found again (Work Online) has had its breakpoint memory cleared: the download gives it
// back both the code and the XDATA breakpoints of the map.
TEST(SoftPod, DownloadAfterDetectionRefillsCodeAndXdataBreakpoints) {
  OnlineBench bench;
  bench.settings.p36AsWr = true;
  const uint8_t program[] = {0x74, 0x05, 0x04, 0x80, 0xFE};  // MOV A,#5; INC A; SJMP $
  std::copy(std::begin(program), std::end(program), bench.machine.CodeMemory.begin());
  bench.map[0x0002] |= BreakpointMap::kProgramBreak;
  bench.map[0x0042] |= BreakpointMap::kXdataBreak;
  bench.map[0x8000] |= BreakpointMap::kXdataBreak;
  ASSERT_TRUE(bench.protocol.DetectEmulator());
  EXPECT_EQ(bench.pod->BreakBitCount(PodSpace::kData), 0);
  // The download takes the code breakpoints out of the map; the front end marks them again.
  ASSERT_TRUE(bench.protocol.DownloadCommand(sizeof program, nullptr, [&] {
    bench.map[0x0002] |= BreakpointMap::kProgramBreak;
  }));
  EXPECT_TRUE(bench.pod->BreakBit(PodSpace::kCode, 0x0002));
  EXPECT_TRUE(bench.pod->BreakBit(PodSpace::kData, 0x0042));
  EXPECT_TRUE(bench.pod->BreakBit(PodSpace::kData, 0x8000));
  EXPECT_EQ(bench.pod->BreakBitCount(PodSpace::kData), 2);
  EXPECT_TRUE(bench.reporter.messages.empty());
}

TEST(SoftPod, PcReadsOneMoreThanTheNextInstruction) {
  OnlineBench bench;
  // After the full reset the chip stands where its brief run from 0000 (over empty code, the
  // chip runs concurrently) ended: the read-back is one more than that next instruction.
  EXPECT_EQ(bench.protocol.PodReadPC(), bench.pod->ChipPC() + 1);
  EXPECT_TRUE(bench.protocol.PodSetPC(0x1234));
  EXPECT_EQ(bench.pod->ChipPC(), 0x1234);
  // MOV A,#5; INC A; SJMP $
  const uint8_t program[] = {0x74, 0x05, 0x04, 0x80, 0xFE};
  std::copy(std::begin(program), std::end(program), bench.machine.CodeMemory.begin());
  ASSERT_TRUE(bench.protocol.DownloadCode(sizeof program, nullptr));
  bench.protocol.PodSingleStep(true);
  EXPECT_EQ(bench.RunFrom(0), 3);
  bench.protocol.PodSingleStep(false);
  EXPECT_EQ(bench.protocol.PodReadInternal(sfr::ACC), 5);
  // Go to a breakpoint at the SJMP.
  bench.protocol.PodSetBreakKinds(1);
  ASSERT_TRUE(bench.protocol.PodSetCodeBreak(3));
  EXPECT_EQ(bench.RunFrom(2), 4);
  EXPECT_EQ(bench.protocol.PodReadInternal(sfr::ACC), 6);
  EXPECT_TRUE(bench.reporter.messages.empty());
}

TEST(SoftPod, DownloadWritesWholePagesAndVerifiesEachByte) {
  OnlineBench bench;
  for (int a = 0; a < 0x10000; ++a) bench.machine.CodeMemory[a] = uint8_t(a * 7 + 3);
  bench.map[0x0200] |= BreakpointMap::kProgramBreak;
  ASSERT_TRUE(bench.protocol.PodSetCodeBreak(0x0200));
  std::vector<int> progress;
  ASSERT_TRUE(bench.protocol.DownloadCode(0x1234, [&](int p) { progress.push_back(p); }));
  const auto ops = bench.Registers();
  int writes = 0, reads = 0;
  for (const RegisterOp& op : ops) {
    if (op.reg != 0x55) continue;
    (op.kind == 'W' ? writes : reads)++;
  }
  EXPECT_EQ(writes, 4864);
  EXPECT_EQ(reads, 4864);
  for (int a = 0; a < 0x1300; ++a)
    ASSERT_EQ(bench.pod->EmulationByte(PodSpace::kCode, a), bench.machine.CodeMemory[a]) << a;
  EXPECT_EQ(bench.pod->EmulationByte(PodSpace::kCode, 0x1300), 0x00);
  // Program breakpoints leave the pod and the map first.
  EXPECT_FALSE(bench.pod->BreakBit(PodSpace::kCode, 0x0200));
  EXPECT_FALSE(bench.map.ProgramBreakAt(0x0200));
  // 4,864 bytes in steps of 0x1234 / 100 = 46: one rise per step, wrapping to 0 past 100.
  ASSERT_EQ(progress.size(), 105u);
  EXPECT_EQ(progress.front(), 1);
  EXPECT_EQ(progress[99], 100);
  EXPECT_EQ(progress[100], 0);
  EXPECT_EQ(progress.back(), 4);
}

TEST(SoftPod, DownloadOntoABadCellIsCancelled) {
  OnlineBench bench;
  bench.machine.CodeMemory.fill(0x12);
  bench.pod->SetBadCell(PodSpace::kCode, 0x0105, 0xFF);
  bench.map[0x0040] |= BreakpointMap::kProgramBreak;
  bool remarked = false;
  EXPECT_FALSE(bench.protocol.DownloadCommand(0x0800, nullptr, [&] {
    remarked = true;
    bench.map[0x0040] |= BreakpointMap::kProgramBreak;
  }));
  EXPECT_EQ(bench.reporter.messages, std::vector<std::string>{pod_text::kCantFindEmulator});
  EXPECT_EQ(bench.pod->EmulationByte(PodSpace::kCode, 0x0104), 0x12);
  EXPECT_EQ(bench.pod->EmulationByte(PodSpace::kCode, 0x0106), 0x00);  // stopped at once
  // The editors' marks go back to the map and the pod afterwards.
  EXPECT_TRUE(remarked);
  EXPECT_TRUE(bench.pod->BreakBit(PodSpace::kCode, 0x0040));
}

TEST(SoftPod, XdataPagesComeFromTheTargetOnceAndWriteThrough) {
  OnlineBench bench;
  for (int a = 0x0400; a < 0x0800; ++a) bench.pod->SetTargetRam(a, uint8_t(a >> 2));
  EXPECT_EQ(bench.machine.ReadXdata(0x0401), uint8_t(0x0401 >> 2));
  EXPECT_EQ(bench.machine.ReadXdata(0x07FF), uint8_t(0x07FF >> 2));
  const size_t after_first = bench.port.ops.size();
  EXPECT_GT(after_first, 0u);
  EXPECT_EQ(bench.machine.ReadXdata(0x0555), uint8_t(0x0555 >> 2));
  EXPECT_EQ(bench.port.ops.size(), after_first);  // the cached page
  EXPECT_EQ(bench.machine.XdataMemory[0x0800], 0xFF);  // page 2 untouched

  bench.machine.WriteXdata(0x0900, 0x5A);
  EXPECT_EQ(bench.pod->TargetRam(0x0900), 0x5A);
  EXPECT_EQ(bench.machine.XdataMemory[0x0900], 0x5A);

  // Emulation RAM instead of the target's.
  bench.settings.extRamOnTarget = 0;
  bench.protocol.FullResetSequence();
  bench.machine.WriteXdata(0x0901, 0xA5);
  EXPECT_EQ(bench.pod->EmulationByte(PodSpace::kData, 0x0901), 0xA5);
  EXPECT_EQ(bench.pod->TargetRam(0x0901), 0xFF);
  bench.protocol.FillXdata(0x10, 0x1F, 0x33);
  EXPECT_EQ(bench.pod->EmulationByte(PodSpace::kData, 0x1F), 0x33);
  EXPECT_EQ(bench.machine.XdataMemory[0x10], 0x33);
  bench.machine.InvalidateXdataPages();
  EXPECT_EQ(bench.machine.ReadXdata(0x0901), 0xA5);
}

TEST(SoftPod, RunningPodLeavesTheCacheAlone) {
  OnlineBench bench;
  // SJMP $ at 0: the chip runs until stopped.
  bench.machine.CodeMemory[0] = 0x80;
  bench.machine.CodeMemory[1] = 0xFE;
  ASSERT_TRUE(bench.protocol.DownloadCode(2, nullptr));
  bench.pod->SetTargetRam(0x0010, 0x77);
  bench.protocol.PodSetPC(0);
  bench.protocol.ResumePod();
  ASSERT_FALSE(bench.protocol.PodIsStopped());
  bench.machine.XdataMemory[0x0010] = 0x11;
  EXPECT_EQ(bench.machine.ReadXdata(0x0010), 0x11);
  bench.machine.WriteInternal(0x30, false, 0x99);  // image only while running
  bench.protocol.PodStop();
  EXPECT_NE(bench.protocol.PodWaitStopped(), 0);
  EXPECT_EQ(bench.protocol.PodReadInternal(0x30), 0x00);
  bench.machine.WriteInternal(0x30, false, 0x98);
  EXPECT_EQ(bench.protocol.PodReadInternal(0x30), 0x98);
  bench.machine.WriteInternal(0x90, true, 0x55);  // upper RAM, not P1
  EXPECT_EQ(bench.pod->ChipInternal(0x110), 0x55);
  EXPECT_EQ(bench.pod->ChipInternal(0x90), 0xFF);
}

TEST(SoftPod, TargetRomUploadReadsAboveTheOnChipRom) {
  for (int cpu_index : {4, 0}) {
    OnlineBench bench(0x378, cpu_index);
    std::vector<uint8_t> rom(0x2000);
    for (size_t i = 0; i < rom.size(); ++i) rom[i] = uint8_t(i ^ (i >> 8));
    bench.pod->LoadTargetRom(0, rom.data(), int(rom.size()));
    bench.machine.CodeMemory.fill(0xEE);
    bench.protocol.UploadTargetRom(0x1FFF);
    const int first = cpu_index == 4 ? 0 : 0x1000;
    for (int a = 0; a < 0x2000; ++a)
      ASSERT_EQ(bench.machine.CodeMemory[a], a < first ? 0xEE : rom[a]) << cpu_index << " " << a;
    EXPECT_EQ(bench.machine.CodeMemory[0x2000], 0xEE);
    EXPECT_EQ(bench.pod->Register(0x43) & 0x05, 0x01);  // ROM back on the target, bus returned
  }
}

TEST(SoftPod, ExternalBreakStopsTheChipWhenArmed) {
  OnlineBench bench;
  bench.machine.CodeMemory[0] = 0x80;
  bench.machine.CodeMemory[1] = 0xFE;
  ASSERT_TRUE(bench.protocol.DownloadCode(2, nullptr));
  bench.settings.externalBreakEnabled = 1;
  bench.protocol.PodSetBreakKinds(1);
  bench.protocol.PodSetPC(0);
  bench.protocol.ResumePod();
  bench.pod->TriggerExternalBreak();
  EXPECT_EQ(bench.protocol.PodWaitStopped(), 1);
  EXPECT_TRUE(bench.protocol.PodExternalBreakSeen());
  EXPECT_TRUE(bench.reporter.messages.empty());
}

TEST(SoftPod, NeverStoppingPodGivesUpAfterTheWait) {
  OnlineBench bench;
  bench.pod->SetNeverReportsStopped(true);
  const auto start = std::chrono::steady_clock::now();
  bench.protocol.PodStop();
  bench.protocol.PodWaitStopped();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(bench.reporter.messages, std::vector<std::string>{pod_text::kCantFindEmulator});
  EXPECT_FALSE(bench.protocol.PodWaitReady());
}

}  // namespace
}  // namespace tarx::test

namespace tarx::test {
namespace {

TEST(SoftPod, BreakpointDialogChangesReachThePod) {
  OnlineBench bench;
  ASSERT_TRUE(bench.protocol.PodSetCodeBreak(0x0020));
  bench.map[0x0010] = BreakpointMap::kTemporaryMark | BreakpointMap::kProgramBreak;  // added
  bench.map[0x0020] = BreakpointMap::kTemporaryMark;                                // removed
  bench.map[0x0300] = BreakpointMap::kTemporaryMark | BreakpointMap::kXdataBreak;   // added
  bench.map[0x2000] = BreakpointMap::kTemporaryMark | BreakpointMap::kProgramBreak;  // past code
  bench.settings.probe2Rising = 1;
  EXPECT_TRUE(SendMarkedBreakpoints(bench.protocol, bench.map, bench.run, bench.settings, 0x1000,
                                    0, bench.reporter));
  EXPECT_TRUE(bench.pod->BreakBit(PodSpace::kCode, 0x0010));
  EXPECT_FALSE(bench.pod->BreakBit(PodSpace::kCode, 0x0020));
  EXPECT_TRUE(bench.pod->BreakBit(PodSpace::kData, 0x0300));
  EXPECT_FALSE(bench.pod->BreakBit(PodSpace::kCode, 0x2000));
  for (int a : {0x0010, 0x0020, 0x0300, 0x2000})
    EXPECT_FALSE(bench.map[a] & BreakpointMap::kTemporaryMark) << a;
  EXPECT_EQ(bench.pod->Register(0x07) & 0x0F, 0x02);
  // A running pod keeps the marks for the next time.
  bench.map[0x0011] = BreakpointMap::kTemporaryMark | BreakpointMap::kProgramBreak;
  bench.pod->SetNeverReportsStopped(true);
  EXPECT_FALSE(SendMarkedBreakpoints(bench.protocol, bench.map, bench.run, bench.settings, 0x1000,
                                     0, bench.reporter));
  EXPECT_EQ(bench.reporter.messages, std::vector<std::string>{pod_text::kCantFindEmulator});
  EXPECT_TRUE(bench.map[0x0011] & BreakpointMap::kTemporaryMark);
}

// The memory window's byte edit keeps what the pod reads back, and is refused while the pod runs
// or when neither strobe option lets XDATA through.
TEST(SoftPod, MemoryWindowEditsKeepTheValueReadBack) {
  OnlineBench bench;
  EXPECT_EQ(bench.protocol.EditXdataByte(0x0123, 0x5A), std::optional<uint8_t>(0x5A));
  EXPECT_EQ(bench.pod->TargetRam(0x0123), 0x5A);  // extRamOnTarget: the board's RAM
  bench.settings.extRamOnTarget = 0;
  EXPECT_EQ(bench.protocol.EditXdataByte(0x0124, 0x6B), std::optional<uint8_t>(0x6B));
  EXPECT_EQ(bench.pod->EmulationByte(PodSpace::kData, 0x0124), 0x6B);
  bench.pod->SetBadCell(PodSpace::kData, 0x0125, 0xFF);
  EXPECT_EQ(bench.protocol.EditXdataByte(0x0125, 0x00), std::optional<uint8_t>(0xFF));
  bench.settings.p36AsWr = bench.settings.p37AsRd = 0;
  const uint8_t before = bench.pod->EmulationByte(PodSpace::kData, 0x0126);
  EXPECT_EQ(bench.protocol.EditXdataByte(0x0126, 0x11), std::nullopt);
  EXPECT_EQ(bench.pod->EmulationByte(PodSpace::kData, 0x0126), before);

  EXPECT_EQ(bench.protocol.EditInternalByte(0x110, 0x77), std::optional<uint8_t>(0x77));
  EXPECT_EQ(bench.pod->ChipInternal(0x110), 0x77);
  // SJMP $ at 0: while it runs nothing is written.
  bench.machine.CodeMemory[0] = 0x80;
  bench.machine.CodeMemory[1] = 0xFE;
  ASSERT_TRUE(bench.protocol.DownloadCode(2, nullptr));
  bench.protocol.PodSetPC(0);
  bench.protocol.ResumePod();
  ASSERT_FALSE(bench.protocol.PodIsStopped());
  EXPECT_EQ(bench.protocol.EditInternalByte(0x30, 0x99), std::nullopt);
  bench.settings.p36AsWr = 1;
  EXPECT_EQ(bench.protocol.EditXdataByte(0x0127, 0x22), std::nullopt);
  bench.protocol.PodStop();
  EXPECT_NE(bench.protocol.PodWaitStopped(), 0);
  EXPECT_EQ(bench.pod->ChipInternal(0x30), 0x00);
}

}  // namespace
}  // namespace tarx::test
