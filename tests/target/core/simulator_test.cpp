#include "target/core/simulator.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

#include "target/core/opcode_table.h"

namespace tarx {
namespace {

class SimulatorTest : public ::testing::Test {
 protected:
  void Load(int address, std::initializer_list<uint8_t> bytes) {
    int at = address;
    for (uint8_t b : bytes) m->CodeMemory[at++ & 0xFFFF] = b;
    m->TargetPC = address;
  }
  uint8_t& Mem(int index) { return m->InternalMemory[index]; }
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) sim.ExecuteInstruction();
  }

  std::unique_ptr<MachineState> m = std::make_unique<MachineState>();
  RunVariables run;
  Simulator sim{*m, run};
};

// Arithmetic and flag rules: start state, code, end state (P included: it always follows A).
TEST_F(SimulatorTest, FlagRules) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
    int steps;
    uint8_t a, b, psw;
    uint8_t want_a, want_b, want_psw;
  } cases[] = {
      {"ADD 80+80", {0x24, 0x80}, 1, 0x80, 0, 0x00, 0x00, 0, psw::CY | psw::OV},
      {"ADD keeps F0/RS", {0x24, 0x01}, 1, 0x0F, 0, 0x38, 0x10, 0, 0x38 | psw::AC | psw::P},
      {"ADDC 00+0F+1", {0x34, 0x0F}, 1, 0x00, 0, psw::CY, 0x10, 0, psw::AC | psw::P},
      {"ADDC 7F+00+1 overflow", {0x34, 0x00}, 1, 0x7F, 0, psw::CY, 0x80, 0,
       psw::AC | psw::OV | psw::P},
      {"SUBB 80-1", {0x94, 0x01}, 1, 0x80, 0, 0x00, 0x7F, 0, psw::AC | psw::OV | psw::P},
      {"SUBB 00-0-1 borrow", {0x94, 0x00}, 1, 0x00, 0, psw::CY, 0xFF, 0, psw::CY | psw::AC},
      {"SUBB equal clears all", {0x94, 0x42}, 1, 0x42, 0, psw::OV | psw::AC, 0x00, 0, 0x00},
      {"MUL 80*02", {0xA4}, 1, 0x80, 0x02, 0xB8, 0x00, 0x01, 0x38 | psw::OV},
      {"MUL small clears OV", {0xA4}, 1, 0x03, 0x05, psw::OV | psw::CY, 0x0F, 0x00, 0x00},
      {"DIV by zero", {0x84}, 1, 0x12, 0x00, psw::CY, 0x12, 0x00, psw::OV},
      {"DIV FB/12", {0x84}, 1, 0xFB, 0x12, psw::CY | psw::OV, 0x0D, 0x11, psw::P},
      {"DA after 49+38", {0x24, 0x38, 0xD4}, 2, 0x49, 0, 0x00, 0x87, 0, psw::AC | psw::OV},
      // The chip's DA leaves AC alone even when the low digit carries.
      {"DA 0A keeps AC clear", {0xD4}, 1, 0x0A, 0, 0x00, 0x10, 0, psw::P},
      {"DA 9A sets CY", {0xD4}, 1, 0x9A, 0, 0x00, 0x00, 0, psw::CY},
      {"DA never clears CY", {0xD4}, 1, 0x12, 0, psw::CY, 0x72, 0, psw::CY},
      {"DA with AC only", {0xD4}, 1, 0x11, 0, psw::AC, 0x17, 0, psw::AC},
      {"RLC", {0x33}, 1, 0x81, 0, 0x00, 0x02, 0, psw::CY | psw::P},
      {"RRC", {0x13}, 1, 0x01, 0, psw::CY, 0x80, 0, psw::CY | psw::P},
      {"INC A no flags", {0x04}, 1, 0xFF, 0, 0x00, 0x00, 0, 0x00},
      // P is the even parity of A after every instruction, also after a write of PSW itself.
      {"MOV PSW,#0 keeps P", {0x75, 0xD0, 0x00}, 1, 0x01, 0, 0x00, 0x01, 0, psw::P},
      {"MOV PSW,#1 drops P", {0x75, 0xD0, 0x01}, 1, 0x03, 0, 0x00, 0x03, 0, 0x00},
      {"SETB P undone", {0xD2, 0xD0}, 1, 0x00, 0, 0x00, 0x00, 0, 0x00},
      {"MOV C,P", {0xA2, 0xD0}, 1, 0x07, 0, psw::P, 0x07, 0, psw::CY | psw::P},
  };
  for (const Case& c : cases) {
    m = std::make_unique<MachineState>();
    Simulator s(*m, run);
    for (size_t i = 0; i < c.code.size(); ++i) m->CodeMemory[i] = c.code[i];
    Mem(sfr::ACC) = c.a;
    Mem(sfr::B) = c.b;
    Mem(sfr::PSW) = c.psw;
    for (int i = 0; i < c.steps; ++i) s.ExecuteInstruction();
    EXPECT_EQ(Mem(sfr::ACC), c.want_a) << c.what;
    EXPECT_EQ(Mem(sfr::B), c.want_b) << c.what;
    EXPECT_EQ(Mem(sfr::PSW), c.want_psw) << c.what;
  }
}

TEST_F(SimulatorTest, CjneSetsCarryAndBranchesOnlyWhenDifferent) {
  Load(0x0200, {0xB4, 0x10, 0x20});  // CJNE A,#10h,+20h
  Mem(sfr::ACC) = 0x10;
  Mem(sfr::PSW) = psw::CY;
  Step();
  EXPECT_EQ(m->TargetPC, 0x0203);
  EXPECT_EQ(Mem(sfr::PSW) & psw::CY, 0);
  Load(0x0200, {0xBF, 0x80, 0xFB});  // CJNE R7,#80h,-5
  Mem(0x07) = 0x7F;
  Mem(sfr::PSW) = 0;
  Step();
  EXPECT_EQ(m->TargetPC, 0x01FE);
  EXPECT_EQ(Mem(sfr::PSW) & psw::CY, psw::CY);
}

TEST_F(SimulatorTest, XchdSwapsLowNibblesOnly) {
  Load(0, {0xD6});  // XCHD A,@R0
  Mem(sfr::ACC) = 0x12;
  Mem(0x00) = 0x40;
  Mem(0x40) = 0x34;
  Step();
  EXPECT_EQ(Mem(sfr::ACC), 0x14);
  EXPECT_EQ(Mem(0x40), 0x32);
}

TEST_F(SimulatorTest, IndirectAndStackReachUpperRamNotSfrs) {
  Load(0, {0xC0, 0xE0, 0xF6, 0xD0, 0xF0});  // PUSH ACC; MOV @R0,A; POP B
  Mem(sfr::SP) = 0x7F;
  Mem(sfr::ACC) = 0x5A;
  Mem(0x00) = 0x90;  // R0 -> indirect 90h
  Step();
  EXPECT_EQ(Mem(sfr::SP), 0x80);
  EXPECT_EQ(Mem(0x100), 0x5A);
  EXPECT_EQ(Mem(sfr::P0), 0x00);
  Step();
  EXPECT_EQ(Mem(0x110), 0x5A);
  EXPECT_EQ(Mem(sfr::P1), 0x00);
  Step();
  EXPECT_EQ(Mem(sfr::B), 0x5A);
  EXPECT_EQ(Mem(sfr::SP), 0x7F);
}

TEST_F(SimulatorTest, RegisterBankFollowsPswAtEveryInstruction) {
  Load(0, {0x75, 0xD0, 0x18, 0xEF});  // MOV PSW,#18h; MOV A,R7
  Mem(0x07) = 0x11;
  Mem(0x1F) = 0x22;
  Step(2);
  EXPECT_EQ(Mem(sfr::ACC), 0x22);
  EXPECT_EQ(m->RegisterBankBase, 0x18);
}

// The run loop looks the bank up again only after instructions that write a direct address or
// bit: every way of writing RS0/RS1 switches the bank for the next instruction, and a run that
// stops right after the switch leaves the bank its last instruction found.
TEST_F(SimulatorTest, RunsFollowEveryWayOfSwitchingTheBank) {
  struct Case {
    const char* what;
    std::vector<uint8_t> switch_bank;  // from bank 0 to bank 3 (R7 at 1Fh)
  } cases[] = {
      {"MOV PSW,#d", {0x75, 0xD0, 0x18}},
      {"SETB RS0; SETB RS1", {0xD2, 0xD3, 0xD2, 0xD4}},
      {"ORL PSW,#d", {0x43, 0xD0, 0x18}},
      {"MOV A,#18h; XCH A,PSW", {0x74, 0x18, 0xC5, 0xD0}},
      {"PUSH 30h; POP PSW", {0xC0, 0x30, 0xD0, 0xD0}},
      {"MOV PSW,30h (dir,dir)", {0x85, 0x30, 0xD0}},
  };
  for (const Case& c : cases) {
    m->ResetForStart();
    m->CodeMemory.fill(0);
    Mem(0x30) = 0x18;
    Mem(0x07) = 0x11;
    Mem(0x1F) = 0x22;
    const int after_switch = int(c.switch_bank.size());
    for (size_t i = 0; i < c.switch_bank.size(); ++i) m->CodeMemory[i] = c.switch_bank[i];
    m->CodeMemory[size_t(after_switch)] = 0xEF;  // MOV A,R7
    m->CodeMemory[size_t(after_switch) + 1] = 0x80;  // SJMP $
    m->CodeMemory[size_t(after_switch) + 2] = 0xFE;
    auto map = std::make_unique<BreakpointMap>();
    map->Clear();
    (*map)[after_switch] = BreakpointMap::kProgramBreak;
    run.TargetStarted = 1;
    sim.Go(*map);  // stops right after the switch
    EXPECT_EQ(m->TargetPC, after_switch) << c.what;
    EXPECT_EQ(m->RegisterBankBase, c.switch_bank[0] == 0xD2 ? 0x08 : 0x00) << c.what;
    (*map)[after_switch] = 0;
    (*map)[after_switch + 1] = BreakpointMap::kProgramBreak;
    sim.Go(*map);
    EXPECT_EQ(Mem(sfr::ACC) & 0xFF, 0x22) << c.what;
    EXPECT_EQ(m->RegisterBankBase, 0x18) << c.what;
  }
}

TEST_F(SimulatorTest, MovDirDirTakesSourceFromFirstByte) {
  Load(0, {0x85, 0x30, 0x31});  // MOV 31h,30h
  Mem(0x30) = 0xAB;
  Step();
  EXPECT_EQ(Mem(0x31), 0xAB);
  EXPECT_EQ(m->TargetPC, 3);
}

TEST_F(SimulatorTest, LcallPushesReturnAddressLowFirstAndRetComesBack) {
  Load(0x0100, {0x12, 0x23, 0x45});  // LCALL 2345h
  m->CodeMemory[0x2345] = 0x22;      // RET
  Mem(sfr::SP) = 0x07;
  Step();
  EXPECT_EQ(Mem(0x08), 0x03);
  EXPECT_EQ(Mem(0x09), 0x01);
  EXPECT_EQ(Mem(sfr::SP), 0x09);
  EXPECT_EQ(m->TargetPC, 0x2345);
  Step();
  EXPECT_EQ(m->TargetPC, 0x0103);
  EXPECT_EQ(Mem(sfr::SP), 0x07);
}

TEST_F(SimulatorTest, AcallAndAjmpStayInThe2kPageOfTheNextInstruction) {
  Load(0x07FE, {0x71, 0x23});  // ACALL x323h: the next instruction is already in page 0800h
  Mem(sfr::SP) = 0x07;
  Step();
  EXPECT_EQ(m->TargetPC, 0x0B23);
  EXPECT_EQ(Mem(0x08), 0x00);
  EXPECT_EQ(Mem(0x09), 0x08);
  Load(0xFFFE, {0xE1, 0x05});  // AJMP at the top wraps into page 0
  Step();
  EXPECT_EQ(m->TargetPC, 0x0705);
}

TEST_F(SimulatorTest, MovxUsesP2ForTheHighByteAndXdataDirectly) {
  Load(0, {0xE3, 0x90, 0x12, 0x00, 0xF0});  // MOVX A,@R1; MOV DPTR,#1200h; MOVX @DPTR,A
  Mem(sfr::P2) = 0x12;
  Mem(0x01) = 0x34;
  m->XdataMemory[0x1234] = 0x77;
  Step(3);
  EXPECT_EQ(Mem(sfr::ACC), 0x77);
  EXPECT_EQ(m->XdataMemory[0x1200], 0x77);
  EXPECT_EQ(m->XdataPageValid[4], 0);  // no page loading on the simulator's path
}

TEST_F(SimulatorTest, AddressesPastFfffWrap) {
  Load(0xFFFE, {0x02, 0x12});  // LJMP whose last byte is at 0000h
  m->CodeMemory[0x0000] = 0x34;
  Step();
  EXPECT_EQ(m->TargetPC, 0x1234);

  Load(0x1000, {0x93});  // MOVC A,@A+DPTR with A + DPTR = 10001h
  m->CodeMemory[0x0001] = 0x99;
  Mem(sfr::DPH) = 0xFF, Mem(sfr::DPL) = 0xFF, Mem(sfr::ACC) = 0x02;
  Step();
  EXPECT_EQ(Mem(sfr::ACC), 0x99);

  Load(0x1000, {0x73});  // JMP @A+DPTR
  Mem(sfr::ACC) = 0x03;
  Step();
  EXPECT_EQ(m->TargetPC, 0x0002);

  Load(0x0000, {0x80, 0xFC});  // SJMP -4 from 0000h
  Step();
  EXPECT_EQ(m->TargetPC, 0xFFFE);

  Load(0xFFFF, {0x83});  // MOVC A,@A+PC: PC is 0000h by the time it adds A
  m->CodeMemory[0x0005] = 0x55;
  Mem(sfr::ACC) = 0x05;
  Step();
  EXPECT_EQ(Mem(sfr::ACC), 0x55);
  EXPECT_EQ(m->TargetPC, 0x0000);

  Load(0x2000, {0xA3});  // INC DPTR from FFFFh
  Mem(sfr::DPH) = 0xFF, Mem(sfr::DPL) = 0xFF;
  Step();
  EXPECT_EQ(m->Dptr(), 0x0000);
}

TEST_F(SimulatorTest, UndefinedA5IsANop) {
  Load(0x0300, {0xA5});
  const auto before = m->InternalMemory;
  Step();
  EXPECT_EQ(m->TargetPC, 0x0301);
  EXPECT_EQ(m->InternalMemory, before);
}

TEST_F(SimulatorTest, BitInstructionsUseTheBitAddressRule) {
  // SETB 07h; CPL E0h; JBC 07h,+2; CLR C; MOV 7Fh,C
  Load(0, {0xD2, 0x07, 0xB2, 0xE0, 0x10, 0x07, 0x02, 0xC3, 0xC3, 0x92, 0x7F});
  Mem(sfr::PSW) = psw::CY;
  Step();
  EXPECT_EQ(Mem(0x20), 0x80);
  Step();
  EXPECT_EQ(Mem(sfr::ACC), 0x01);
  Step();  // JBC takes the jump over the first CLR C and clears the bit
  EXPECT_EQ(Mem(0x20), 0x00);
  EXPECT_EQ(m->TargetPC, 0x0009);
  Step();
  EXPECT_EQ(Mem(0x2F), 0x80);
}

TEST_F(SimulatorTest, DjnzLoopsUntilZero) {
  Load(0, {0x7A, 0x03, 0x04, 0xDA, 0xFD});  // MOV R2,#3; loop: INC A; DJNZ R2,loop
  Step(1 + 3 * 2);
  EXPECT_EQ(Mem(sfr::ACC), 3);
  EXPECT_EQ(m->TargetPC, 5);
}

// Every instruction that hands control on to the next one advances by its table length.
TEST_F(SimulatorTest, PlainInstructionsAdvanceByTheirLength) {
  for (int op = 0; op < 256; ++op) {
    if (OpcodeOf(uint8_t(op)).flow != FlowClass::kPlain) continue;
    m = std::make_unique<MachineState>();
    Simulator s(*m, run);
    m->CodeMemory[0x4000] = uint8_t(op);
    m->TargetPC = 0x4000;
    s.ExecuteInstruction();
    EXPECT_EQ(m->TargetPC, 0x4000 + OpcodeOf(uint8_t(op)).length) << std::hex << op;
  }
}

TEST_F(SimulatorTest, StepOverNotesTheReturnAddressOfACall) {
  run.RunState = kStepOver;
  run.StepTarget = -1;
  Load(0x0100, {0x12, 0x20, 0x00});
  Mem(sfr::SP) = 0x07;
  Step();
  EXPECT_EQ(run.StepTarget, 0x0103);
  Load(0x0100, {0x11, 0x80});  // ACALL: a StepTarget already set stays
  Step();
  EXPECT_EQ(run.StepTarget, 0x0103);
  run.RunState = kGo;
  run.StepTarget = -1;
  Load(0x0100, {0x12, 0x20, 0x00});
  Step();
  EXPECT_EQ(run.StepTarget, -1);
}

TEST_F(SimulatorTest, PredictFlowTable) {
  struct Case {
    const char* what;
    int pc;
    std::vector<uint8_t> code;
    int32_t step, call;
  } cases[] = {
      {"plain MOV uses pc+1", 0x0100, {0x75, 0x30, 0x01}, 0x0101, -1},
      {"LCALL", 0x0100, {0x12, 0x23, 0x45}, 0x0103, 0x2345},
      {"ACALL", 0x0100, {0x51, 0x10}, 0x0102, 0x0210},
      {"LJMP", 0x0100, {0x02, 0x34, 0x56}, 0x3456, -1},
      {"AJMP", 0x0900, {0xE1, 0xFF}, 0x0FFF, -1},
      {"SJMP back", 0x0100, {0x80, 0xFE}, 0x0100, -1},
      {"JMP @A+DPTR", 0x0100, {0x73}, 0x1237, -1},
      {"RET", 0x0100, {0x22}, 0xABCD, -1},
      {"RETI", 0x0100, {0x32}, 0xABCD, -1},
      {"JZ keeps default", 0x0100, {0x60, 0x10}, 0x0101, -1},
      {"DJNZ keeps default", 0x0100, {0xD8, 0xFE}, 0x0101, -1},
      {"top wraps", 0xFFFF, {0x00}, 0x0000, -1},
  };
  for (const Case& c : cases) {
    m = std::make_unique<MachineState>();
    Simulator s(*m, run);
    for (size_t i = 0; i < c.code.size(); ++i) m->CodeMemory[(c.pc + i) & 0xFFFF] = c.code[i];
    m->TargetPC = c.pc;
    Mem(sfr::ACC) = 0x02, Mem(sfr::DPH) = 0x12, Mem(sfr::DPL) = 0x35;
    Mem(sfr::SP) = 0x80;  // return address high byte at 80h (upper RAM), low byte at 7Fh
    Mem(0x100) = 0xAB, Mem(0x7F) = 0xCD, Mem(sfr::P0) = 0xEE;
    const auto before = m->InternalMemory;
    s.PredictFlow();
    EXPECT_EQ(run.StepTarget, c.step) << c.what;
    EXPECT_EQ(run.CallTarget, c.call) << c.what;
    EXPECT_EQ(m->InternalMemory, before) << c.what;
    EXPECT_EQ(m->TargetPC, c.pc) << c.what;
  }
}

TEST_F(SimulatorTest, FreshResetPredictsAStopAtZero) {
  Load(0x0100, {0x12, 0x23, 0x45});
  run.FreshReset = 1;
  sim.PredictFlow();
  EXPECT_EQ(run.StepTarget, 0);
  EXPECT_EQ(run.CallTarget, -1);
}

TEST_F(SimulatorTest, OnlineItOnlyPredicts) {
  Load(0x0100, {0x12, 0x23, 0x45});
  run.OnlineMode = 1;
  const auto before = m->InternalMemory;
  Step();
  EXPECT_EQ(m->TargetPC, 0x0100);
  EXPECT_EQ(m->InternalMemory, before);
  EXPECT_EQ(run.CallTarget, 0x2345);
  EXPECT_EQ(run.StepTarget, 0x0103);
}

// Whatever an instruction does, and whatever P was before, P ends as the even parity of A.
TEST_F(SimulatorTest, EveryOpcodeLeavesPAsTheParityOfA) {
  std::mt19937 rng(51);
  for (int op = 0; op < 256; ++op) {
    for (int round = 0; round < 8; ++round) {
      for (auto& b : m->InternalMemory) b = uint8_t(rng());
      m->CodeMemory[0x1234] = uint8_t(op);
      m->CodeMemory[0x1235] = uint8_t(rng());
      m->CodeMemory[0x1236] = uint8_t(rng());
      m->TargetPC = 0x1234;
      Step();
      const int a = Mem(sfr::ACC);
      EXPECT_EQ(Mem(sfr::PSW) & psw::P, __builtin_parity(a)) << std::hex << op;
    }
  }
}

// Go with every address marked runs exactly one instruction: it must do what
// ExecuteInstruction does, for every opcode, from random states whose P is right.
TEST_F(SimulatorTest, GoDoesWhatExecuteInstructionDoes) {
  auto map = std::make_unique<BreakpointMap>();
  map->bytes.fill(BreakpointMap::kProgramBreak);
  run.TargetStarted = 1;
  std::mt19937 rng(8051);
  auto other = std::make_unique<MachineState>();
  Simulator other_sim(*other, run);
  for (int op = 0; op < 256; ++op) {
    for (int round = 0; round < 8; ++round) {
      for (auto& b : m->InternalMemory) b = uint8_t(rng());
      Mem(sfr::PSW) = uint8_t((Mem(sfr::PSW) & ~psw::P) | __builtin_parity(Mem(sfr::ACC)));
      const int pc = int(rng() & 0xFFFF);
      for (int i = 0; i < 3; ++i) m->CodeMemory[(pc + i) & 0xFFFF] = uint8_t(i ? rng() : op);
      m->TargetPC = pc;
      *other = *m;
      sim.Go(*map);
      other_sim.ExecuteInstruction();
      ASSERT_EQ(m->TargetPC, other->TargetPC) << std::hex << op;
      ASSERT_EQ(m->InternalMemory, other->InternalMemory) << std::hex << op;
      ASSERT_EQ(m->XdataMemory == other->XdataMemory, true) << std::hex << op;
      ASSERT_EQ(m->RegisterBankBase, other->RegisterBankBase) << std::hex << op;
    }
  }
}

TEST_F(SimulatorTest, GoStopsAtABreakpointOrWhenHaltedOrStopped) {
  // 0000 MOV R7,#5 / 0002 INC A / 0003 DJNZ R7,0002 / 0005 SJMP 0005
  Load(0, {0x7F, 0x05, 0x04, 0xDF, 0xFD, 0x80, 0xFE});
  auto map = std::make_unique<BreakpointMap>();
  map->Clear();
  (*map)[0x0005] = BreakpointMap::kProgramBreak;
  (*map)[0x0000] = BreakpointMap::kProgramBreak;  // where it starts: the first step still runs
  run.TargetStarted = 1;
  sim.Go(*map);
  EXPECT_EQ(m->TargetPC, 0x0005);
  EXPECT_EQ(Mem(sfr::ACC), 5);

  m->TargetPC = 0;
  run.HaltRequested = 1;
  sim.Go(*map);
  EXPECT_EQ(m->TargetPC, 0);
  run.HaltRequested = 0;
  run.TargetStarted = 0;
  sim.Go(*map);
  EXPECT_EQ(m->TargetPC, 0);
}

}  // namespace
}  // namespace tarx
