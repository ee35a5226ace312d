// The run loop hands the peripheral model its cycles by events; single steps advance it after
// every instruction. On random programs that keep the timers, the serial port, the pins and the
// interrupts busy, both must leave exactly the same machine, wherever the runs stop.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "target/core/machine_state.h"
#include "target/core/run_variables.h"
#include "target/core/simulator.h"
#include "tests/target/core/scripted_serial.h"

namespace tarx {
namespace {

using test::ScriptedSerial;

// Writes instructions at a cursor.
class Assembler {
 public:
  Assembler(MachineState& m, int at) : m_(m), at_(at) {}
  void Emit(std::initializer_list<int> bytes) {
    for (int b : bytes) m_.CodeMemory[size_t(at_++ & 0xFFFF)] = uint8_t(b);
  }
  int at() const { return at_; }

 private:
  MachineState& m_;
  int at_;
};

// One instruction (or a balanced pair) of the main loop or of an interrupt routine, from a menu
// of peripheral reads and writes, pin edges and plain instructions of every length of cycles.
void EmitRandom(Assembler& a, std::mt19937& rng, bool routine) {
  const auto r = [&rng](int n) { return int(rng() % unsigned(n)); };
  const int counters[] = {sfr::TL0, sfr::TH0, sfr::TL1, sfr::TH1, sfr::TL2, sfr::TH2,
                          sfr::RCAP2L, sfr::RCAP2H};
  switch (r(26)) {
    case 0: a.Emit({0x00}); break;                                         // NOP
    case 1: a.Emit({0x04}); break;                                         // INC A
    case 2: a.Emit({0xA3}); break;                                         // INC DPTR
    case 3: a.Emit({0xA4}); break;                                         // MUL AB
    case 4: a.Emit({0xE5, counters[r(8)]}); break;                         // MOV A,counter
    case 5: a.Emit({0x85, counters[r(8)], 0x40 + r(16)}); break;           // MOV dir,counter
    case 6: a.Emit({0x75, counters[r(8)], r(256)}); break;                 // MOV counter,#d
    case 7: a.Emit({0x85, 0x40 + r(16), counters[r(8)]}); break;           // MOV counter,dir
    case 8: a.Emit({0xB2, 0xB2 + r(4)}); break;                            // CPL P3.2-P3.5
    case 9: a.Emit({0xB2, 0x90 + r(2)}); break;                            // CPL T2 / T2EX
    case 10: a.Emit({0xE5, sfr::TCON}); break;                             // MOV A,TCON
    case 11: a.Emit({r(2) ? 0xC2 : 0xD2, 0x88 + r(8)}); break;             // CLR/SETB TCON bit
    case 12: a.Emit({r(2) ? 0xC2 : 0xD2, 0x98 + r(2)}); break;             // CLR/SETB RI/TI
    case 13: a.Emit({0xF5, sfr::SBUF}); break;                             // MOV SBUF,A
    case 14: a.Emit({0xE5, sfr::SBUF}); break;                             // MOV A,SBUF
    case 15: a.Emit({r(2) ? 0xC2 : 0xD2, 0xA8 + r(6)}); break;             // CLR/SETB an enable
    case 16: a.Emit({r(2) ? 0xC2 : 0xD2, 0xB8 + r(6)}); break;             // CLR/SETB a priority
    case 17: a.Emit({0xC2, 0xC8 + 6 + r(2)}); break;                       // CLR EXF2/TF2
    case 18: a.Emit({0xC0, counters[r(8)], 0xD0, 0x41}); break;            // PUSH counter; POP 41h
    case 19: a.Emit({0x20, 0x88 + 5 + 2 * r(2), 0x00}); break;             // JB TF0/TF1,next
    case 20: a.Emit({0xC5, counters[r(6)]}); break;                        // XCH A,counter
    case 21: a.Emit({0x7A, 1 + r(8), 0xDA, 0xFE}); break;                  // MOV R2,#n; DJNZ R2,$
    case 22: a.Emit({0x05, 0x30 + r(8)}); break;                           // INC 30h..37h
    case 23:
      if (!routine) a.Emit({0x75, sfr::TMOD, r(256)});                     // MOV TMOD,#d
      break;
    case 24: a.Emit({0x62, sfr::P3, 0x00}); break;                         // XRL P3,A
    default: a.Emit({0x84}); break;                                        // DIV AB
  }
}

// Code: vectors jumping to six routines, a set-up of every peripheral SFR with random values and
// a main loop of random instructions.
void LoadRandomProgram(MachineState& m, uint32_t seed) {
  std::mt19937 rng(seed);
  const auto r = [&rng](int n) { return int(rng() % unsigned(n)); };
  m.CodeMemory.fill(0x00);
  Assembler(m, 0).Emit({0x02, 0x01, 0x00});  // LJMP 0100h
  for (int k = 0; k < 6; ++k) {
    const int routine = 0x0800 + k * 0x80;
    Assembler vector(m, 3 + 8 * k);
    vector.Emit({0x02, routine >> 8, routine & 0xFF});
    Assembler body(m, routine);
    const int length = r(4);
    for (int i = 0; i < length; ++i) EmitRandom(body, rng, true);
    if (k == 4) body.Emit({0x53, sfr::SCON, 0xFC});      // ANL SCON,#FCh: RI and TI
    if (k == 5) body.Emit({0x53, sfr::T2CON, 0x3F});     // ANL T2CON,#3Fh: TF2 and EXF2
    body.Emit({0x32});                                   // RETI
  }
  Assembler main(m, 0x0100);
  main.Emit({0x75, sfr::SP, 0x60});
  struct Sfr {
    int address, mask;
  } setup[] = {{sfr::TMOD, 0xFF},  {sfr::TL0, 0xFF},  {sfr::TH0, 0xFF},   {sfr::TL1, 0xFF},
               {sfr::TH1, 0xFF},   {sfr::TL2, 0xFF},  {sfr::TH2, 0xFF},   {sfr::RCAP2L, 0xFF},
               {sfr::RCAP2H, 0xFF}, {sfr::PCON, 0x80}, {sfr::SCON, 0xF0}, {sfr::IP, 0x3F},
               {sfr::T2CON, 0x3F}, {sfr::TCON, 0x55}, {sfr::IE, 0xBF}};
  for (const Sfr& s : setup) {
    int value = r(256) & s.mask;
    // High timer values overflow soon.
    if (s.address == sfr::TH0 || s.address == sfr::TH1 || s.address == sfr::TH2 ||
        s.address == sfr::RCAP2H)
      value |= 0xE0;
    main.Emit({0x75, s.address, value});
  }
  const int loop = main.at();
  const int length = 8 + r(40);
  for (int i = 0; i < length; ++i) EmitRandom(main, rng, false);
  main.Emit({0x02, loop >> 8, loop & 0xFF});  // LJMP loop
}

struct Rig {
  explicit Rig(uint32_t seed) {
    m->ResetForStart();
    m->SimulatePeripherals = true;
    m->serial = &serial;
    LoadRandomProgram(*m, seed);
    for (int i = 0; i < 40; ++i) serial.input.push_back(uint8_t('a' + i % 26));
    run.TargetStarted = 1;
    run.RunState = kGo;
  }
  std::unique_ptr<MachineState> m = std::make_unique<MachineState>();
  ScriptedSerial serial;
  RunVariables run;
  Simulator sim{*m, run};
};

void ExpectSameMachine(const Rig& a, const Rig& b, const std::string& where) {
  ASSERT_EQ(a.m->TargetPC, b.m->TargetPC) << where;
  ASSERT_EQ(a.m->Peripherals.cycles, b.m->Peripherals.cycles) << where;
  ASSERT_EQ(a.m->InternalMemory, b.m->InternalMemory) << where;
  const PeripheralState &p = a.m->Peripherals, &q = b.m->Peripherals;
  const auto fields = [](const PeripheralState& s) {
    return std::vector<uint64_t>{s.cycles,   s.cycles_due, s.in_service, s.hold_interrupts,
                                 s.p1_seen,  s.p3_seen,    s.pending_edges, s.tx_busy,
                                 s.tx_byte,  s.tx_bits,    s.rx_busy,    s.rx_byte,
                                 s.rx_bits,  s.rx_buffer,  s.tx_ticks,   s.rx_ticks,
                                 s.interrupts_taken};
  };
  ASSERT_EQ(fields(p), fields(q)) << where;
  ASSERT_EQ(a.serial.sent, b.serial.sent) << where;
  ASSERT_EQ(a.serial.input, b.serial.input) << where;
}

TEST(PeripheralEvents, RunsAgreeWithSingleSteps) {
  uint64_t interrupts = 0, sent = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    Rig steps(seed), runs(seed);
    std::mt19937 rng(seed * 7919u);
    uint64_t done = 0;
    for (int leg = 0; leg < 40; ++leg) {
      // Runs of every length, from one instruction to many thousands.
      const uint64_t count = leg % 3 == 0 ? 1 + rng() % 4 : 1 + rng() % 20000;
      for (uint64_t i = 0; i < count; ++i) steps.sim.ExecuteInstruction();
      Simulator::RunLimits limits;
      limits.max_instructions = count;
      const Simulator::RunResult result = runs.sim.Run(limits);
      ASSERT_EQ(result.executed, count);
      done += count;
      ExpectSameMachine(steps, runs,
                        "seed " + std::to_string(seed) + " after " + std::to_string(done));
    }
    interrupts += steps.m->Peripherals.interrupts_taken;
    sent += steps.serial.sent.size();
  }
  // The programs did keep the model busy.
  EXPECT_GT(interrupts, 1000u);
  EXPECT_GT(sent, 100u);
}

// A run that stops at a breakpoint, and one stopped by the instruction limit, leave the last
// instruction's cycles due, as a single step does: the next run or step counts them.
TEST(PeripheralEvents, StopsLeaveTheLastCyclesDue) {
  Rig steps(99), runs(99);
  auto map = std::make_unique<BreakpointMap>();
  map->Clear();
  const int loop_start = 0x0100 + 3 + 15 * 3;
  (*map)[loop_start] = BreakpointMap::kProgramBreak;
  for (int pass = 0; pass < 20; ++pass) {
    runs.sim.Go(*map);
    do steps.sim.ExecuteInstruction();
    while (steps.m->TargetPC != loop_start);
    ExpectSameMachine(steps, runs, "pass " + std::to_string(pass));
  }
}

}  // namespace
}  // namespace tarx
