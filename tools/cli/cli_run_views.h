// The terminal debugger's side of run control: it has no editor views, so the view facts are
// fixed (nothing active, nothing unsaved) and the view actions only count what was asked of them.
// Also wires the breakpoint removal that belongs to unloading a program.
#pragma once

#include <string>

#include "image/debug_info.h"
#include "target/pod/emulator_settings.h"
#include "project/settings.h"
#include "target/run/breakpoints.h"
#include "target/run/run_front_end.h"
#include "target/core/run_variables.h"

namespace tarx::cli {

class CliRunViews : public RunViews {
 public:
  ActiveViewKind ActiveView() const override { return ActiveViewKind::kNone; }
  std::string ActiveDocumentPath() const override { return {}; }
  int ActiveViewModule() const override { return -1; }
  int ActiveCaretLine() const override { return -1; }
  bool UnsavedSourceDocuments() const override { return false; }
  void SetDebuggingMode(bool on) override { debugging = on; }
  void ShowPcLines(bool) override {}
  bool ShowModuleSource(int) override { return true; }
  void ShowListing(bool) override {}
  void UpdateState() override { ++updates; }
  void ResetVariableViews() override {}

  bool debugging = false;
  long updates = 0;  // UM_UPDATE_STATE deliveries: one per stop
};

// Makes ReleaseDebugInfo remove the breakpoints as the two remove-all settings say, and gives
// the session the settings' pause between repetitions.
struct CliRunWiring {
  CliRunWiring(DebugInfo& debug, Breakpoints& breakpoints, const EmulatorSettings& emulator,
               RunVariables& run) {
    debug.on_release_breakpoints = [&breakpoints, &emulator] {
      breakpoints.RemoveOnUnload(emulator.removeAllProgram != 0, emulator.removeAllXdata != 0);
    };
    run.ContinualDelay = kDefaultContinualDelay;
  }
};

}  // namespace tarx::cli
