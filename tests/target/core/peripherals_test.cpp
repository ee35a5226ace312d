// The peripheral model: cycle counting, timers 0/1/2, the serial port, external interrupts and
// the interrupt system; and, with the model off, the plain-byte SFRs of the bare simulator.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "target/core/opcode_table.h"
#include "target/core/peripheral_model.h"
#include "target/core/simulator.h"
#include "tests/target/core/scripted_serial.h"

namespace tarx {
namespace {

namespace b = peripherals::bits;

using test::ScriptedSerial;

class PeripheralTest : public ::testing::Test {
 protected:
  PeripheralTest() {
    m->ResetForStart();
    m->SimulatePeripherals = true;
    m->serial = &serial;
  }
  void Load(int address, std::initializer_list<uint8_t> bytes) {
    int at = address;
    for (uint8_t byte : bytes) m->CodeMemory[at++ & 0xFFFF] = byte;
  }
  uint8_t& Mem(int index) { return m->InternalMemory[index]; }
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) sim.ExecuteInstruction();
  }
  // Steps until the PC is at `address` (at most `limit` instructions); returns the steps taken.
  int RunTo(int address, int limit = 1'000'000) {
    int steps = 0;
    while (m->TargetPC != address && steps < limit) {
      sim.ExecuteInstruction();
      ++steps;
    }
    return steps;
  }
  uint64_t Cycles() const { return m->Peripherals.cycles; }

  std::unique_ptr<MachineState> m = std::make_unique<MachineState>();
  RunVariables run;
  Simulator sim{*m, run};
  ScriptedSerial serial;
};

// Every opcode adds its machine cycles from the opcode table, with the model on or off.
TEST_F(PeripheralTest, EveryOpcodeCountsItsTableCycles) {
  for (bool model : {false, true}) {
    m->SimulatePeripherals = model;
    for (int op = 0; op < 256; ++op) {
      m->ResetForStart();
      Load(0x100, {uint8_t(op), 0x00, 0x00});
      m->TargetPC = 0x100;
      Step();
      EXPECT_EQ(Cycles(), kOpcodeTable[op].cycles) << std::hex << op << " model " << model;
    }
  }
}

// With the model off, nothing counts and no interrupt is taken: a JNB TF0 loop waits for ever,
// and a pending, enabled INT0 request does not vector.
TEST_F(PeripheralTest, ModelOffLeavesSfrsPlainBytes) {
  m->SimulatePeripherals = false;
  Load(0, {0xD2, 0x8C, 0x30, 0x8D, 0xFD});  // SETB TR0; JNB TF0,$
  Step(1000);
  EXPECT_EQ(m->TargetPC, 2);
  EXPECT_EQ(Mem(sfr::TL0), 0);
  Mem(sfr::IE) = 0x81;
  Mem(sfr::TCON) |= b::IE0;
  Load(0x10, {0x00, 0x00});
  m->TargetPC = 0x10;
  Step();
  EXPECT_EQ(m->TargetPC, 0x11);
  EXPECT_TRUE(Mem(sfr::TCON) & b::IE0);
  EXPECT_EQ(Cycles(), 1u + 999 * 2 + 1);  // SETB, 999 JNBs of two cycles, the NOP
}

// Timers 0 and 1 in each mode from a start value, counting a known number of cycles.
TEST_F(PeripheralTest, TimerModesCountAndOverflow) {
  struct Case {
    const char* what;
    uint8_t tmod, tl, th;
    int nops;
    uint8_t want_tl, want_th;
    bool want_tf0;
  } cases[] = {
      {"mode 1 counts", 0x01, 0x00, 0x00, 10, 10, 0x00, false},
      {"mode 1 overflows", 0x01, 0xFB, 0xFF, 6, 0x01, 0x00, true},
      {"mode 0 carries from 5 bits", 0x00, 0x1E, 0x00, 3, 0x01, 0x01, false},
      {"mode 0 overflows", 0x00, 0x1F, 0xFF, 1, 0x00, 0x00, true},
      {"mode 0 keeps TL's top bits until the carry", 0x00, 0xE0, 0x00, 2, 0xE2, 0x00, false},
      {"mode 2 reloads from TH", 0x02, 0xFE, 0x80, 4, 0x82, 0x80, true},
      {"mode 2 with TH FF reloads every cycle", 0x02, 0xFF, 0xFF, 3, 0xFF, 0xFF, true},
      {"mode 3 TL0 alone", 0x03, 0xFE, 0x10, 3, 0x01, 0x10, true},
  };
  for (const Case& c : cases) {
    m->ResetForStart();
    Mem(sfr::TMOD) = c.tmod;
    Mem(sfr::TL0) = c.tl;
    Mem(sfr::TH0) = c.th;
    Mem(sfr::TCON) = b::TR0;
    for (int i = 0; i <= c.nops; ++i) m->CodeMemory[i] = 0x00;
    m->TargetPC = 0;
    Step(c.nops + 1);  // an instruction's cycles reach the timer as the next one starts
    EXPECT_EQ(Mem(sfr::TL0), c.want_tl) << c.what;
    EXPECT_EQ(Mem(sfr::TH0), c.want_th) << c.what;
    EXPECT_EQ(bool(Mem(sfr::TCON) & b::TF0), c.want_tf0) << c.what;
  }
}

// An instruction's cycles reach the timers when the next one starts: SETB TR0 counts its own
// cycle, and a value written to a timer counts the writing instruction's cycles.
TEST_F(PeripheralTest, TimersCountTheCyclesOfEachInstruction) {
  Mem(sfr::TMOD) = 0x11;
  // SETB TR0; SETB TR1; INC DPTR; DIV AB; NOP
  Load(0, {0xD2, 0x8C, 0xD2, 0x8E, 0xA3, 0x84, 0x00});
  Step(4);
  EXPECT_EQ(Mem(sfr::TL0), 1 + 1 + 2);
  EXPECT_EQ(Cycles(), 8u);
  Step();
  EXPECT_EQ(Mem(sfr::TL0), 1 + 1 + 2 + 4);
  EXPECT_EQ(Mem(sfr::TL1), 1 + 2 + 4);
  // MOV TL0,#10h; MOV A,TL0: the MOV's two cycles count on the written value before the read.
  Load(7, {0x75, 0x8A, 0x10, 0xE5, 0x8A});
  Step(2);
  EXPECT_EQ(Mem(sfr::ACC), 0x12);
}

// GATE: the timer runs only while INT0 is high; counter mode counts falling edges of T0.
TEST_F(PeripheralTest, GateAndCounterInputs) {
  Mem(sfr::TMOD) = 0x09;  // timer 0, mode 1, gated
  Mem(sfr::TCON) = b::TR0;
  Mem(sfr::P3) = 0xFF & ~b::kInt0Pin;
  Load(0, {0x00, 0x00, 0xD2, 0xB2, 0x00, 0x00});  // NOP; NOP; SETB P3.2; NOP; NOP
  Step(3);
  EXPECT_EQ(Mem(sfr::TL0), 0);
  Step(2);
  EXPECT_EQ(Mem(sfr::TL0), 2);

  m->ResetForStart();
  Mem(sfr::TMOD) = 0x05;  // counter, mode 1
  Mem(sfr::TCON) = b::TR0;
  // CLR P3.4; SETB P3.4 three times: three falling edges, the rises do not count.
  Load(0, {0xC2, 0xB4, 0xD2, 0xB4, 0xC2, 0xB4, 0xD2, 0xB4, 0xC2, 0xB4, 0xD2, 0xB4});
  Step(6);
  EXPECT_EQ(Mem(sfr::TL0), 3);
  // The user lowering the pin between runs is an edge as well, counted in the cycles of the
  // instruction after the one that finds it.
  Mem(sfr::P3) = uint8_t(Mem(sfr::P3) & ~b::kT0Pin);
  Load(12, {0x00, 0x00});
  Step();
  EXPECT_EQ(Mem(sfr::TL0), 3);
  Step();
  EXPECT_EQ(Mem(sfr::TL0), 4);
}

// Timer 0 in mode 3: TH0 counts on TR1 and sets TF1; timer 1 in its mode 3 holds.
TEST_F(PeripheralTest, Mode3SplitsTimer0) {
  Mem(sfr::TMOD) = 0x33;
  Mem(sfr::TH0) = 0xFE;
  Mem(sfr::TL1) = 0x55;
  Mem(sfr::TCON) = b::TR1;
  Load(0, {0x00, 0x00, 0x00, 0x00});
  Step(4);
  EXPECT_EQ(Mem(sfr::TH0), 0x01);
  EXPECT_EQ(Mem(sfr::TL0), 0x00);
  EXPECT_TRUE(Mem(sfr::TCON) & b::TF1);
  EXPECT_EQ(Mem(sfr::TL1), 0x55);
}

// Timer 2: auto-reload from RCAP2 with TF2; capture on a T2EX falling edge with EXF2; neither
// flag is cleared by vectoring.
TEST_F(PeripheralTest, Timer2ReloadCaptureAndFlags) {
  Mem(sfr::RCAP2H) = 0xFF;
  Mem(sfr::RCAP2L) = 0xF0;
  Mem(sfr::TH2) = 0xFF;
  Mem(sfr::TL2) = 0xFE;
  Mem(sfr::T2CON) = b::TR2;
  Load(0, {0x00, 0x00, 0x00, 0x00});
  Step(4);
  EXPECT_EQ(Mem(sfr::TL2), 0xF1);
  EXPECT_TRUE(Mem(sfr::T2CON) & b::TF2);

  m->ResetForStart();
  Mem(sfr::TH2) = 0x12;
  Mem(sfr::TL2) = 0x30;
  Mem(sfr::T2CON) = b::TR2 | b::CP_RL2 | b::EXEN2;
  Mem(sfr::IE) = 0xA0;  // EA, ET2
  Load(0, {0xC2, 0x91, 0x00});  // CLR P1.1 (T2EX); NOP
  Load(0x2B, {0x00});
  Step(2);
  EXPECT_EQ(Mem(sfr::RCAP2H), 0x12);
  EXPECT_EQ(Mem(sfr::RCAP2L), 0x30);
  EXPECT_EQ(m->TargetPC, 0x2B);  // EXF2 requests the timer-2 interrupt
  EXPECT_TRUE(Mem(sfr::T2CON) & b::EXF2);
}

// An interrupt: the two-cycle LCALL to the vector pushes the PC; TF0 is cleared on vectoring,
// RI is not; RETI returns, and no interrupt is taken right after it.
TEST_F(PeripheralTest, VectoringAndReti) {
  Mem(sfr::IE) = 0x92;  // EA, ES, ET0
  Mem(sfr::TCON) = b::TF0;
  Mem(sfr::SCON) = b::RI;
  Load(0x40, {0x00, 0x00});
  Load(0x0B, {0x32});  // RETI
  Load(0x23, {0xC2, 0x98, 0x32});  // CLR RI; RETI
  m->TargetPC = 0x40;
  Step();  // the NOP, then timer 0 (before the serial port in polling order)
  EXPECT_EQ(m->TargetPC, 0x0B);
  EXPECT_EQ(Cycles(), 3u);
  EXPECT_EQ(Mem(sfr::SP), 0x09);
  EXPECT_EQ(Mem(0x08), 0x41);
  EXPECT_EQ(Mem(0x09), 0x00);
  EXPECT_FALSE(Mem(sfr::TCON) & b::TF0);
  EXPECT_TRUE(Mem(sfr::SCON) & b::RI);
  Step();  // RETI: back at 41, RI still pending but held off for one instruction
  EXPECT_EQ(m->TargetPC, 0x41);
  EXPECT_EQ(m->Peripherals.in_service, 0);
  Step();  // the NOP at 41, then the serial interrupt
  EXPECT_EQ(m->TargetPC, 0x23);
  EXPECT_EQ(m->Peripherals.interrupts_taken, 2u);
}

// Two priority levels: a low-priority routine is interrupted by a high-priority request but not
// by another low one; a high one is interrupted by nothing; a write of IE or IP holds off the
// next poll.
TEST_F(PeripheralTest, PriorityLevels) {
  Mem(sfr::IE) = 0x8A;  // EA, ET0, ET1
  Mem(sfr::IP) = 0x08;  // PT1 high
  Load(0x0B, {0x00, 0x00, 0x00});
  Load(0x1B, {0x00, 0x00});
  Load(0x40, {0x00});
  m->TargetPC = 0x40;
  Mem(sfr::TCON) = b::TF0;
  Step();
  EXPECT_EQ(m->TargetPC, 0x0B);
  EXPECT_EQ(m->Peripherals.in_service, 1);
  Mem(sfr::TCON) = b::TF0;  // another low request waits
  Step();
  EXPECT_EQ(m->TargetPC, 0x0C);
  Mem(sfr::TCON) |= b::TF1;  // the high one comes in
  Step();
  EXPECT_EQ(m->TargetPC, 0x1B);
  EXPECT_EQ(m->Peripherals.in_service, 3);
  Step();
  EXPECT_EQ(m->TargetPC, 0x1C);

  // Both pending at once with nothing in service: the high one first, although timer 0 comes
  // first in polling order.
  m->ResetForStart();
  Mem(sfr::IE) = 0x8A;
  Mem(sfr::IP) = 0x08;
  Mem(sfr::TCON) = b::TF0 | b::TF1;
  m->TargetPC = 0x40;
  Step();
  EXPECT_EQ(m->TargetPC, 0x1B);

  // MOV IE,#8A: the poll after it is skipped even with a request pending.
  m->ResetForStart();
  Mem(sfr::TCON) = b::TF0;
  Load(0x40, {0x75, 0xA8, 0x82, 0x00});
  m->TargetPC = 0x40;
  Step();
  EXPECT_EQ(m->TargetPC, 0x43);
  Step();
  EXPECT_EQ(m->TargetPC, 0x0B);
}

// External interrupts: edge-triggered INT0 latches IE0 on a falling edge and vectoring clears
// it; level-triggered INT1 follows the pin.
TEST_F(PeripheralTest, ExternalInterrupts) {
  Mem(sfr::TCON) = b::IT0;
  Load(0, {0xC2, 0xB2, 0xC2, 0xB3, 0xD2, 0xB3});  // CLR P3.2; CLR P3.3; SETB P3.3
  Step();
  EXPECT_TRUE(Mem(sfr::TCON) & b::IE0);
  Step();
  EXPECT_TRUE(Mem(sfr::TCON) & b::IE1);
  Step();
  EXPECT_FALSE(Mem(sfr::TCON) & b::IE1);
  EXPECT_TRUE(Mem(sfr::TCON) & b::IE0);

  m->ResetForStart();
  Mem(sfr::TCON) = b::IT0;
  Mem(sfr::IE) = 0x81;
  Load(0, {0xC2, 0xB2});
  Load(0x03, {0x00});
  Step();
  EXPECT_EQ(m->TargetPC, 0x03);
  EXPECT_FALSE(Mem(sfr::TCON) & b::IE0);
}

// The serial port: a write of SBUF sends the byte; SBUF goes on reading the receive buffer; TI
// comes after the frame's bit times (mode 0: eight machine cycles; mode 2: eleven bits of 64
// oscillator periods).
TEST_F(PeripheralTest, SerialTransmitTiming) {
  Mem(sfr::SBUF) = 0x00;
  Load(0, {0x75, 0x99, 'A'});  // MOV SBUF,#'A' (2 cycles)
  for (int i = 3; i < 100; ++i) m->CodeMemory[i] = 0x00;
  Step();
  EXPECT_EQ(Mem(sfr::SBUF), 0x00);
  EXPECT_TRUE(m->Peripherals.tx_busy);
  Step(6);  // the write's own two cycles count: 8 cycles are over as the 7th NOP starts
  EXPECT_FALSE(Mem(sfr::SCON) & b::TI);
  Step();
  EXPECT_TRUE(Mem(sfr::SCON) & b::TI);
  EXPECT_EQ(serial.sent, "A");

  m->ResetForStart();
  Mem(sfr::SCON) = 0x80;  // mode 2
  m->TargetPC = 0;
  Step();
  const int cycles_for_frame = 11 * 64 / 12 + 1;  // 59 cycles (the frame ends in the 59th)
  Step(cycles_for_frame - 2);
  EXPECT_FALSE(Mem(sfr::SCON) & b::TI);
  Step();
  EXPECT_TRUE(Mem(sfr::SCON) & b::TI);
}

// Mode 1 at timer-1 baud rates: ten bit times of 32 overflows (16 with SMOD).
TEST_F(PeripheralTest, SerialMode1FromTimer1) {
  for (bool smod : {false, true}) {
    m->ResetForStart();
    serial.sent.clear();
    Mem(sfr::SCON) = 0x40;
    Mem(sfr::PCON) = smod ? b::SMOD : 0;
    Mem(sfr::TMOD) = 0x20;
    Mem(sfr::TH1) = 0xFF;  // an overflow every cycle
    Mem(sfr::TL1) = 0xFF;
    Mem(sfr::TCON) = b::TR1;
    Load(0, {0x75, 0x99, 'x', 0x80, 0xFE});  // MOV SBUF,#'x'; SJMP $
    Step();
    const int frame = 10 * (smod ? 16 : 32);
    RunTo(-1, frame / 2 - 1);
    EXPECT_FALSE(Mem(sfr::SCON) & b::TI) << smod;
    Step();
    EXPECT_TRUE(Mem(sfr::SCON) & b::TI) << smod;
    EXPECT_EQ(serial.sent, "x");
  }
}

// Receiving: with REN, a waiting byte arrives after the frame, sets RI and is what SBUF reads;
// a byte that ends while RI is still set is lost.
TEST_F(PeripheralTest, SerialReceive) {
  serial.input = {'h', 'i'};
  Mem(sfr::SCON) = 0x50;  // mode 1, REN
  Mem(sfr::TMOD) = 0x20;
  Mem(sfr::TH1) = 0xFF;
  Mem(sfr::TL1) = 0xFF;
  Mem(sfr::TCON) = b::TR1;
  Load(0, {0x80, 0xFE});  // SJMP $
  Step(1 + 320 / 2);
  EXPECT_TRUE(Mem(sfr::SCON) & b::RI);
  EXPECT_EQ(Mem(sfr::SBUF), 'h');
  Step(320 / 2 + 2);  // 'i' ends with RI still set
  EXPECT_EQ(Mem(sfr::SBUF), 'h');
  EXPECT_TRUE(serial.input.empty());
}

// A snapshot of the machine (memory and the peripheral record) put back replays the same run:
// what reverse execution relies on.
TEST_F(PeripheralTest, SnapshotReplaysExactly) {
  Mem(sfr::TMOD) = 0x02;
  Mem(sfr::TH0) = 0xF0;
  Mem(sfr::TL0) = 0xF0;
  Mem(sfr::IE) = 0x82;
  Mem(sfr::TCON) = b::TR0;
  Load(0, {0x05, 0x30, 0x80, 0xFC});  // INC 30h; SJMP 0
  Load(0x0B, {0x05, 0x31, 0x32});     // INC 31h; RETI
  Step(37);
  const auto memory = m->InternalMemory;
  const PeripheralState state = m->Peripherals;
  const int32_t pc = m->TargetPC;
  Step(100);
  const auto after = m->InternalMemory;
  const uint64_t cycles = Cycles();
  m->InternalMemory = memory;
  m->Peripherals = state;
  m->TargetPC = pc;
  Step(100);
  EXPECT_EQ(m->InternalMemory, after);
  EXPECT_EQ(Cycles(), cycles);
  EXPECT_GT(Mem(0x31), 0);
}

// Go and ExecuteInstruction agree with the model on, interrupts included, and Go stops at a
// breakpoint inside the interrupt routine.
TEST_F(PeripheralTest, GoMatchesStepsAndStopsInRoutines) {
  Mem(sfr::TMOD) = 0x02;
  Mem(sfr::TH0) = 0xC0;
  Mem(sfr::IE) = 0x82;
  Mem(sfr::TCON) = b::TR0;
  Load(0, {0x05, 0x30, 0x80, 0xFC});
  Load(0x0B, {0x05, 0x31, 0x32});
  auto copy = std::make_unique<MachineState>(*m);
  Simulator other(*copy, run);
  for (int i = 0; i < 5000; ++i) other.ExecuteInstruction();
  auto map = std::make_unique<BreakpointMap>();
  run.TargetStarted = 1;
  // Go for as many instructions as the steps: stop it by a breakpoint at the copy's PC after
  // the same number of cycles.
  (*map)[0x0D] = BreakpointMap::kProgramBreak;  // the RETI
  sim.Go(*map);
  EXPECT_EQ(m->TargetPC, 0x0D);
  EXPECT_EQ(m->Peripherals.in_service, 1);
  map->Clear();
  while (Cycles() < copy->Peripherals.cycles) sim.ExecuteInstruction();
  EXPECT_EQ(Cycles(), copy->Peripherals.cycles);
  EXPECT_EQ(m->InternalMemory, copy->InternalMemory);
}

}  // namespace
}  // namespace tarx
