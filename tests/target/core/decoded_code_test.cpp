// The run loop dispatches on records decoded from code memory once. Code memory edited between
// runs (a window or the debug adapter writing bytes, a load, a checkpoint restored) must reach
// the next run: the edited instruction runs as it now reads.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "target/core/decoded_code.h"
#include "target/core/execution_history.h"
#include "target/core/machine_state.h"
#include "target/core/run_variables.h"
#include "target/core/simulator.h"

namespace tarx {
namespace {

// A long-lived simulator whose records see every edit, against single steps on a copy of the
// machine (which decode each instruction as they meet it). Random code, random edits between
// runs near the PC (so that edited instructions run), at the top of code memory (instructions
// that wrap past FFFFh) and anywhere.
TEST(DecodedCode, EditsBetweenRunsReachTheNextRun) {
  std::mt19937 rng(51);
  auto m = std::make_unique<MachineState>();
  auto copy = std::make_unique<MachineState>();
  RunVariables run;
  run.TargetStarted = 1;
  Simulator runs(*m, run), steps(*copy, run);
  for (auto& b : m->CodeMemory) b = uint8_t(rng());
  m->ResetForStart();
  int edits_run = 0;
  for (int leg = 0; leg < 300; ++leg) {
    *copy = *m;
    const uint64_t count = 1 + rng() % 3000;
    Simulator::RunLimits limits;
    limits.max_instructions = count;
    runs.Run(limits);
    for (uint64_t i = 0; i < count; ++i) steps.ExecuteInstruction();
    ASSERT_EQ(m->TargetPC, copy->TargetPC) << "leg " << leg;
    ASSERT_EQ(m->InternalMemory, copy->InternalMemory) << "leg " << leg;
    ASSERT_EQ(m->Peripherals.cycles, copy->Peripherals.cycles) << "leg " << leg;
    ASSERT_TRUE(m->XdataMemory == copy->XdataMemory) << "leg " << leg;
    // Edits: the next few instructions' bytes, the top of code memory, and anywhere.
    const int pc = m->TargetPC;
    for (int i = 0; i < 4; ++i)
      m->CodeMemory[size_t((pc + int(rng() % 6)) & 0xFFFF)] = uint8_t(rng());
    m->CodeMemory[size_t(0xFFFD + rng() % 3)] = uint8_t(rng());
    m->CodeMemory[size_t(rng() % 3)] = uint8_t(rng());
    m->CodeMemory[size_t(rng() & 0xFFFF)] = uint8_t(rng());
    edits_run += 6;
  }
  EXPECT_EQ(edits_run, 300 * 6);
}

// The cases one by one: an operand, a branch offset two bytes after the opcode, an opcode, and
// an instruction at FFFFh whose operand wraps to 0000h.
TEST(DecodedCode, TheEditedInstructionRuns) {
  struct Case {
    const char* what;
    int at;                              // where the program starts
    std::vector<uint8_t> program;        // at `at`
    int edit_address;
    uint8_t edit_value;
    int stop;                            // breakpoint
    uint8_t want_acc_first, want_acc_after;
  } cases[] = {
      // MOV A,#1 / SJMP $ -> MOV A,#7
      {"operand", 0x100, {0x74, 0x01, 0x80, 0xFE}, 0x101, 0x07, 0x102, 0x01, 0x07},
      // MOV A,#1 / CJNE A,#2,+2 / INC A / INC A / SJMP $: the offset byte (b2) changed to 0
      {"branch offset", 0x100, {0x74, 0x01, 0xB4, 0x02, 0x02, 0x04, 0x04, 0x80, 0xFE}, 0x104,
       0x00, 0x107, 0x01, 0x03},
      // MOV A,#5 / INC A / SJMP $ -> DEC A
      {"opcode", 0x100, {0x74, 0x05, 0x04, 0x80, 0xFE}, 0x102, 0x14, 0x103, 0x06, 0x04},
      // MOV A,#d at FFFFh takes d from 0000h; the byte at 0000h changed
      {"wrap", 0xFFFF, {0x74}, 0x0000, 0x33, 0x0001, 0x02, 0x33},
  };
  for (const Case& c : cases) {
    auto m = std::make_unique<MachineState>();
    RunVariables run;
    run.TargetStarted = 1;
    Simulator sim(*m, run);
    auto map = std::make_unique<BreakpointMap>();
    map->Clear();
    for (size_t i = 0; i < c.program.size(); ++i)
      m->CodeMemory[(size_t(c.at) + i) & 0xFFFF] = c.program[i];
    if (c.at == 0xFFFF) {
      m->CodeMemory[0] = 0x02;  // the MOV's operand, never run as code
      m->CodeMemory[1] = 0x80;  // SJMP $
      m->CodeMemory[2] = 0xFE;
    }
    (*map)[c.stop] = BreakpointMap::kProgramBreak;
    m->ResetForStart();
    m->TargetPC = c.at;
    sim.Go(*map);
    EXPECT_EQ(m->TargetPC, c.stop) << c.what;
    EXPECT_EQ(m->InternalMemory[sfr::ACC], c.want_acc_first) << c.what;
    m->CodeMemory[size_t(c.edit_address)] = c.edit_value;
    m->ResetForStart();
    m->TargetPC = c.at;
    sim.Go(*map);
    EXPECT_EQ(m->TargetPC, c.stop) << c.what;
    EXPECT_EQ(m->InternalMemory[sfr::ACC], c.want_acc_after) << c.what;
  }
}

// Going back past a code edit restores the old code from a checkpoint; running forward from
// there executes the old instruction again.
TEST(DecodedCode, CodeRestoredByTheHistoryRunsAsRestored) {
  auto m = std::make_unique<MachineState>();
  RunVariables run;
  run.TargetStarted = 1;
  Simulator sim(*m, run);
  ExecutionHistory history;
  sim.set_history(&history);
  // 0000 INC A / 0001 SJMP 0000
  m->CodeMemory[0] = 0x04;
  m->CodeMemory[1] = 0x80;
  m->CodeMemory[2] = 0xFD;
  m->ResetForStart();
  history.Reset(*m);
  MachineCheckpoint before;
  history.TakeCheckpoint(*m, 0, before);
  Simulator::RunLimits limits;
  limits.max_instructions = 10;
  sim.Run(limits);
  EXPECT_EQ(m->InternalMemory[sfr::ACC], 5);
  m->CodeMemory[0] = 0x14;  // DEC A
  sim.Run(limits);
  EXPECT_EQ(m->InternalMemory[sfr::ACC], 0);
  history.RestoreCheckpoint(before, *m);  // INC A again
  sim.Run(limits);
  EXPECT_EQ(m->InternalMemory[sfr::ACC], 5);
}

// The record of each kind of fixed target.
TEST(DecodedCode, TargetsOfJumpsCallsAndBranches) {
  auto code = std::make_unique<std::array<uint8_t, 0x10000>>();
  code->fill(0);
  struct Case {
    int pc;
    std::vector<uint8_t> bytes;
    int target;
  } cases[] = {
      {0x07FE, {0x21, 0x34}, 0x0934},        // AJMP at the end of a page: the next one's page
      {0x1234, {0xF1, 0x00}, 0x1700},        // ACALL
      {0x0100, {0x02, 0xAB, 0xCD}, 0xABCD},  // LJMP
      {0xFFFE, {0x80, 0x05}, 0x0005},        // SJMP past FFFFh wraps
      {0x0010, {0xDF, 0xFE}, 0x0010},        // DJNZ R7,$
      {0x0010, {0xB4, 0x00, 0x80}, 0xFF93},  // CJNE A,#0,-128 (offset in b2)
      {0x0200, {0x10, 0x00, 0x10}, 0x0213},  // JBC bit,+16
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.bytes.size(); ++i) (*code)[(size_t(c.pc) + i) & 0xFFFF] = c.bytes[i];
    EXPECT_EQ(Decode(code->data(), uint32_t(c.pc)).target, c.target) << std::hex << c.pc;
  }
}

}  // namespace
}  // namespace tarx
