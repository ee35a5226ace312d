// Run control with the peripheral model on: an interrupt that arrives during a step is finished
// by Step over and Go over Return, entered by Trace into, and a breakpoint in its routine stops
// every command.
#include <gtest/gtest.h>

#include "tests/target/run/run_rig.h"

namespace tarx::test {
namespace {

// 0000 LJMP 0040
// 000B LJMP 0060            timer-0 vector
// 0040 MOV IE,#82h          EA, ET0
// 0043 SETB TF0             the request: taken right after this instruction
// 0045 INC A
// 0046 SJMP $
// 0060 INC R7 / 0061 INC R7 / 0062 RETI
void LoadProgram(RunRig& rig) {
  rig.machine->SimulatePeripherals = true;
  rig.Code(0x0000, {0x02, 0x00, 0x40});
  rig.Code(0x000B, {0x02, 0x00, 0x60});
  rig.Code(0x0040, {0x75, 0xA8, 0x82, 0xD2, 0x8D, 0x04, 0x80, 0xFE});
  rig.Code(0x0060, {0x0F, 0x0F, 0x32});
}

// Resets and runs to the SETB TF0 at 0043.
void ToSetb(RunRig& rig) {
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));  // the first command only resets
  ASSERT_TRUE(rig.control->RunToAddress(0x0043));
  ASSERT_TRUE(rig.Settle());
  ASSERT_EQ(rig.pc(), 0x0043);
}

uint8_t R7(RunRig& rig) { return rig.machine->InternalMemory[7]; }

TEST(InterruptSteps, StepOverFinishesTheRoutine) {
  RunRig rig;
  LoadProgram(rig);
  ToSetb(rig);
  ASSERT_TRUE(rig.Do(RunCommand::kStepOver));
  EXPECT_EQ(rig.pc(), 0x0045);
  EXPECT_EQ(R7(rig), 2);
  EXPECT_EQ(rig.machine->Peripherals.in_service, 0);
  EXPECT_EQ(rig.machine->Peripherals.interrupts_taken, 1u);
}

TEST(InterruptSteps, GoOverReturnFinishesTheRoutine) {
  RunRig rig;
  LoadProgram(rig);
  // At 0043 inside a routine called from 0050 (return address 0052 on the stack).
  rig.Code(0x0050, {0x12, 0x00, 0x40, 0x80, 0xFE});
  rig.Code(0x0046, {0x00, 0x22});  // 0045 INC A; 0046 NOP; 0047 RET
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));
  rig.machine->TargetPC = 0x0050;
  ASSERT_TRUE(rig.control->RunToAddress(0x0043));
  ASSERT_TRUE(rig.Settle());
  ASSERT_EQ(rig.pc(), 0x0043);
  ASSERT_TRUE(rig.Do(RunCommand::kGoOverReturn));
  EXPECT_EQ(R7(rig), 2);
  EXPECT_EQ(rig.machine->Peripherals.in_service, 0);
  EXPECT_EQ(rig.pc(), 0x0053);  // back in the caller, not in the interrupt routine
}

TEST(InterruptSteps, TraceIntoEntersTheRoutine) {
  RunRig rig;
  LoadProgram(rig);
  ToSetb(rig);
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));
  EXPECT_EQ(rig.pc(), 0x000B);
  EXPECT_EQ(rig.machine->Peripherals.in_service, 1);
  EXPECT_EQ(R7(rig), 0);
}

TEST(InterruptSteps, BreakpointInTheRoutineStopsAStepAndGo) {
  for (RunCommand command : {RunCommand::kStepOver, RunCommand::kGo}) {
    RunRig rig;
    LoadProgram(rig);
    ToSetb(rig);
    rig.map[0x0061] |= BreakpointMap::kProgramBreak;
    ASSERT_TRUE(rig.Do(command));
    EXPECT_EQ(rig.pc(), 0x0061);
    EXPECT_EQ(R7(rig), 1);
    EXPECT_EQ(rig.machine->Peripherals.in_service, 1);
  }
}

// With the model off the request is never taken: Step over is one instruction.
TEST(InterruptSteps, ModelOffTakesNoInterrupt) {
  RunRig rig;
  LoadProgram(rig);
  rig.machine->SimulatePeripherals = false;
  ToSetb(rig);
  ASSERT_TRUE(rig.Do(RunCommand::kStepOver));
  EXPECT_EQ(rig.pc(), 0x0045);
  EXPECT_EQ(R7(rig), 0);
  EXPECT_EQ(rig.machine->Peripherals.interrupts_taken, 0u);
}

}  // namespace
}  // namespace tarx::test
