// Run control inside the workbench: the main frame delivers UM_RUN, UM_RUN_END and UM_REFRESH to
// it, it asks the views through RunViews, and the Run menu's commands, Stop and the breakpoint
// commands reach it through the application's command hooks. Listings are regenerated through
// the same wiring after every load.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "image/debug_queries_adapter.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "target/run/run_front_end.h"

namespace tarx {

class CMainFrame;
class CWorkbenchApp;
class SourceView;

class WorkbenchRunWiring : public RunMessages, public RunViews {
 public:
  WorkbenchRunWiring(CWorkbenchApp& app, CMainFrame& frame);
  ~WorkbenchRunWiring() override;

  RunControl& control() { return *control_; }
  Breakpoints& breakpoints() { return breakpoints_; }

  // --- RunMessages (any thread: they only queue) ---
  void PostRun(int delay_ms) override;
  void PostRunEnd() override;

  // --- RunViews (interface thread) ---
  ActiveViewKind ActiveView() const override;
  std::string ActiveDocumentPath() const override;
  int ActiveViewModule() const override;
  int ActiveCaretLine() const override;
  bool UnsavedSourceDocuments() const override;
  void SetDebuggingMode(bool on) override;
  void ShowPcLines(bool stopped) override;
  bool ShowModuleSource(int module) override;
  void ShowListing(bool mixed) override;
  void UpdateState() override;  // the state windows and the cycles pane
  void ResetVariableViews() override;

 private:
  int ModuleOfPath(const std::string& path) const;
  // Posts a view its line of TargetPC (-1 when the target is not started).
  void SendPcLine(SourceView* view);
  QString ListingPath(bool mixed) const;
  // View menu: activates the listing window or opens it at the program counter's line.
  void OpenListingWindow(bool mixed);
  // Reloads the open listing windows after the files were written again.
  void ReloadListingWindows();
  void SetNewPc();
  std::vector<SourceView*> SourceViews() const;
  void InstallHooks();
  void InstallPodCommands();
  // The backward commands and the execution history's settings (kept in the profile).
  void InstallReverseCommands();
  void AskHistorySize();
  // Simulate Peripherals, the stopwatch and the clock frequency (kept in the profile).
  void InstallPeripheralCommands();
  void AskClockFrequency();

  CWorkbenchApp& app_;
  CMainFrame& frame_;
  DebugInfoQueries queries_;
  Breakpoints breakpoints_;
  std::unique_ptr<RunControl> control_;
};

}  // namespace tarx
