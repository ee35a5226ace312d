// CWorkbenchApp: the application object. It makes the process-wide instances (machine state,
// run variables, breakpoint map, program image, debug tables, settings, project, restore list),
// runs the start sequence in its fixed order, owns the main frame, and runs the exit sequence.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialoglib/cpu_table.h"
#include "image/code_image.h"
#include "image/debug_info.h"
#include "project/program_directory.h"
#include "project/project_state.h"
#include "project/settings.h"
#include "project/window_restore_list.h"
#include "target/core/breakpoint_map.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"
#include "target/core/run_variables.h"
#include "target/pod/port_link_select.h"
#include "workbench/frame/app_profile.h"

namespace tarx {

class CMainFrame;
class DialogLibrary;
class FileDialogs;
class WorkbenchRunWiring;
class PodStation;
class QueuedSerialLink;

// The dialog library's exports the workbench binds; the start fails when one is missing.
inline constexpr std::array<int32_t, 11> kWorkbenchOrdinals = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

struct WorkbenchOptions {
  // Where ice.ini and the build files live; empty: the running program's ProgramDirectory.
  QString program_directory;
  // The profile INI file; empty: the one named after the program in the user's config folder.
  QString profile_path;
  // The dialog library; empty: found beside the executable (or in the build tree).
  QString dialog_library;
  // Messages and questions; null: message boxes.
  Reporter* reporter = nullptr;
  // File dialogs; null: the standard ones.
  FileDialogs* file_dialogs = nullptr;
  // The printer-port back end for the pod (automatic choice); false leaves the workbench on the
  // simulator without looking for a pod (tests).
  bool open_port_link = true;
  // The back end to open: the automatic choice, or one named (tests use the software pod).
  PortChoice port = PortChoice::kAuto;
};

class CWorkbenchApp {
 public:
  explicit CWorkbenchApp(WorkbenchOptions options = {});
  ~CWorkbenchApp();

  // The start sequence; false when the start fails (the program then ends).
  bool InitInstance();
  // The exit sequence, after the main window is gone.
  int ExitInstance();

  // Steps in the order they ran (for the start/exit order and diagnostics).
  std::vector<std::string> start_log;
  std::vector<std::string> exit_log;

  // --- process-wide instances ---
  std::unique_ptr<ProgramDirectory> program_directory;
  Settings settings;
  WindowRestoreList windows;
  ProjectState project;
  CpuParams cpu_params;
  std::unique_ptr<MachineState> machine;
  // The simulated serial port's other end: the SERIAL tab of the bottom bar.
  std::unique_ptr<QueuedSerialLink> serial_link;
  std::unique_ptr<BreakpointMap> breakpoints;
  RunVariables run;
  ProgramImage image;
  DebugInfo debug;
  // Loaded once and kept until the process ends (its windows may outlive this object).
  DialogLibrary* library = nullptr;
  // The port link, pod protocol and pod run loop; null when no port link was opened.
  std::unique_ptr<PodStation> pod_station;

  Reporter& reporter() { return *reporter_; }
  FileDialogs& file_dialogs() { return *file_dialogs_; }
  AppProfile& profile() { return *profile_; }
  CMainFrame* main_frame() const { return main_frame_.get(); }
  WorkbenchRunWiring* run_wiring() const { return run_wiring_.get(); }
  std::string program_dir() const { return program_directory->path(); }

  // Run control's Stop and the other core commands, as the run-control component provides them
  // (unset while none is attached: Stop then has nothing to end).
  std::function<void()> stop_target;
  std::map<int, std::function<void()>> core_commands;
  // Listing generation and the pod download, as their components provide them.
  std::function<void()> generate_listings;
  std::function<bool()> download_code;
  std::function<void()> upload_target_rom;
  // Main-frame message handlers of the run cycle (UM_RUN, UM_RUN_END, UM_REFRESH).
  std::map<int, std::function<void(long long wparam)>> frame_messages;

  // The child frames record themselves here while closing (restore list and placements).
  void AddWindowToRestoreList(const std::string& key, const std::string& placement);
  void AddKindToRestoreList(int kind);

 private:
  WorkbenchOptions options_;
  std::unique_ptr<Reporter> own_reporter_;
  std::unique_ptr<FileDialogs> own_file_dialogs_;
  Reporter* reporter_ = nullptr;
  FileDialogs* file_dialogs_ = nullptr;
  std::unique_ptr<AppProfile> profile_;
  std::unique_ptr<CMainFrame> main_frame_;
  std::unique_ptr<WorkbenchRunWiring> run_wiring_;
};

}  // namespace tarx
