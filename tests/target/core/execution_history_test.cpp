// The execution history: every opcode's undo record restores the machine exactly, forward runs
// after a step back repeat themselves, long jumps back through checkpoints land on the same state
// as a fresh run, the ring drops its oldest blocks and says so, and edits between runs are undone.
#include "target/core/execution_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "target/core/simulator.h"
#include "tests/differential/random_program.h"

namespace tarx {
namespace {

bool SameMachine(const MachineState& a, const MachineState& b) {
  return a.TargetPC == b.TargetPC && a.InternalMemory == b.InternalMemory &&
         a.XdataMemory == b.XdataMemory && a.CodeMemory == b.CodeMemory;
}

struct Rig {
  explicit Rig(size_t capacity = kDefaultHistoryBytes) : history(capacity) {
    machine = std::make_unique<MachineState>();
    run.TargetStarted = 1;
    run.RunState = kGo;
    simulator = std::make_unique<Simulator>(*machine, run);
    simulator->set_history(&history);
  }
  std::unique_ptr<MachineState> machine;
  RunVariables run;
  ExecutionHistory history;
  std::unique_ptr<Simulator> simulator;
};

// Random bytes everywhere: every opcode with random operands, SFRs and stack included.
void FillRandom(MachineState& m, uint32_t seed) {
  std::mt19937 random(seed);
  for (auto& b : m.CodeMemory) b = uint8_t(random());
  for (auto& b : m.InternalMemory) b = uint8_t(random());
  for (auto& b : m.XdataMemory) b = uint8_t(random());
  m.TargetPC = int32_t(random() & 0xFFFF);
  m.RefreshRegisterBank();
}

TEST(ExecutionHistory, EveryOpcodeUndoesExactlyAndRedoesTheSame) {
  Rig rig;
  FillRandom(*rig.machine, 51);
  rig.history.Reset(*rig.machine);
  auto before = std::make_unique<MachineState>();
  auto after = std::make_unique<MachineState>();
  std::array<int, 256> seen{};
  std::mt19937 jumps(7);
  for (int i = 0; i < 10000; ++i) {
    // Random code loops soon: start somewhere else every few instructions.
    if (i % 16 == 0) rig.machine->TargetPC = int32_t(jumps() & 0xFFFF);
    *before = *rig.machine;
    ++seen[rig.machine->CodeMemory[rig.machine->TargetPC]];
    rig.simulator->ExecuteInstruction();
    *after = *rig.machine;
    ASSERT_TRUE(rig.history.StepBack(*rig.machine));
    ASSERT_TRUE(SameMachine(*rig.machine, *before))
        << "undo of opcode " << std::hex << int(before->CodeMemory[before->TargetPC])
        << " at " << before->TargetPC;
    rig.simulator->ExecuteInstruction();
    ASSERT_TRUE(SameMachine(*rig.machine, *after));
  }
  for (int op = 0; op < 256; ++op) EXPECT_GT(seen[op], 0) << "opcode " << op << " not reached";
  EXPECT_EQ(rig.history.position(), 10000u);
}

// Runs `count` instructions of the image on a fresh machine without any history.
std::unique_ptr<MachineState> FreshRun(const std::vector<uint8_t>& image, uint64_t count) {
  auto machine = std::make_unique<MachineState>();
  RunVariables run;
  run.TargetStarted = 1;
  Simulator simulator(*machine, run);
  std::copy(image.begin(), image.end(), machine->CodeMemory.begin());
  machine->ResetForStart();
  simulator.Execute(count);
  return machine;
}

TEST(ExecutionHistory, StepsBackToTheStateOfAFreshShorterRun) {
  for (uint32_t seed : {3u, 17u, 99u}) {
    const difftest::RandomProgram program = difftest::GenerateRandomProgram(seed, 3000);
    ASSERT_TRUE(program.problem.empty()) << program.problem;
    Rig rig;
    std::copy(program.image.begin(), program.image.end(), rig.machine->CodeMemory.begin());
    rig.machine->ResetForStart();
    rig.history.Reset(*rig.machine);
    // The Go loop records up to the end of the program.
    auto map = std::make_unique<BreakpointMap>();
    (*map)[program.end_address] |= BreakpointMap::kProgramBreak;
    rig.simulator->Go(*map);
    ASSERT_EQ(rig.machine->TargetPC, program.end_address);
    const uint64_t n = rig.history.position();
    ASSERT_EQ(n, uint64_t(program.instructions));
    for (uint64_t k : std::vector<uint64_t>{1, 2, 7, 100, 1234, n / 2, n - 1, n}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " k " + std::to_string(k));
      const uint64_t target = rig.history.position() - std::min(k, rig.history.position());
      for (uint64_t i = rig.history.position(); i > target; --i)
        ASSERT_TRUE(rig.history.StepBack(*rig.machine));
      EXPECT_TRUE(SameMachine(*rig.machine, *FreshRun(program.image, target)));
      // Forward again to the end: the same run.
      rig.simulator->Go(*map);
      EXPECT_EQ(rig.history.position(), n);
      EXPECT_TRUE(SameMachine(*rig.machine, *FreshRun(program.image, n)));
    }
    while (rig.history.StepBack(*rig.machine)) {
    }
    EXPECT_EQ(rig.history.position(), 0u);
    EXPECT_TRUE(SameMachine(*rig.machine, *FreshRun(program.image, 0)));
  }
}

// A counting loop long enough to fill several blocks: DJNZ over R7/R6 with XDATA writes.
//   0000 MOV DPTR,#0 / 0003 MOV R6,#0 / 0005 MOV R7,#0 / 0007 MOVX @DPTR,A / 0008 INC DPTR
//   0009 ADD A,R7 / 000A DJNZ R7,0007 / 000C DJNZ R6,0005 / 000E INC R5 / 000F SJMP 0003
const std::vector<uint8_t> kLoop = {0x90, 0x00, 0x00, 0x7E, 0x00, 0x7F, 0x00, 0xF0,
                                    0xA3, 0x2F, 0xDF, 0xFB, 0xDE, 0xF7, 0x0D, 0x80, 0xF2};

std::vector<uint8_t> LoopImage() {
  std::vector<uint8_t> image(kCodeSpaceSize, 0);
  std::copy(kLoop.begin(), kLoop.end(), image.begin());
  return image;
}

TEST(ExecutionHistory, LongJumpsBackThroughCheckpointsMatchFreshRuns) {
  Rig rig;
  const std::vector<uint8_t> image = LoopImage();
  std::copy(image.begin(), image.end(), rig.machine->CodeMemory.begin());
  rig.machine->ResetForStart();
  rig.history.Reset(*rig.machine);
  rig.simulator->Execute(1500000);
  ASSERT_EQ(rig.history.position(), 1500000u);
  ASSERT_EQ(rig.history.oldest(), 0u);
  auto forward = [&rig](uint64_t n) { rig.simulator->Execute(n); };
  // Far back (checkpoint and forward), near back (undo), and forward and back again.
  for (uint64_t target : std::vector<uint64_t>{1000000, 999999, 123457, 5, 0}) {
    SCOPED_TRACE(target);
    ASSERT_TRUE(rig.history.GoBackTo(*rig.machine, target, forward));
    EXPECT_EQ(rig.history.position(), target);
    EXPECT_TRUE(SameMachine(*rig.machine, *FreshRun(image, target)));
  }
  rig.simulator->Execute(700000);
  EXPECT_TRUE(SameMachine(*rig.machine, *FreshRun(image, 700000)));
  ASSERT_TRUE(rig.history.GoBackTo(*rig.machine, 400000, forward));
  EXPECT_TRUE(SameMachine(*rig.machine, *FreshRun(image, 400000)));
}

// With the peripheral model the Go loop leaves the timers' counts lazy between its looks, also
// where a block's checkpoint is taken; long jumps back restore a checkpoint and execute forward,
// near ones undo records, and both land on the state of a fresh run, peripherals included.
TEST(ExecutionHistory, WithTheModelCheckpointsAndUndoMatchFreshRuns) {
  // 0000 LJMP 0030 / 000B INC 30h, RETI / 0030 MOV TMOD,#11h / MOV TH0,#80h / MOV IE,#82h /
  // MOV TCON,#50h / 003C INC A / DJNZ R7,003C / INC R5 / SJMP 003C
  std::vector<uint8_t> image(kCodeSpaceSize, 0);
  const std::vector<std::pair<size_t, std::vector<uint8_t>>> code = {
      {0x0000, {0x02, 0x00, 0x30}},
      {0x000B, {0x05, 0x30, 0x32}},
      {0x0030, {0x75, 0x89, 0x11, 0x75, 0x8C, 0x80, 0x75, 0xA8, 0x82, 0x75, 0x88, 0x50, 0x04,
                0xDF, 0xFD, 0x0D, 0x80, 0xFA}}};
  for (const auto& [address, bytes] : code)
    std::copy(bytes.begin(), bytes.end(), image.begin() + long(address));
  auto load = [&image](MachineState& m) {
    std::copy(image.begin(), image.end(), m.CodeMemory.begin());
    m.SimulatePeripherals = true;
    m.ResetForStart();
  };
  auto fresh = [&load](uint64_t count) {
    auto machine = std::make_unique<MachineState>();
    load(*machine);
    RunVariables run;
    run.TargetStarted = 1;
    Simulator simulator(*machine, run);
    simulator.Execute(count);
    return machine;
  };
  auto fields = [](const PeripheralState& p) {
    return std::make_tuple(p.cycles, p.cycles_due, p.counted_to, p.lazy, p.in_service,
                           p.hold_interrupts, p.p1_seen, p.p3_seen, p.pending_edges,
                           p.interrupts_taken, p.tx_busy, p.rx_busy, p.tx_ticks, p.rx_ticks);
  };
  auto expect_fresh = [&](const MachineState& m, uint64_t count) {
    const auto expected = fresh(count);
    EXPECT_TRUE(SameMachine(m, *expected));
    EXPECT_TRUE(fields(m.Peripherals) == fields(expected->Peripherals));
  };
  Rig rig;
  load(*rig.machine);
  rig.history.Reset(*rig.machine);
  rig.simulator->Execute(2500000);
  ASSERT_EQ(rig.history.oldest(), 0u);
  ASSERT_GT(rig.machine->Peripherals.interrupts_taken, 20u);
  ASSERT_GT(rig.history.record_bytes(), 3 * ExecutionHistory::kBlockBytes);
  auto forward = [&rig](uint64_t n) { rig.simulator->Execute(n); };
  for (uint64_t target : std::vector<uint64_t>{2400000, 1700001, 1699999, 654321, 7, 0}) {
    SCOPED_TRACE(target);
    ASSERT_TRUE(rig.history.GoBackTo(*rig.machine, target, forward));
    EXPECT_EQ(rig.history.position(), target);
    expect_fresh(*rig.machine, target);
  }
  rig.simulator->Execute(1300000);
  expect_fresh(*rig.machine, 1300000);
  for (int i = 1; i <= 300; ++i) {
    ASSERT_TRUE(rig.history.StepBack(*rig.machine));
    if (i % 37 == 0) {
      SCOPED_TRACE(i);
      expect_fresh(*rig.machine, 1300000 - uint64_t(i));
    }
  }
}

TEST(ExecutionHistory, FullRingDropsTheOldestBlocksAndSaysHowFarBack) {
  Rig rig(kMinimumHistoryBytes);
  const std::vector<uint8_t> image = LoopImage();
  std::copy(image.begin(), image.end(), rig.machine->CodeMemory.begin());
  rig.machine->ResetForStart();
  rig.history.Reset(*rig.machine);
  rig.simulator->Execute(2000000);
  EXPECT_LE(rig.history.bytes_held(),
            kMinimumHistoryBytes + (sizeof(MachineCheckpoint) + rig.history.peripheral_size()) * 2);
  EXPECT_GT(rig.history.oldest(), 0u);
  EXPECT_EQ(rig.history.dropped_instructions(), rig.history.oldest());
  EXPECT_TRUE(rig.history.TakeDropNotice());
  EXPECT_FALSE(rig.history.TakeDropNotice());  // once per history
  // Everything still held can be undone, down to the state of a fresh run that long.
  const uint64_t oldest = rig.history.oldest();
  while (rig.history.StepBack(*rig.machine)) {
  }
  EXPECT_EQ(rig.history.position(), oldest);
  EXPECT_TRUE(rig.history.AtStart());
  EXPECT_TRUE(SameMachine(*rig.machine, *FreshRun(image, oldest)));
  EXPECT_EQ(rig.history.PeekPreviousPc(*rig.machine), -1);
}

TEST(ExecutionHistory, EditsBetweenRunsAreUndoneWithTheInstructionBefore) {
  Rig rig;
  const std::vector<uint8_t> image = LoopImage();
  std::copy(image.begin(), image.end(), rig.machine->CodeMemory.begin());
  rig.machine->ResetForStart();
  rig.history.Reset(*rig.machine);
  rig.simulator->Execute(10);
  rig.history.MarkStopped(*rig.machine);
  // A window writes RAM, XDATA and code, and sets a new PC.
  rig.machine->WriteInternal(0x40, false, 0x5A);
  rig.machine->WriteXdata(0x1234, 0x77);
  rig.machine->CodeMemory[0x2000] = 0x22;
  rig.machine->TargetPC = 0x0003;
  EXPECT_TRUE(rig.history.Sync(*rig.machine));
  EXPECT_FALSE(rig.history.Sync(*rig.machine));  // nothing new
  auto edited = std::make_unique<MachineState>(*rig.machine);
  rig.simulator->Execute(3);
  EXPECT_EQ(rig.history.position(), 13u);
  // Back over the three instructions: the edited state stays (it is the state at 10).
  ASSERT_TRUE(rig.history.GoBackTo(*rig.machine, 10, [](uint64_t) {}));
  EXPECT_TRUE(SameMachine(*rig.machine, *edited));
  EXPECT_EQ(rig.history.PeekPreviousPc(*rig.machine), FreshRun(image, 9)->TargetPC);
  // One more step back undoes the edit and the tenth instruction.
  ASSERT_TRUE(rig.history.StepBack(*rig.machine));
  EXPECT_EQ(rig.history.position(), 9u);
  EXPECT_TRUE(SameMachine(*rig.machine, *FreshRun(image, 9)));
}

TEST(ExecutionHistory, OffRecordsNothingAndSettingsBound) {
  Rig rig;
  rig.history.SetEnabled(false);
  const std::vector<uint8_t> image = LoopImage();
  std::copy(image.begin(), image.end(), rig.machine->CodeMemory.begin());
  rig.machine->ResetForStart();
  rig.history.Reset(*rig.machine);
  EXPECT_FALSE(rig.history.Sync(*rig.machine));
  EXPECT_FALSE(rig.history.active());
  rig.simulator->Execute(100);
  EXPECT_EQ(rig.history.position(), 0u);
  EXPECT_FALSE(rig.history.StepBack(*rig.machine));
  rig.history.SetCapacity(1);
  EXPECT_EQ(rig.history.capacity(), kMinimumHistoryBytes);
  rig.history.SetEnabled(true);
  EXPECT_FALSE(rig.history.Sync(*rig.machine));  // begins a history here
  EXPECT_TRUE(rig.history.active());
  rig.simulator->Execute(5);
  EXPECT_EQ(rig.history.reachable(), 5u);
}

}  // namespace
}  // namespace tarx
