// Unloading a program (ReleaseDebugInfo) removes the breakpoints as the remove-all settings say.
#include <gtest/gtest.h>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "tools/cli/cli_run_views.h"

namespace tarx::test {
namespace {

TEST(BreakpointsOnUnload, ReleaseDebugInfoRemovesThemByTheTwoSettings) {
  for (const bool remove_xdata : {false, true}) {
    BreakpointMap map;
    RunVariables run;
    RecordingReporter reporter;
    Breakpoints breakpoints(map, run, reporter);
    EmulatorSettings emulator;  // defaults: program breakpoints go, XDATA breakpoints stay
    emulator.removeAllXdata = remove_xdata;
    DebugInfo debug;
    ProgramImage image;
    image.CodeSize = 0x100;
    cli::CliRunWiring wiring(debug, breakpoints, emulator, run);
    breakpoints.SetProgramBreak(0x0040, true);
    breakpoints.ToggleXdataBreak(0x0040);
    breakpoints.ToggleXdataBreak(0x8000);
    ReleaseDebugInfo(debug, image);
    EXPECT_EQ(image.CodeSize, 0);
    EXPECT_FALSE(map.ProgramBreakAt(0x0040));
    EXPECT_EQ(map.XdataBreakAt(0x0040), !remove_xdata);
    EXPECT_EQ(map.XdataBreakAt(0x8000), !remove_xdata);
    EXPECT_TRUE(reporter.messages.empty());
  }
}

}  // namespace
}  // namespace tarx::test
