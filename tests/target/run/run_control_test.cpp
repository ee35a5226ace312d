// Run control on a small hand-assembled program, address level (no debug records) and source
// level (a one-module debug model), through the same event queue the terminal debugger uses.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "tests/target/run/run_rig.h"

namespace tarx::test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// 0000 MOV SP,#30h          line 1
// 0003 LCALL 0020h          line 2
// 0006 INC A                line 3
// 0007 MOV A,#1             line 4
// 0009 LCALL 0020h
// 000C SJMP $               line 5
// 0020 MOV R7,#5            line 10   (sub)
// 0022 DJNZ R7,$            line 11
// 0024 RET                  line 12
void LoadProgram(RunRig& rig, bool with_lines) {
  rig.Code(0x0000, {0x75, 0x81, 0x30, 0x12, 0x00, 0x20, 0x04, 0x74, 0x01, 0x12, 0x00, 0x20,
                    0x80, 0xFE});
  rig.Code(0x0020, {0x7F, 0x05, 0xDF, 0xFE, 0x22});
  if (!with_lines) return;
  rig.debug.module_low = 0x0000;
  rig.debug.module_high = 0x0024;
  rig.debug.procedures = {{0x0000, 0x000D}, {0x0020, 0x0024}};
  rig.debug.lines = {1, 2, 3, 4, 5, 10, 11, 12};
  rig.debug.addresses = {0x00, 0x03, 0x06, 0x07, 0x0C, 0x20, 0x22, 0x24};
}

// Delivers messages for a while without waiting for the stop (the run goes on).
void RunFor(RunRig& rig, int ms) {
  EXPECT_EQ(rig.events.DeliverUntilStopped(*rig.control, Clock::now() + milliseconds(ms)),
            RunEventQueue::PumpResult::kDeadline);
}

TEST(RunControl, FirstTraceIntoOnlyResets) {
  RunRig rig;
  LoadProgram(rig, false);
  rig.machine->InternalMemory[0x30] = 0x55;
  rig.machine->TargetPC = 0x1234;
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));
  EXPECT_EQ(rig.pc(), 0x0000);
  EXPECT_EQ(rig.machine->InternalMemory[sfr::SP], 0x07);
  EXPECT_EQ(rig.machine->InternalMemory[sfr::P2], 0xFF);
  EXPECT_EQ(rig.machine->InternalMemory[0x30], 0x00);
  EXPECT_TRUE(rig.views.debugging);
  EXPECT_EQ(rig.run.RunState.load(), kIdle);
  EXPECT_EQ(rig.run.TargetStarted.load(), 1);
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));
  EXPECT_EQ(rig.pc(), 0x0003);
  EXPECT_EQ(rig.machine->InternalMemory[sfr::SP], 0x30);
  EXPECT_GE(rig.views.updates, 2);
}

TEST(RunControl, StepOverCallRunsTheSubroutineAndLeavesNoMark) {
  RunRig rig;
  LoadProgram(rig, false);
  rig.Do(RunCommand::kTraceInto);
  rig.Do(RunCommand::kTraceInto);
  ASSERT_EQ(rig.pc(), 0x0003);
  ASSERT_TRUE(rig.Do(RunCommand::kStepOver));
  EXPECT_EQ(rig.pc(), 0x0006);
  EXPECT_EQ(rig.machine->InternalMemory[7], 0x00);  // R7 counted down in the subroutine
  EXPECT_EQ(rig.machine->InternalMemory[sfr::SP], 0x30);
  EXPECT_EQ(rig.NonZeroMapBytes(), 0);
  // On any other instruction Step over executes one instruction.
  ASSERT_TRUE(rig.Do(RunCommand::kStepOver));
  EXPECT_EQ(rig.pc(), 0x0007);
}

TEST(RunControl, BreakpointInsideSteppedOverSubroutineStopsThereWithoutTemporaryMark) {
  RunRig rig;
  LoadProgram(rig, false);
  Breakpoints breakpoints(rig.map, rig.run, rig.reporter);
  ASSERT_TRUE(breakpoints.SetProgramBreak(0x0022, true));
  rig.Do(RunCommand::kTraceInto);
  rig.Do(RunCommand::kTraceInto);
  ASSERT_TRUE(rig.Do(RunCommand::kStepOver));
  EXPECT_EQ(rig.pc(), 0x0022);
  EXPECT_EQ(rig.NonZeroMapBytes(), 1);
  EXPECT_EQ(rig.map[0x0022], BreakpointMap::kProgramBreak);
  EXPECT_EQ(rig.map[0x0006], 0);
}

TEST(RunControl, GoStopsAtBreakpointsRunPassesThemUntilHalt) {
  RunRig rig;
  LoadProgram(rig, false);
  rig.map[0x0024] = BreakpointMap::kProgramBreak;
  ASSERT_TRUE(rig.Do(RunCommand::kGo));
  EXPECT_EQ(rig.pc(), 0x0024);
  ASSERT_TRUE(rig.Do(RunCommand::kGo));  // the second call of the subroutine
  EXPECT_EQ(rig.pc(), 0x0024);
  EXPECT_EQ(rig.machine->InternalMemory[sfr::ACC], 0x01);

  rig.control->Stop();
  ASSERT_TRUE(rig.control->Command(RunCommand::kRun));
  RunFor(rig, 50);
  EXPECT_FALSE(rig.control->Command(RunCommand::kGo));  // F5 during a run does nothing
  rig.control->Halt();
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.pc(), 0x000C);  // passed both breakpoint hits, spinning at the end
  EXPECT_EQ(rig.run.RunState.load(), kIdle);
  EXPECT_EQ(rig.run.TargetStarted.load(), 1);
}

TEST(RunControl, RunToCursorStopsThereAndAddressZeroDoesNotRun) {
  RunRig rig;
  LoadProgram(rig, false);
  ASSERT_TRUE(rig.control->RunToAddress(0x0007));
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.pc(), 0x0007);
  EXPECT_EQ(rig.NonZeroMapBytes(), 0);
  ASSERT_TRUE(rig.control->RunToAddress(0x0000));
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.pc(), 0x0007);
  EXPECT_EQ(rig.run.RunState.load(), kIdle);
}

TEST(RunControl, GoOverReturnStopsAfterTheReturnWithoutDebugInfo) {
  RunRig rig;
  LoadProgram(rig, false);
  for (int i = 0; i < 3; ++i) rig.Do(RunCommand::kTraceInto);
  ASSERT_EQ(rig.pc(), 0x0020);
  ASSERT_TRUE(rig.Do(RunCommand::kGoOverReturn));
  EXPECT_EQ(rig.pc(), 0x0006);
  EXPECT_EQ(rig.machine->InternalMemory[sfr::SP], 0x30);
  EXPECT_EQ(rig.run.RunState.load(), kIdle);
}

TEST(RunControl, StopDuringGoEndsTheWorkerWithinTheBound) {
  RunRig rig;
  LoadProgram(rig, false);
  ASSERT_TRUE(rig.control->Command(RunCommand::kGo));
  RunFor(rig, 30);
  ASSERT_TRUE(rig.control->WorkerRunning());
  const auto before = Clock::now();
  rig.control->Stop();
  EXPECT_LT(Clock::now() - before, milliseconds(kStopWaitMs));
  EXPECT_FALSE(rig.control->WorkerRunning());
  EXPECT_EQ(rig.run.TargetStarted.load(), 0);
  EXPECT_EQ(rig.run.RunState.load(), kIdle);
  EXPECT_EQ(rig.pc(), 0x0000);
  EXPECT_FALSE(rig.views.debugging);
  EXPECT_EQ(rig.views.variable_resets, 1);
  EXPECT_EQ(rig.views.pc_lines_cleared, 1);
  ASSERT_TRUE(rig.Settle());  // the worker's UM_RUN_END finds the target stopped
  EXPECT_EQ(rig.pc(), 0x0000);
}

TEST(RunControl, HaltStopsAtTheNextInstructionAndKeepsTheTargetStarted) {
  RunRig rig;
  LoadProgram(rig, false);
  ASSERT_TRUE(rig.control->Command(RunCommand::kGo));
  RunFor(rig, 30);
  rig.control->Halt();
  ASSERT_TRUE(rig.Settle(kStopWaitMs));
  EXPECT_EQ(rig.pc(), 0x000C);
  EXPECT_EQ(rig.run.TargetStarted.load(), 1);
  EXPECT_EQ(rig.run.RunState.load(), kIdle);
  // The next command clears the request and runs again.
  rig.map[0x0020] = BreakpointMap::kProgramBreak;
  rig.control->SetNewPC(0x0003, 0x25);
  rig.Settle();
  ASSERT_TRUE(rig.Do(RunCommand::kGo));
  EXPECT_EQ(rig.pc(), 0x0020);
}

TEST(RunControl, ContinualTraceRepeatsUntilHalt) {
  RunRig rig;
  LoadProgram(rig, false);
  rig.run.ContinualDelay = 1;
  ASSERT_TRUE(rig.control->Command(RunCommand::kTraceIntoContinually));
  RunFor(rig, 200);
  rig.control->Halt();
  ASSERT_TRUE(rig.Settle());
  // Reset, MOV SP, LCALL, MOV R7, then the DJNZ loop: many separate stops.
  EXPECT_GE(rig.views.updates, 5);
  EXPECT_EQ(rig.run.RunState.load(), kIdle);
  EXPECT_EQ(rig.run.RepeatMode, 1);
}

TEST(RunControl, HaltDuringTheContinualDelayPreventsTheNextStep) {
  RunRig rig;
  LoadProgram(rig, false);
  rig.Do(RunCommand::kTraceInto);  // reset
  rig.run.ContinualDelay = 400;
  ASSERT_TRUE(rig.control->Command(RunCommand::kStepOverContinually));
  RunFor(rig, 150);  // the first step is done, the second waits for the delay
  EXPECT_EQ(rig.pc(), 0x0003);
  rig.control->Halt();
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.pc(), 0x0003);
  EXPECT_EQ(rig.run.RunState.load(), kIdle);
}

// Messages kept by hand, so that a test decides when each one is handled.
struct HeldMessages : RunMessages {
  std::atomic<int> runs{0}, run_ends{0};
  void PostRun(int) override { ++runs; }
  void PostRunEnd() override { ++run_ends; }
};

TEST(RunControl, HaltBetweenAPassAndItsRefreshEndsTheRepeatingCommand) {
  RunRig rig;
  LoadProgram(rig, false);
  rig.Do(RunCommand::kTraceInto);  // reset
  HeldMessages messages;
  RunControl control(*rig.machine, rig.run, rig.map, rig.debug, messages, rig.views,
                     rig.reporter);
  ASSERT_TRUE(control.Command(RunCommand::kTraceIntoContinually));
  control.OnRun();  // the first pass
  ASSERT_TRUE(control.WaitForWorker(2000));
  EXPECT_EQ(messages.run_ends.load(), 1);
  EXPECT_EQ(rig.run.RunState.load(), kTraceInto);  // the repeating command goes on...
  control.Halt();                                  // ...until Halt comes before the refresh
  control.OnRunEnd();
  EXPECT_EQ(rig.run.RunState.load(), kIdle);
  EXPECT_EQ(messages.runs.load(), 1);  // no further pass
}

TEST(RunControl, ModifiedSourcesAskBeforeStarting) {
  RunRig rig;
  LoadProgram(rig, false);
  rig.debug.changed_sources = true;
  rig.reporter.set_answer(false);
  EXPECT_FALSE(rig.Do(RunCommand::kGo));
  ASSERT_EQ(rig.reporter.questions.size(), 1u);
  EXPECT_EQ(rig.reporter.questions[0], "Some source files have been modified,continue?");
  EXPECT_EQ(rig.run.TargetStarted.load(), 0);
  rig.debug.changed_sources = false;
  rig.views.unsaved = true;
  rig.reporter.set_answer(true);
  EXPECT_TRUE(rig.Do(RunCommand::kTraceInto));
  EXPECT_EQ(rig.reporter.questions.size(), 2u);
  EXPECT_EQ(rig.run.TargetStarted.load(), 1);
}

TEST(RunControl, NoWorkerBodyGivesCreateThreadError) {
  RunRig rig;
  LoadProgram(rig, false);
  rig.run.OnlineMode = 1;  // a pod is in use but no pod body is plugged in
  rig.Do(RunCommand::kGo);
  ASSERT_EQ(rig.reporter.messages.size(), 1u);
  EXPECT_EQ(rig.reporter.messages[0], "Create thread error!");
  EXPECT_EQ(rig.run.TargetStarted.load(), 0);
  EXPECT_EQ(rig.run.RunState.load(), kIdle);
}

TEST(RunControl, PluggedInBodyRunsWhenOnline) {
  struct CountingBody : RunWorkerBody {
    void Run(RunControl& control) override {
      ++runs;
      control.machine().TargetPC = 0x0042;
      control.EndWorker();
    }
    int runs = 0;
  } body;
  RunRig rig;
  LoadProgram(rig, false);
  rig.control->set_pod_body(&body);
  rig.run.OnlineMode = 1;
  ASSERT_TRUE(rig.Do(RunCommand::kGo));
  EXPECT_EQ(body.runs, 1);
  EXPECT_EQ(rig.pc(), 0x0042);
  EXPECT_EQ(rig.run.RunState.load(), kIdle);
}

// An XDATA breakpoint shares its byte with the code address of the same number; it must neither
// stop a step there nor keep Run to Cursor from stopping there.
TEST(RunControl, XdataBreakpointsDoNotActOnCodeAddresses) {
  RunRig rig;
  LoadProgram(rig, false);
  rig.map[0x0007] = BreakpointMap::kXdataBreak;
  rig.map[0x0022] = BreakpointMap::kXdataBreak;
  ASSERT_TRUE(rig.control->RunToAddress(0x0007));
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.pc(), 0x0007);
  EXPECT_EQ(rig.map[0x0007], BreakpointMap::kXdataBreak);
  rig.Do(RunCommand::kStepOver);
  ASSERT_EQ(rig.pc(), 0x0009);
  ASSERT_TRUE(rig.Do(RunCommand::kStepOver));
  EXPECT_EQ(rig.pc(), 0x000C);
  EXPECT_EQ(rig.map[0x0022], BreakpointMap::kXdataBreak);
}

// --- Source level ---

// Stops at line 4 (0007) and lets the stop handler set the scope from it.
void StopAtLine4(RunRig& rig) {
  LoadProgram(rig, true);
  ASSERT_TRUE(rig.control->RunToAddress(0x0007));
  ASSERT_TRUE(rig.Settle());
  ASSERT_EQ(rig.pc(), 0x0007);
  ASSERT_EQ(rig.debug.current_module, 0);
  ASSERT_EQ(rig.debug.current_procedure, 0);
  ASSERT_EQ(rig.control->start_line(), 4);
}

TEST(RunControlSource, StepOverALineWithACallStopsOnTheNextLineOfTheProcedure) {
  RunRig rig;
  StopAtLine4(rig);
  ASSERT_TRUE(rig.Do(RunCommand::kStepOver));
  EXPECT_EQ(rig.pc(), 0x000C);
  EXPECT_EQ(rig.control->start_line(), 5);
  EXPECT_EQ(rig.machine->InternalMemory[7], 0x00);
  EXPECT_EQ(rig.NonZeroMapBytes(), 0);
}

TEST(RunControlSource, StepOverALineStartingWithACallStopsOnTheNextLine) {
  RunRig rig;
  LoadProgram(rig, true);
  rig.control->RunToAddress(0x0003);
  rig.Settle();
  ASSERT_TRUE(rig.Do(RunCommand::kStepOver));
  EXPECT_EQ(rig.pc(), 0x0006);
  EXPECT_EQ(rig.NonZeroMapBytes(), 0);
}

// The call returns into the middle of its line: the rest of the line is still stepped.
TEST(RunControlSource, StepOverACallThatReturnsMidLineFinishesTheLine) {
  RunRig rig;
  LoadProgram(rig, true);
  rig.debug.lines = {1, 2, 4, 5, 10, 11, 12};  // 0003 LCALL and 0006 INC A form line 2
  rig.debug.addresses = {0x00, 0x03, 0x07, 0x0C, 0x20, 0x22, 0x24};
  rig.control->RunToAddress(0x0003);
  rig.Settle();
  ASSERT_TRUE(rig.Do(RunCommand::kStepOver));
  EXPECT_EQ(rig.pc(), 0x0007);
  EXPECT_EQ(rig.control->start_line(), 4);
  EXPECT_EQ(rig.NonZeroMapBytes(), 0);
}

TEST(RunControlSource, TraceIntoEntersTheCallAndGoOverReturnComesBack) {
  RunRig rig;
  LoadProgram(rig, true);
  rig.control->RunToAddress(0x0003);
  rig.Settle();
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));
  EXPECT_EQ(rig.pc(), 0x0020);
  EXPECT_EQ(rig.debug.current_procedure, 1);
  EXPECT_EQ(rig.control->start_line(), 10);
  ASSERT_TRUE(rig.Do(RunCommand::kGoOverReturn));
  EXPECT_EQ(rig.pc(), 0x0006);
  EXPECT_EQ(rig.debug.current_procedure, 0);
  EXPECT_EQ(rig.control->start_line(), 3);
  EXPECT_EQ(rig.machine->InternalMemory[sfr::SP], 0x30);
}

TEST(RunControlSource, BreakpointInASteppedOverFunctionStopsTheStep) {
  RunRig rig;
  StopAtLine4(rig);
  rig.map[0x0022] = BreakpointMap::kProgramBreak;
  ASSERT_TRUE(rig.Do(RunCommand::kStepOver));
  EXPECT_EQ(rig.pc(), 0x0022);
  EXPECT_EQ(rig.NonZeroMapBytes(), 1);
}

TEST(RunControlSource, RunToCursorTakesTheActiveViewsCaretLine) {
  RunRig rig;
  LoadProgram(rig, true);
  rig.views.active = ActiveViewKind::kSource;
  rig.views.view_module = 0;
  rig.views.caret_line = 3;  // line 4
  ASSERT_TRUE(rig.Do(RunCommand::kRunToCursor));
  EXPECT_EQ(rig.pc(), 0x0007);
  rig.views.caret_line = 7;  // line 8 has no code: nothing runs
  EXPECT_FALSE(rig.Do(RunCommand::kRunToCursor));
  rig.views.active = ActiveViewKind::kNone;
  rig.views.caret_line = 3;
  EXPECT_FALSE(rig.Do(RunCommand::kRunToCursor));
}

TEST(RunControlSource, StopShowsSourceOrFallsBackToTheDisassembly) {
  RunRig rig;
  StopAtLine4(rig);
  EXPECT_EQ(rig.views.sources_shown, 1);
  EXPECT_EQ(rig.views.disassembly_shown, 0);
  rig.views.source_opens = false;
  rig.Do(RunCommand::kStepOver);
  EXPECT_EQ(rig.debug.display, display::kDisassembly);
  EXPECT_EQ(rig.views.disassembly_shown, 1);
  rig.debug.display = display::kMixed;
  const long updates = rig.views.updates;
  rig.control->SetNewPC(0x0007, 0x25);  // Set New PC shows the new line through UM_RUN_END
  rig.Settle();
  EXPECT_EQ(rig.views.mixed_shown, 1);
  // One refresh, so that the windows mark the new PC as changed and keep the mark.
  EXPECT_EQ(rig.views.updates, updates + 1);
  rig.control->Stop();
  EXPECT_EQ(rig.debug.current_module, -1);
  EXPECT_EQ(rig.debug.current_procedure, -1);
}

}  // namespace
}  // namespace tarx::test
