// The real C program: after its start-up code has run to main, its initialised variables read as
// its source sets them, and a new value lands in internal RAM at the symbol's address.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/expression_evaluator.h"
#include "image/omf_reader.h"
#include "image/typed_write.h"
#include "image/value_format.h"
#include "image/value_literal.h"
#include "target/core/reporter.h"
#include "target/core/simulator.h"

namespace tarx {
namespace {

const std::string kProgram =
    std::string(TARX_FIXTURES_DIR) + "/keil-c-stopwatch/Objects/project";

class Stopwatch : public ::testing::Test {
 protected:
  MachineState machine;
  RunVariables run;
  ProgramImage image;
  DebugInfo debug;
  RecordingReporter reporter;
  ValueContext context{machine, debug, run};

  void SetUp() override {
    if (!std::filesystem::exists(kProgram))
      GTEST_SKIP() << "fixture keil-c-stopwatch not found at " << kProgram;
    ASSERT_GT(LoadOmfFile(kProgram, machine, image, debug, reporter), 0);
  }

  // Start the target as a first run command does and simulate its start-up code up to main.
  void RunToMain() {
    SymbolLookup main_symbol;
    ASSERT_TRUE(FindSymbol(debug, machine.InternalMemory.data(), true, "main", false,
                           main_symbol));
    machine.ResetForStart();
    run.TargetStarted = 1;
    Simulator simulator(machine, run);
    for (int i = 0; i < 200000 && machine.TargetPC != main_symbol.address; ++i)
      simulator.ExecuteInstruction();
    ASSERT_EQ(machine.TargetPC, main_symbol.address);
    const SourcePosition position = FindSourcePosition(debug, machine.TargetPC);
    debug.CurrentModule = position.module;
    debug.CurrentProcedure = position.procedure;
  }

  std::string Print(const std::string& text) {
    ValueDescriptor value;
    if (!EvaluateExpression(context, text, value) || !value.valid) return "Invalid";
    return FormatValue(value, 0);
  }
};

TEST_F(Stopwatch, InitialisedVariablesAtMainAndAWrite) {
  RunToMain();
  EXPECT_EQ(debug.ModuleTable[size_t(debug.CurrentModule)].name.substr(0, 4), "MAIN");
  EXPECT_EQ(Print("Sec"), "58  ':'");
  EXPECT_EQ(Print("Min"), "59  ';'");
  EXPECT_EQ(Print("Hour"), "23  '\\x17'");
  EXPECT_EQ(Print("Hour*60+Min"), "1439");
  EXPECT_EQ(Print("PauseFlag"), "1");

  ValueDescriptor sec;
  ASSERT_TRUE(EvaluateExpression(context, "Sec", sec));
  ValueDescriptor literal;
  ASSERT_TRUE(ParseLiteral("5", literal));
  literal.address = sec.address;
  literal.memoryClass = sec.memoryClass;
  ASSERT_TRUE(WriteTypedValue(machine, sec.type, literal));
  EXPECT_EQ(Print("Sec"), "5  '\\x05'");
  EXPECT_EQ(machine.InternalMemory[0x0C], 0x05);
}

// Runs on from main for `seconds` of a 12 MHz chip (a million machine cycles each).
void RunSeconds(MachineState& machine, RunVariables& run, int seconds) {
  Simulator simulator(machine, run);
  const uint64_t end = machine.Peripherals.cycles + uint64_t(seconds) * 1'000'000;
  while (machine.Peripherals.cycles < end) simulator.ExecuteInstruction();
}

// Its timer-0 interrupt counts milliseconds: with the peripheral model on, a simulated second
// moves the seconds on, a second one rolls the clock over from 23:59:59; with the model off the
// clock stands still.
TEST_F(Stopwatch, TimerInterruptAdvancesTheClock) {
  RunToMain();
  machine.SimulatePeripherals = true;
  RunSeconds(machine, run, 1);
  EXPECT_EQ(Print("Sec"), "59  ';'");
  EXPECT_GT(machine.Peripherals.interrupts_taken, 990u);
  RunSeconds(machine, run, 1);
  EXPECT_EQ(Print("Hour*3600+Min*60+Sec"), "0");

  RunToMain();
  machine.SimulatePeripherals = false;
  RunSeconds(machine, run, 1);
  EXPECT_EQ(Print("Sec"), "58  ':'");
  EXPECT_EQ(machine.Peripherals.interrupts_taken, 0u);
}

TEST_F(Stopwatch, NothingBeforeDebuggingStarts) {
  EXPECT_EQ(Print("Sec"), "Invalid");
}

}  // namespace
}  // namespace tarx
