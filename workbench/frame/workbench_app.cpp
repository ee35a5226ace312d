// The start and exit sequences of the workbench.
#include "workbench/frame/workbench_app.h"

#include <QApplication>
#include <map>
#include <new>

#include "dialoglib/library_loader.h"
#include "project/settings_store.h"
#include "target/pod/pod_station.h"
#include "target/run/queued_serial_link.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/dialog_library_exports.h"
#include "workbench/dialogs/file_dialogs.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/message_box_reporter.h"
#include "workbench/frame/run_wiring.h"

namespace tarx {

namespace {
constexpr const char* kInitFatalError = "Init Fatal Error!";
constexpr const char* kNotEnoughMemory = "Not enough memory";
constexpr const char* kNoEmulator = "No emulator connected.";
// The library stays loaded until the process ends, like a library the program is linked with:
// windows it made (the splash) may live on after the workbench object is gone.
DialogLibrary* LoadDialogLibrary(const std::string& path, std::string& error) {
  // Allocated once and never deleted, so no library is closed at exit. The map is keyed by path,
  // so a later call with the same path returns the library that is already open.
  static auto* loaded = new std::map<std::string, std::unique_ptr<DialogLibrary>>;
  auto it = loaded->find(path);
  if (it != loaded->end()) return it->second.get();
  std::unique_ptr<DialogLibrary> library = DialogLibrary::Open(path, kWorkbenchOrdinals, error);
  if (!library) return nullptr;
  // The unique_ptr has been moved into the map, so the pointer is read back from the stored entry
  // through the comma operator.
  return (*loaded)[path] = std::move(library), (*loaded)[path].get();
}

}  // namespace

// A reporter or file dialogs passed in are used without taking ownership; otherwise the app makes
// and owns defaults. Either way reporter_ and file_dialogs_ are set once construction ends.
CWorkbenchApp::CWorkbenchApp(WorkbenchOptions options) : options_(std::move(options)) {
  if (options_.reporter) {
    reporter_ = options_.reporter;
  } else {
    own_reporter_ = std::make_unique<MessageBoxReporter>();
    reporter_ = own_reporter_.get();
  }
  if (options_.file_dialogs) {
    file_dialogs_ = options_.file_dialogs;
  } else {
    own_file_dialogs_ = std::make_unique<StandardFileDialogs>();
    file_dialogs_ = own_file_dialogs_.get();
  }
}

CWorkbenchApp::~CWorkbenchApp() = default;

void CWorkbenchApp::AddWindowToRestoreList(const std::string& key, const std::string& placement) {
  windows.AddWindow(key, placement);
}

void CWorkbenchApp::AddKindToRestoreList(int kind) { windows.AddKind(static_cast<uint8_t>(kind)); }

bool CWorkbenchApp::InitInstance() {
  // The dialog library is bound first: without it (or one of the exports used) there is no start.
  std::string error;
  const std::string library_path =
      options_.dialog_library.isEmpty() ? FindDialogLibrary(ExecutableDirectory())
                                        : options_.dialog_library.toStdString();
  library = LoadDialogLibrary(library_path, error);
  if (!library) {
    reporter_->Message(error);
    return false;
  }

  // The splash export is optional: when it is missing, the start goes on.
  if (auto splash = library->Get<DllSplashWndFunction>(ordinal::DllSplashWnd)) splash();
  start_log.push_back("splash");

  program_directory = std::make_unique<ProgramDirectory>(
      options_.program_directory.isEmpty()
          ? ProgramDirectory::ForRunningProgram()
          : ProgramDirectory(options_.program_directory.toStdString()));
  start_log.push_back("ProgramDirectory");

  debug.CurrentModule = -1;
  debug.CurrentProcedure = -1;
  start_log.push_back("current module none");

  // LoadSettings fills settings, the restore list and the project. The next two lines copy two of
  // the loaded settings into the program image and the run variables.
  LoadSettings(program_directory->path(), settings, windows, project,
               program_directory->tool_directory());
  image.ClearCodeOnLoad = settings.ClearCodeOnLoad != 0;
  run.ContinualDelay = settings.ContinualDelay;
  start_log.push_back("load settings");

  // A zero result reports the fatal error but does not stop the start sequence.
  if (library->GetCPUPara()(&cpu_params, settings.emulator.cpuIndex) == 0)
    reporter_->Message(kInitFatalError);
  start_log.push_back("GetCPUPara");

  profile_ = options_.profile_path.isEmpty() ? std::make_unique<AppProfile>()
                                             : std::make_unique<AppProfile>(options_.profile_path);
  start_log.push_back("profile");

  // The eight templates are the static kDocTemplates table; their views register themselves.
  start_log.push_back("templates");

  // Uses nothrow new, so a failed allocation becomes a message and a false return rather than an
  // exception.
  machine.reset(new (std::nothrow) MachineState());
  breakpoints.reset(new (std::nothrow) BreakpointMap());
  if (!machine || !breakpoints) {
    reporter_->Message(kNotEnoughMemory);
    return false;
  }
  // XDATA starts filled with 0xFF, code and internal memory with zero, and every XDATA page-valid
  // entry is cleared.
  machine->XdataMemory.fill(0xFF);
  machine->CodeMemory.fill(0);
  machine->InternalMemory.fill(0);
  machine->XdataPageValid.fill(0);
  serial_link = std::make_unique<QueuedSerialLink>();
  // The machine state holds a raw pointer to the link, which the app owns.
  machine->serial = serial_link.get();
  breakpoints->Clear();
  start_log.push_back("allocate");

  run.TargetStarted.store(0);
  if (options_.open_port_link) {
    // PodContext refers to the machine, run variables, settings, CPU parameters, breakpoints and
    // reporter, so ExitInstance resets pod_station before it frees the machine and the
    // breakpoints.
    pod_station = std::make_unique<PodStation>(
        options_.port,
        PodContext{*machine, run, settings.emulator, cpu_params, *breakpoints, *reporter_},
        library->TestModalforC());
    pod_station->protocol().DetectEmulator();  // sets OnlineMode when a pod answers
  }
  start_log.push_back("detect emulator");

  main_frame_ = std::make_unique<CMainFrame>(*this);
  run_wiring_ = std::make_unique<WorkbenchRunWiring>(*this, *main_frame_);
  // The hook checks main_frame_ because it may be called while the frame does not exist.
  debug.on_modules_changed = [this] {
    if (!main_frame_) return;
    main_frame_->RebindEditors();
    main_frame_->RefreshProjectParameters();
  };
  start_log.push_back("main frame");

  // With an open project, the project is read from the copied path and the saved window list is
  // not reopened here. The stored path is left empty while ReadProject runs.
  if (project.IsOpen()) {
    const std::string path = project.path;
    project.path.clear();
    ProjectContext context = main_frame_->project_context();
    ReadProject(context, path);
    start_log.push_back("read project");
  } else {
    main_frame_->ReopenWindows(windows);
    start_log.push_back("reopen windows");
  }

  // The frame is shown only after the project or windows are in place.
  main_frame_->show();
  start_log.push_back("show");

  if (run.OnlineMode.load() == 0) reporter_->Message(kNoEmulator);
  start_log.push_back("emulator message");
  return true;
}

int CWorkbenchApp::ExitInstance() {
  // The run wiring was built with a reference to the main frame, so it goes first.
  run_wiring_.reset();
  main_frame_.reset();
  // The debug tables go before the buffers their release hooks may still touch.
  debug.on_modules_changed = nullptr;
  ReleaseDebugInfo(debug, image);
  exit_log.push_back("ReleaseDebugInfo");
  // The pod objects point into the machine state: the link closes before the buffers go.
  pod_station.reset();
  exit_log.push_back("close port link");
  machine.reset();
  breakpoints.reset();
  exit_log.push_back("free buffers");
  // Saved last, after the frame is gone, so the places that child frames recorded while closing
  // are in the list. This needs program_directory, so it must only run after InitInstance got past
  // that step.
  SaveSettings(program_directory->path(), settings, windows, project, *reporter_);
  exit_log.push_back("save settings");
  return 0;
}

}  // namespace tarx
