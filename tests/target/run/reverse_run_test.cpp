// The backward commands: determinism of step back on the C fixture and the SDCC test programs
// (N forward, K back, the whole machine compared with a fresh run of N-K), the commands through
// run control on a hand-made program, and transcripts of tarx-cli on the real C fixture
// (reverse-next to the previous line, reverse-continue to the breakpoint passed before, bt inside
// a nested call).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>

#include "image/code_image.h"
#include "target/core/simulator.h"
#include "tests/target/run/cli_runner.h"
#include "tests/target/run/run_rig.h"

namespace tarx::test {
namespace {

namespace fs = std::filesystem;

const std::string kFixture = std::string(TARX_FIXTURES_DIR) + "/keil-c-stopwatch/Objects/project";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool SameMachine(const MachineState& a, const MachineState& b) {
  return a.TargetPC == b.TargetPC && a.InternalMemory == b.InternalMemory &&
         a.XdataMemory == b.XdataMemory && a.CodeMemory == b.CodeMemory;
}

std::unique_ptr<MachineState> RunFresh(const MachineState& loaded, uint64_t count) {
  auto machine = std::make_unique<MachineState>(loaded);
  RunVariables run;
  run.TargetStarted = 1;
  Simulator simulator(*machine, run);
  simulator.Execute(count);
  return machine;
}

// N forward with recording, then K back for many (N, K), each compared with a fresh run.
void CheckDeterminism(const MachineState& loaded, uint64_t n_max) {
  auto machine = std::make_unique<MachineState>(loaded);
  RunVariables run;
  run.TargetStarted = 1;
  ExecutionHistory history;
  Simulator simulator(*machine, run);
  simulator.set_history(&history);
  history.Reset(*machine);
  auto forward = [&simulator](uint64_t n) { simulator.Execute(n); };
  for (uint64_t n : std::vector<uint64_t>{n_max / 7, n_max / 3, n_max}) {
    simulator.Execute(n - history.position());
    for (uint64_t k : std::vector<uint64_t>{1, 3, 50, 999, n / 2, n}) {
      SCOPED_TRACE("N " + std::to_string(n) + " K " + std::to_string(k));
      ASSERT_TRUE(history.GoBackTo(*machine, n - k, forward));
      EXPECT_TRUE(SameMachine(*machine, *RunFresh(loaded, n - k)));
      simulator.Execute(k);  // and forward again to N: the same state as before
      EXPECT_TRUE(SameMachine(*machine, *RunFresh(loaded, n)));
    }
  }
}

TEST(ReverseDeterminism, CFixture) {
  if (!fs::exists(kFixture + ".hex")) GTEST_SKIP() << "fixture keil-c-stopwatch is not available";
  auto loaded = std::make_unique<MachineState>();
  ProgramImage image;
  ASSERT_EQ(LoadHexText(ReadText(kFixture + ".hex"), 0, *loaded, image), 1);
  loaded->ResetForStart();
  CheckDeterminism(*loaded, 600000);
}

class ReverseDeterminismSdcc : public ::testing::TestWithParam<std::string> {};

TEST_P(ReverseDeterminismSdcc, Program) {
  if (std::system("command -v sdcc >/dev/null 2>&1") != 0) GTEST_SKIP() << "sdcc is not installed";
  char pattern[] = "/tmp/tarx-reverse-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const fs::path source = fs::path(TARX_C_PROGRAMS_DIR) / (GetParam() + ".c");
  const std::string compile = "cd '" + dir.string() + "' && sdcc -mmcs51 '" + source.string() +
                              "' >compile.log 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0) << ReadText(dir / "compile.log");
  auto loaded = std::make_unique<MachineState>();
  ProgramImage image;
  ASSERT_EQ(LoadHexText(ReadText(dir / (GetParam() + ".ihx")), 0, *loaded, image), 1);
  fs::remove_all(dir);
  loaded->ResetForStart();
  CheckDeterminism(*loaded, 200000);
}

INSTANTIATE_TEST_SUITE_P(CPrograms, ReverseDeterminismSdcc,
                         ::testing::Values("sort_xdata", "crc_table", "long_math", "recursion"));

// --- With the peripheral model on ---

bool SamePeripherals(const PeripheralState& a, const PeripheralState& b) {
  auto fields = [](const PeripheralState& p) {
    return std::tie(p.cycles, p.cycles_due, p.in_service, p.hold_interrupts, p.p1_seen,
                    p.p3_seen, p.pending_edges, p.tx_busy, p.tx_byte, p.tx_bits, p.rx_busy,
                    p.rx_byte, p.rx_bits, p.rx_buffer, p.tx_ticks, p.rx_ticks,
                    p.interrupts_taken, p.bytes_received, p.bytes_sent);
  };
  return fields(a) == fields(b);
}

// A serial line whose bytes arrive at set machine cycles, as if typed at a console while the
// program runs: the model takes each at its first look from that cycle on. It reads the cycle
// counter of the machine, which only the recording loop keeps current at every instruction.
class TimedSerial : public SerialLink {
 public:
  TimedSerial(const MachineState& machine, std::string input)
      : machine_(machine), input_(std::move(input)) {}
  void Transmit(uint8_t byte) override { sent.push_back(char(byte)); }
  bool Receive(uint8_t& byte) override {
    if (next_ >= input_.size() || machine_.Peripherals.cycles < 1500 * (next_ + 1)) return false;
    byte = uint8_t(input_[next_++]);
    return true;
  }
  std::string sent;

 private:
  const MachineState& machine_;
  std::string input_;
  size_t next_ = 0;
};

struct ModelRun {
  ModelRun(const MachineState& loaded, const std::string& input)
      : machine(std::make_unique<MachineState>(loaded)), serial(*machine, input) {
    machine->SimulatePeripherals = true;
    machine->serial = &serial;
    run.TargetStarted = 1;
  }
  std::unique_ptr<MachineState> machine;
  TimedSerial serial;
  RunVariables run;
  Simulator simulator{*machine, run};
};

// What a fresh run of `count` instructions with the model leaves, and what it sent. With serial
// input the fresh run records as well, for the line's sake (see TimedSerial); without, it runs
// in the loop that advances the peripherals by events.
void ExpectFreshRun(const MachineState& loaded, const std::string& input, uint64_t count,
                    const MachineState& machine, const std::string* sent = nullptr) {
  ModelRun fresh(loaded, input);
  ExecutionHistory history;
  if (!input.empty()) {
    fresh.simulator.set_history(&history);
    history.Reset(*fresh.machine);
  }
  fresh.simulator.Execute(count);
  EXPECT_TRUE(SameMachine(machine, *fresh.machine));
  EXPECT_TRUE(SamePeripherals(machine.Peripherals, fresh.machine->Peripherals));
  if (sent) {
    EXPECT_EQ(*sent, fresh.serial.sent);
  }
}

// N forward with recording and the model, K back (record by record and by long jumps), each
// compared with a fresh run of N-K; then forward to N again, which must leave the same machine
// and send every byte once. A walk back one instruction at a time checks the steps between.
void CheckModelDeterminism(const MachineState& loaded, const std::string& input, uint64_t n_max) {
  ModelRun rig(loaded, input);
  ExecutionHistory history;
  rig.simulator.set_history(&history);
  history.Reset(*rig.machine);
  auto forward = [&rig](uint64_t n) { rig.simulator.Execute(n); };
  for (uint64_t n : std::vector<uint64_t>{n_max / 5, n_max / 2, n_max}) {
    rig.simulator.Execute(n - history.position());
    const std::string sent = rig.serial.sent;
    for (uint64_t k : std::vector<uint64_t>{1, 2, 3, 7, 50, 999, 4321, n / 3, n / 2, n}) {
      SCOPED_TRACE("N " + std::to_string(n) + " K " + std::to_string(k));
      ASSERT_TRUE(history.GoBackTo(*rig.machine, n - k, forward));
      ExpectFreshRun(loaded, input, n - k, *rig.machine);
      rig.simulator.Execute(k);
      ExpectFreshRun(loaded, input, n, *rig.machine, &rig.serial.sent);
      EXPECT_EQ(rig.serial.sent, sent);
    }
  }
  for (int i = 1; i <= 6000; ++i) {
    UndoneStep step;
    ASSERT_TRUE(history.StepBack(*rig.machine, &step));
    if (i % 97 == 0 || step.interrupt) {
      SCOPED_TRACE("one by one, back " + std::to_string(i));
      ExpectFreshRun(loaded, input, n_max - uint64_t(i), *rig.machine);
    }
  }
}

std::unique_ptr<MachineState> CompileSdcc(const fs::path& source) {
  char pattern[] = "/tmp/tarx-reverse-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const std::string compile = "cd '" + dir.string() + "' && sdcc -mmcs51 '" + source.string() +
                              "' >compile.log 2>&1";
  if (std::system(compile.c_str()) != 0) {
    ADD_FAILURE() << ReadText(dir / "compile.log");
    return nullptr;
  }
  auto loaded = std::make_unique<MachineState>();
  ProgramImage image;
  const int loaded_ok =
      LoadHexText(ReadText(dir / (source.stem().string() + ".ihx")), 0, *loaded, image);
  fs::remove_all(dir);
  if (loaded_ok != 1) return nullptr;
  loaded->ResetForStart();
  return loaded;
}

struct ModelProgram {
  const char* name;
  const char* input;  // bytes the program receives
};
std::ostream& operator<<(std::ostream& out, const ModelProgram& program) {
  return out << program.name;
}

class ReverseDeterminismWithModel : public ::testing::TestWithParam<ModelProgram> {};

TEST_P(ReverseDeterminismWithModel, Program) {
  if (std::system("command -v sdcc >/dev/null 2>&1") != 0) GTEST_SKIP() << "sdcc is not installed";
  auto loaded = CompileSdcc(fs::path(TARX_PERIPHERAL_PROGRAMS_DIR) /
                            (std::string(GetParam().name) + ".c"));
  ASSERT_NE(loaded, nullptr);
  CheckModelDeterminism(*loaded, GetParam().input, 60000);
}

// Timer interrupts of two levels whose routines reload the timers, RETI, timer 2, the external
// pins, and the serial port sending by polling and by interrupt and receiving bytes that arrive
// while the program runs.
INSTANTIATE_TEST_SUITE_P(
    Sdcc, ReverseDeterminismWithModel,
    ::testing::Values(ModelProgram{"nested_priorities", ""}, ModelProgram{"timer0_counter", ""},
                      ModelProgram{"timer0_mode3", ""}, ModelProgram{"timer2_reload", ""},
                      ModelProgram{"external_pins", ""}, ModelProgram{"uart_polling", ""},
                      ModelProgram{"uart_interrupt", ""}, ModelProgram{"timer2_baud", ""},
                      ModelProgram{"uart_echo", "abc!"}),
    [](const ::testing::TestParamInfo<ModelProgram>& info) { return std::string(info.param.name); });

// 0000 MOV SP,#30h / 0003 LCALL 0020h / 0006 INC A / 0007 MOV DPTR,#1234h / 000A MOVX @DPTR,A
// 000B LCALL 0020h / 000E SJMP $ / 0020 MOV R7,#3 / 0022 DJNZ R7,$ / 0024 RET
struct ReverseRig : RunRig {
  ReverseRig() {
    Code(0x0000, {0x75, 0x81, 0x30, 0x12, 0x00, 0x20, 0x04, 0x90, 0x12, 0x34, 0xF0, 0x12, 0x00,
                  0x20, 0x80, 0xFE});
    Code(0x0020, {0x7F, 0x03, 0xDF, 0xFE, 0x22});
    debug.display = display::kDisassembly;
  }
  bool Back(ReverseCommand command) {
    const bool started = control->Reverse(command);
    Settle();
    return started;
  }
};

TEST(ReverseRunControl, InstructionLevelCommandsMirrorTheForwardOnes) {
  ReverseRig rig;
  EXPECT_FALSE(rig.control->ReverseReady());  // not started
  rig.map[0x000E] |= BreakpointMap::kProgramBreak;
  ASSERT_TRUE(rig.Do(RunCommand::kGo));  // the first Go resets and runs to 000E
  ASSERT_EQ(rig.pc(), 0x000E);
  const int updates = rig.views.updates;
  // Step over backwards: the whole second call is one step, back to the LCALL.
  ASSERT_TRUE(rig.Back(ReverseCommand::kStepOver));
  EXPECT_EQ(rig.pc(), 0x000B);
  EXPECT_GT(rig.views.updates, updates);  // the windows were told, as after a forward stop
  ASSERT_TRUE(rig.Back(ReverseCommand::kStepBack));
  EXPECT_EQ(rig.pc(), 0x000A);
  // Trace into backwards (no source shown: one instruction) from the start of the call.
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));
  ASSERT_EQ(rig.pc(), 0x0022);
  ASSERT_TRUE(rig.Back(ReverseCommand::kTraceInto));
  EXPECT_EQ(rig.pc(), 0x0020);
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));  // inside the DJNZ loop
  // Go over Return backwards: to the call that entered the routine.
  ASSERT_TRUE(rig.Back(ReverseCommand::kGoOverReturn));
  EXPECT_EQ(rig.pc(), 0x000B);
  // Go backwards stops at the XDATA breakpoint on 1234h: at the MOVX that wrote it.
  rig.map[0x1234] |= BreakpointMap::kXdataBreak;
  ASSERT_TRUE(rig.Back(ReverseCommand::kGo));
  EXPECT_EQ(rig.pc(), 0x000A);
  EXPECT_EQ(rig.machine->XdataMemory[0x1234], 0xFF);  // not written yet
  // And then at the start of the history, with nothing more to go back to.
  ASSERT_TRUE(rig.Back(ReverseCommand::kGo));
  EXPECT_EQ(rig.pc(), 0x0000);
  EXPECT_TRUE(rig.control->reverse_hit_start());
  EXPECT_FALSE(rig.control->ReverseReady());
  EXPECT_FALSE(rig.Back(ReverseCommand::kStepBack));
  // Forward again: the same run to the breakpoint.
  ASSERT_TRUE(rig.Do(RunCommand::kGo));
  EXPECT_EQ(rig.pc(), 0x000E);
  EXPECT_EQ(rig.machine->XdataMemory[0x1234], 0x01);
}

TEST(ReverseRunControl, ReverseGoStopsAtTheBreakpointPassedAndHonoursEdits) {
  ReverseRig rig;
  rig.map[0x0022] |= BreakpointMap::kProgramBreak;
  ASSERT_TRUE(rig.Do(RunCommand::kGo));
  ASSERT_EQ(rig.pc(), 0x0022);
  ASSERT_TRUE(rig.Do(RunCommand::kGo));  // the DJNZ again, R7 one less
  ASSERT_EQ(rig.pc(), 0x0022);
  EXPECT_EQ(rig.machine->Reg(7), 2);
  // A window changes R7 while stopped; going back undoes the change with the history.
  rig.machine->WriteInternal(7, false, 0x99);
  ASSERT_TRUE(rig.Back(ReverseCommand::kGo));
  EXPECT_EQ(rig.pc(), 0x0022);
  EXPECT_EQ(rig.machine->Reg(7), 3);
  // The pod cannot run backwards: nothing is started online.
  rig.run.OnlineMode = 1;
  EXPECT_FALSE(rig.control->ReverseReady());
  EXPECT_FALSE(rig.control->Reverse(ReverseCommand::kStepBack));
  rig.run.OnlineMode = 0;
  // Recording off: nothing to go back to.
  rig.control->history().SetEnabled(false);
  EXPECT_FALSE(rig.control->ReverseReady());
  rig.control->Stop();
}

// Timer 0 interrupts three DJNZ loops every 256 cycles:
//   0000 LJMP 0030 / 000B INC 30h / 000D RETI
//   0030 MOV TMOD,#02 / 0033 MOV IE,#82h / 0036 SETB TR0 / 0038 the loops / 0045 SJMP $
TEST(ReverseRunControl, WithThePeripheralModelInterruptsAreCrossedAndUndone) {
  RunRig rig;
  rig.Code(0x0000, {0x02, 0x00, 0x30});
  rig.Code(0x000B, {0x05, 0x30, 0x32});
  rig.Code(0x0030, {0x75, 0x89, 0x02, 0x75, 0xA8, 0x82, 0xD2, 0x8C, 0x7D, 0x00, 0x7E, 0x00, 0x7F,
                    0x00, 0x04, 0xDF, 0xFD, 0xDE, 0xF9, 0xDD, 0xF5, 0x80, 0xFE});
  rig.debug.display = display::kDisassembly;
  rig.machine->SimulatePeripherals = true;
  rig.map[0x000B] |= BreakpointMap::kProgramBreak;
  auto back = [&rig](ReverseCommand command) {
    const bool started = rig.control->Reverse(command);
    rig.Settle();
    return started;
  };
  ASSERT_TRUE(rig.Do(RunCommand::kGo));
  ASSERT_EQ(rig.pc(), 0x000B);
  const MachineState first = *rig.machine;
  ASSERT_TRUE(rig.Do(RunCommand::kGo));
  ASSERT_EQ(rig.pc(), 0x000B);
  ASSERT_EQ(rig.machine->InternalMemory[0x30], 1);
  ASSERT_EQ(rig.machine->Peripherals.interrupts_taken, 2u);
  // Reverse Go: back over the first routine's RETI to its entry, the whole machine as it was.
  ASSERT_TRUE(back(ReverseCommand::kGo));
  EXPECT_EQ(rig.pc(), 0x000B);
  EXPECT_TRUE(SameMachine(*rig.machine, first));
  EXPECT_TRUE(SamePeripherals(rig.machine->Peripherals, first.Peripherals));
  // Go over Return backwards from the routine: to the instruction the interrupt came after, with
  // no routine in service, the stack and the timer as they were.
  ASSERT_TRUE(back(ReverseCommand::kGoOverReturn));
  const int interrupted = rig.pc();
  EXPECT_GE(interrupted, 0x0038);
  EXPECT_EQ(rig.machine->Peripherals.in_service, 0);
  EXPECT_EQ(rig.machine->Peripherals.interrupts_taken, 0u);
  EXPECT_EQ(rig.machine->InternalMemory[sfr::SP], 0x07);
  // Forward again to the same first stop.
  ASSERT_TRUE(rig.Do(RunCommand::kGo));
  EXPECT_TRUE(SameMachine(*rig.machine, first));
  EXPECT_TRUE(SamePeripherals(rig.machine->Peripherals, first.Peripherals));
  // Through the routine and out of it; a step over backwards takes the whole interrupt as one.
  rig.map[0x000B] = 0;
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));
  ASSERT_GE(rig.pc(), 0x0038);
  ASSERT_TRUE(back(ReverseCommand::kStepOver));
  EXPECT_EQ(rig.pc(), interrupted);
  EXPECT_EQ(rig.machine->Peripherals.interrupts_taken, 0u);
  rig.control->Stop();
}

// A timer that runs with no interrupt enabled leaves the Go loop nothing to look at for
// thousands of cycles, so a recording run lets its counts pile up; every backward stop shows the
// timer as a fresh run to the same instruction leaves it, and going back further from there (or
// forward again) stays exact.
TEST(ReverseRunControl, WithThePeripheralModelALazyTimerIsExactAtEveryBackwardStop) {
  RunRig rig;
  // MOV TMOD,#01 / SETB TR0 / 0005 MOV R7,#0 / 0007 INC A / DJNZ R7,0007 / 000A INC R5 /
  // SJMP 0005
  rig.Code(0x0000, {0x75, 0x89, 0x01, 0xD2, 0x8C, 0x7F, 0x00, 0x04, 0xDF, 0xFD, 0x0D, 0x80, 0xF8});
  rig.debug.display = display::kDisassembly;
  rig.machine->SimulatePeripherals = true;
  rig.map[0x000A] |= BreakpointMap::kProgramBreak;
  ExecutionHistory& history = rig.control->history();
  auto back = [&rig](ReverseCommand command) {
    const bool started = rig.control->Reverse(command);
    rig.Settle();
    return started;
  };
  // The machine a run without the history leaves `count` instructions after `from`.
  auto fresh = [](const MachineState& from, uint64_t count) {
    auto machine = std::make_unique<MachineState>(from);
    RunVariables run;
    run.TargetStarted = 1;
    Simulator simulator(*machine, run);
    simulator.Execute(count);
    return machine;
  };
  ASSERT_TRUE(rig.Do(RunCommand::kGo));
  ASSERT_EQ(rig.pc(), 0x000A);
  const MachineState first = *rig.machine;
  const uint64_t first_at = history.position();
  for (int pass = 0; pass < 6; ++pass) ASSERT_TRUE(rig.Do(RunCommand::kGo));
  ASSERT_EQ(rig.pc(), 0x000A);
  const MachineState last = *rig.machine;
  ASSERT_GT(last.Peripherals.cycles - first.Peripherals.cycles, 4096u);
  for (int i = 1; i <= 40; ++i) {
    SCOPED_TRACE("back " + std::to_string(i));
    ASSERT_TRUE(back(ReverseCommand::kStepBack));
    const auto expected = fresh(first, history.position() - first_at);
    ASSERT_TRUE(SameMachine(*rig.machine, *expected));
    ASSERT_TRUE(SamePeripherals(rig.machine->Peripherals, expected->Peripherals));
  }
  // Forward to the stop left, and back over all of it to the first stop.
  ASSERT_TRUE(rig.Do(RunCommand::kGo));
  EXPECT_TRUE(SameMachine(*rig.machine, last));
  EXPECT_TRUE(SamePeripherals(rig.machine->Peripherals, last.Peripherals));
  for (int pass = 0; pass < 6; ++pass) ASSERT_TRUE(back(ReverseCommand::kGo));
  EXPECT_EQ(history.position(), first_at);
  EXPECT_TRUE(SameMachine(*rig.machine, first));
  EXPECT_TRUE(SamePeripherals(rig.machine->Peripherals, first.Peripherals));
  // One more back and one forward: the first stop again.
  ASSERT_TRUE(back(ReverseCommand::kStepBack));
  ASSERT_TRUE(rig.Do(RunCommand::kTraceInto));
  EXPECT_TRUE(SameMachine(*rig.machine, first));
  EXPECT_TRUE(SamePeripherals(rig.machine->Peripherals, first.Peripherals));
  rig.control->Stop();
}

class ReverseTranscript : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kFixture)) GTEST_SKIP() << "fixture keil-c-stopwatch is not available";
  }
};

TEST_F(ReverseTranscript, ReverseNextLandsOnThePreviousSourceLine) {
  const CliRun r = RunTarxCli(kFixture, "break main.c:58; go; next; next; rn; reverse-next; rn");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Breakpoint at 002E (main.c:58 in MAIN)\n"
            "PC=002E main.c:58 in MAIN\n"
            "PC=0031 main.c:59 in MAIN\n"
            "PC=0050 main.c:70 in MAIN\n"
            "PC=0031 main.c:59 in MAIN\n"   // rn: line 59, over the whole if/else
            "PC=002E main.c:58 in MAIN\n"   // over the call of KeyScanP3 on line 58
            "PC=0021 main.c:54 in MAIN\n"); // over LCD_ShowString: the start of line 54
}

TEST_F(ReverseTranscript, ReverseContinueStopsAtTheBreakpointPassedBefore) {
  // LCD_SetCursor (line 73) is passed once per LCD_ShowString; the second stop's registers
  // differ from the first, and reverse-continue brings back exactly the first.
  const CliRun r =
      RunTarxCli(kFixture, "break LCD1602.c:73; go; regs; go; regs; rc; regs; rc; rc; rs");
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::string> out;
  for (std::string line; std::getline(lines, line);) out.push_back(line);
  ASSERT_EQ(out.size(), 13u) << r.out;
  EXPECT_EQ(out[1], "PC=0433 LCD1602.c:73 in _LCD_SETCURSOR");
  EXPECT_NE(out[2], out[4]);  // the two stops
  EXPECT_EQ(out[5], "PC=0433 LCD1602.c:73 in _LCD_SETCURSOR");
  EXPECT_EQ(out[6], out[2]);  // back at the first
  EXPECT_EQ(out[7], kHistoryStartText);
  EXPECT_EQ(out[8], "PC=0000");
  EXPECT_EQ(out[9], kHistoryStartText);
  EXPECT_EQ(out[10], "PC=0000");
  EXPECT_EQ(out[11], kHistoryStartText);
  EXPECT_EQ(out[12], "PC=0000");
}

TEST_F(ReverseTranscript, BacktraceInsideANestedCallListsTheCallersWithLines) {
  const CliRun r = RunTarxCli(kFixture, "break LCD1602.c:20; go; bt; rf; bt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Breakpoint at 046E (LCD1602.c:20 in LCD_DELAY)\n"
            "PC=046E LCD1602.c:20 in LCD_DELAY\n"
            "#0  046E LCD_DELAY LCD1602.c:20  SP=32\n"
            "#1  0477 _LCD_WRITECOMMAND LCD1602.c:38  SP=32\n"
            "#2  0454 LCD_INIT LCD1602.c:84  SP=30\n"
            "#3  000E MAIN main.c:49  SP=2E\n"
            "PC=0477 LCD1602.c:38 in _LCD_WRITECOMMAND\n"  // rf: at the call of LCD_Delay
            "#0  0477 _LCD_WRITECOMMAND LCD1602.c:38  SP=30\n"
            "#1  0454 LCD_INIT LCD1602.c:84  SP=30\n"
            "#2  000E MAIN main.c:49  SP=2E\n");
}

TEST_F(ReverseTranscript, GoingBackWorksWithThePeripheralModel) {
  // The fixture's timer interrupt runs between the two stops; reverse-continue brings back the
  // first stop's registers and cycle count, and a step back goes on from there.
  const CliRun r = RunTarxCli(
      kFixture, "break main.c:58; go; regs; cycles; go; regs; rc; regs; cycles; rs; go; regs",
      "--peripherals");
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::string> out;
  for (std::string line; std::getline(lines, line);) out.push_back(line);
  ASSERT_EQ(out.size(), 12u) << r.out;
  EXPECT_NE(out[2], out[5]);  // the two stops
  EXPECT_EQ(out[6], out[1]);  // reverse-continue: back at the first stop
  EXPECT_EQ(out[7], out[2]);
  EXPECT_EQ(out[8], out[3]);  // its cycle count
  EXPECT_NE(out[9].find("PC="), std::string::npos) << out[9];
  EXPECT_EQ(out[11], out[2]);  // and forward again to the same stop
}

TEST_F(ReverseTranscript, RefusalsAndTheHistoryCommand) {
  CliRun r = RunTarxCli(kFixture, "rs");
  EXPECT_NE(r.err.find("The target is not started."), std::string::npos) << r.err;
  r = RunTarxCli(kFixture, "history off; step; rsi");
  EXPECT_NE(r.err.find("The execution history is off."), std::string::npos) << r.err;
  r = RunTarxCli(kFixture, "history size 2");
  EXPECT_NE(r.err.find("usage: history size MB"), std::string::npos) << r.err;
  r = RunTarxCli(kFixture, "history size 64; break main.c:58; go; rsi; rsi; history");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Execution history: on, at most 64 MB"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("can go back"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tarx::test
