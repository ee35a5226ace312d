/*
 * Connects run control to the workbench's windows and command tables. The constructor builds a
 * RunControl over the machine, the run state, the breakpoint map and the debug queries, passing
 * this object as both of its host references, and attaches the pod when a pod station exists.
 * InstallHooks then fills the application's callback slots: command entries keyed by command id,
 * message entries keyed by UM_ code, the listing generator and the breakpoint-release hook.
 * CMainFrame reaches these through OnCoreCommand and OnUserMessage. The methods below report the
 * active view and caret to run control and push PC lines to source views as posted UM_RUN
 * messages. The destructor stops the run and empties those slots, so no hook outlives this object.
 */
#include "workbench/frame/run_wiring.h"

#include <QApplication>
#include <QInputDialog>
#include <QStatusBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QTimer>
#include <cstdio>

#include "image/disassembly_listing.h"
#include "project/path_names.h"
#include "target/pod/pod_station.h"
#include "workbench/frame/breakpoint_marks.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/code_download.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/cycles_pane.h"
#include "workbench/frame/document_templates.h"
#include "workbench/frame/main_frame.h"
#include "workbench/dialogs/modify_register_dialog.h"
#include "workbench/editor/source_view.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

// queries_ and breakpoints_ are members built before the body runs, so both exist when control_ is
// created here with a reference to queries_.
WorkbenchRunWiring::WorkbenchRunWiring(CWorkbenchApp& app, CMainFrame& frame)
    : app_(app), frame_(frame), queries_(app.debug),
      breakpoints_(*app.breakpoints, app.run, app.reporter()) {
  control_ = std::make_unique<RunControl>(*app.machine, app.run, *app.breakpoints, queries_, *this,
                                          *this, app.reporter());
  // Without a pod station, run control gets no pod and download_code and upload_target_rom stay
  // unset, so CMainFrame::DownloadCode returns false.
  if (app.pod_station) {
    PodProtocol& pod = app.pod_station->protocol();
    control_->set_pod(&pod);
    control_->set_pod_body(&app.pod_station->run_loop());
    breakpoints_.set_pod(&pod);
    app.download_code = [&app, &frame] { return DownloadCodeWithProgress(app, frame); };
    app.upload_target_rom = [&app, &pod] { pod.UploadTargetRom(app.image.TargetRomLast); };
  }
  // Hooks go in last because they capture a reference to the RunControl that control_ owns.
  InstallHooks();
}

// The run is stopped before any hook is cleared. Both clear() calls empty the whole tables, not
// only the entries installed here.
WorkbenchRunWiring::~WorkbenchRunWiring() {
  control_->Stop();
  app_.stop_target = nullptr;
  app_.core_commands.clear();
  app_.frame_messages.clear();
  app_.generate_listings = nullptr;
  app_.debug.on_release_breakpoints = nullptr;
  app_.download_code = nullptr;
  app_.upload_target_rom = nullptr;
}

void WorkbenchRunWiring::InstallHooks() {
  RunControl& control = *control_;
  app_.stop_target = [&control] { control.Stop(); };
  const std::pair<int, RunCommand> runs[] = {
      {cmd::kGo, RunCommand::kGo},
      {cmd::kRun, RunCommand::kRun},
      {cmd::kTraceInto, RunCommand::kTraceInto},
      {cmd::kTraceContinually, RunCommand::kTraceIntoContinually},
      {cmd::kStepOver, RunCommand::kStepOver},
      {cmd::kStepContinually, RunCommand::kStepOverContinually},
      {cmd::kRunToCursor, RunCommand::kRunToCursor},
      {cmd::kGoOverReturn, RunCommand::kGoOverReturn}};
  // The init-capture copies the structured binding into the lambda, since a structured binding
  // cannot be captured directly in C++17.
  for (const auto& [id, command] : runs)
    app_.core_commands[id] = [&control, command = command] { control.Command(command); };
  app_.core_commands[cmd::kHalt] = [&control] { control.Halt(); };
  app_.core_commands[cmd::kStop] = [&control] { control.Stop(); };
  app_.core_commands[cmd::kRemoveAllBreakpoints] = [this] {
    RemoveAllBreakpoints(app_, frame_, breakpoints_);
  };
  InstallPodCommands();
  InstallReverseCommands();
  InstallPeripheralCommands();
  app_.core_commands[cmd::kSourceAndDisassemble] = [this] { OpenListingWindow(true); };
  app_.core_commands[cmd::kDisassemble] = [this] { OpenListingWindow(false); };
  app_.core_commands[cmd::kToggleBreakpoint] = [this] {
    if (SourceView* view = frame_.ActiveSourceView()) view->ToggleBreakpointAtCaret();
  };
  app_.core_commands[cmd::kSetNewPc] = [this] { SetNewPc(); };
  // These run from CMainFrame::OnUserMessage's frame_messages lookup; the wparam is ignored by all
  // three.
  app_.frame_messages[UM_RUN] = [&control](long long) { control.OnRun(); };
  app_.frame_messages[UM_RUN_END] = [this, &control](long long) {
    control.OnRunEnd();
    // When a reverse run stopped at the start of the history, the status bar shows that text for
    // 5000 ms (five seconds).
    if (control.reverse_hit_start() && frame_.statusBar())
      frame_.statusBar()->showMessage(QString::fromLatin1(kHistoryStartText), 5000);
  };
  app_.frame_messages[UM_REFRESH] = [&control](long long) { control.OnRefresh(); };
  // The disassembly listing, which takes the external-ROM flag, is written first, then the mixed
  // listing; only afterwards are open listing windows reloaded, so they read the new files.
  app_.generate_listings = [this] {
    const std::string dir = app_.program_dir();
    const bool ext_rom = app_.settings.emulator.extRomOnTarget != 0;
    WriteDisassemblyListing(*app_.machine, app_.image, ext_rom, app_.debug, dir,
                            app_.reporter());
    WriteMixedListing(*app_.machine, app_.image, app_.debug, dir, app_.reporter());
    ReloadListingWindows();
  };
  app_.debug.on_release_breakpoints = [this] {
    breakpoints_.RemoveOnUnload(app_.settings.emulator.removeAllProgram != 0,
                                app_.settings.emulator.removeAllXdata != 0);
  };
}

// Two hops: the queued call runs on the frame's event loop rather than inside the caller, and
// there the timer waits delay_ms before posting UM_RUN. With delay_ms 0 the post happens on the
// next event-loop pass.
void WorkbenchRunWiring::PostRun(int delay_ms) {
  CMainFrame* frame = &frame_;
  QMetaObject::invokeMethod(
      frame,
      [frame, delay_ms] {
        QTimer::singleShot(delay_ms, frame, [frame] { PostUserMessage(frame, UM_RUN); });
      },
      Qt::QueuedConnection);
}

void WorkbenchRunWiring::PostRunEnd() { PostUserMessage(&frame_, UM_RUN_END); }

// File names are compared without regard to case. The two listings map to pseudo modules -2
// (disassembly) and -3 (mixed); every other path goes to the debug information's module lookup,
// where callers treat -1 as no module.
int WorkbenchRunWiring::ModuleOfPath(const std::string& path) const {
  const std::string name = FileNameOf(path);
  if (EqualsIgnoringCase(name, kDisassemblyListingFile)) return -2;
  if (EqualsIgnoringCase(name, kMixedListingFile)) return -3;
  return ModuleOfSourceFile(app_.debug, path);
}

ActiveViewKind WorkbenchRunWiring::ActiveView() const {
  SourceView* view = frame_.ActiveSourceView();
  if (!view) return ActiveViewKind::kNone;
  // Any other result, including -1 for a file in no module, counts as a source view.
  switch (ModuleOfPath(view->FilePath().toLocal8Bit().toStdString())) {
    case -2: return ActiveViewKind::kDisassembly;
    case -3: return ActiveViewKind::kMixed;
    default: return ActiveViewKind::kSource;
  }
}

std::string WorkbenchRunWiring::ActiveDocumentPath() const {
  SourceView* view = frame_.ActiveSourceView();
  return view ? view->FilePath().toLocal8Bit().toStdString() : std::string();
}

// Returns -1 both when no source view is active and when the active file belongs to no module.
int WorkbenchRunWiring::ActiveViewModule() const {
  const std::string path = ActiveDocumentPath();
  return path.empty() ? -1 : ModuleOfPath(path);
}

int WorkbenchRunWiring::ActiveCaretLine() const {
  SourceView* view = frame_.ActiveSourceView();
  return view ? view->CaretLine() : -1;
}

// When stopped, every source view gets UM_RUN with -1, clearing its PC line. Otherwise each view
// gets the line of the current PC.
void WorkbenchRunWiring::ShowPcLines(bool stopped) {
  for (SourceView* view : SourceViews()) {
    if (stopped)  // after Stop no view has a PC line
      PostUserMessage(view->widget(), UM_RUN, -1);
    else
      SendPcLine(view);
  }
}

// State windows have no source view and are skipped; the order follows the MDI area's window list.
std::vector<SourceView*> WorkbenchRunWiring::SourceViews() const {
  std::vector<SourceView*> views;
  for (QMdiSubWindow* window : frame_.mdiArea()->subWindowList()) {
    auto* child = dynamic_cast<CChildFrame*>(window);
    if (SourceView* view = child ? child->sourceView() : nullptr) views.push_back(view);
  }
  return views;
}

bool WorkbenchRunWiring::UnsavedSourceDocuments() const {
  for (SourceView* view : SourceViews())
    if (view->HasUnsavedChanges()) return true;
  return false;
}

void WorkbenchRunWiring::SetDebuggingMode(bool on) {
  for (SourceView* view : SourceViews()) view->SetDebuggingMode(on);
}

// The line stays -1 when the target has not started or the file maps to no module. Listings map to
// -2 or -3, which pass the test, so they also get a line. The message is posted, so the view
// updates later from the event loop.
void WorkbenchRunWiring::SendPcLine(SourceView* view) {
  int line = -1;
  if (app_.run.TargetStarted.load()) {
    const int module = ModuleOfPath(view->FilePath().toLocal8Bit().toStdString());
    if (module != -1) line = LineOfAddress(app_.debug, app_.machine->TargetPC, module, false);
  }
  PostUserMessage(view->widget(), UM_RUN, line);
}

// Returns false when the module has no source path or the file cannot be found. Otherwise the file
// is opened or activated.
bool WorkbenchRunWiring::ShowModuleSource(int module) {
  const std::string path = queries_.ModuleSourcePath(module);
  if (path.empty()) return false;
  SourceView* view = frame_.OpenSourceFile(QString::fromLocal8Bit(path.c_str()));
  if (!view) return false;
  SendPcLine(view);  // a window opened just now has not had its line yet
  return true;
}

QString WorkbenchRunWiring::ListingPath(bool mixed) const {
  return QString::fromLocal8Bit(
      (app_.program_dir() + "/" + (mixed ? kMixedListingFile : kDisassemblyListingFile)).c_str());
}

// Opening through OpenSourceFile un-minimises an open window. The view is reloaded from disk
// before its PC line is sent.
void WorkbenchRunWiring::ShowListing(bool mixed) {
  if (SourceView* view = frame_.OpenSourceFile(ListingPath(mixed))) {
    SendUserMessage(view->widget(), UM_RELOAD);
    SendPcLine(view);
  }
}

// A listing window that is already open is only activated, with no reload and no new PC line.
void WorkbenchRunWiring::OpenListingWindow(bool mixed) {
  if (CChildFrame* open = frame_.FindSourceFrame(ListingPath(mixed)))
    frame_.mdiArea()->setActiveSubWindow(open);
  else
    ShowListing(mixed);
}

void WorkbenchRunWiring::ReloadListingWindows() {
  for (SourceView* view : SourceViews()) {
    const int module = ModuleOfPath(view->FilePath().toLocal8Bit().toStdString());
    if (module == -2 || module == -3) view->Reload();
  }
}

// The dialog opens only when RunState reads -1; in every other state the command does nothing.
void WorkbenchRunWiring::SetNewPc() {
  if (app_.run.RunState.load() != -1) return;
  char value[16];
  // The PC is masked to 16 bits, so the text is at most "0x" plus four digits and a terminator,
  // which fits the 16-byte buffer. Example: PC 0x1234 gives "0x1234".
  std::snprintf(value, sizeof value, "0x%04X", unsigned(app_.machine->TargetPC & 0xFFFF));
  ModifyRegisterDialog dialog(
      kRegisterSourcePc, QStringLiteral("PC"), QString::fromLatin1(value), *app_.machine,
      app_.reporter(),
      [this](int pc) {
        control_->SetNewPC(pc, app_.image.CodeSize);
        return true;  // run control has brought the windows up to date
      },
      &frame_);
  // State windows are refreshed only when the dialog was accepted with a changed value.
  if (dialog.exec() == QDialog::Accepted && dialog.changed())
    frame_.SendToDescendants(UM_UPDATE_STATE);
}

void WorkbenchRunWiring::UpdateState() {
  frame_.SendToDescendants(UM_UPDATE_STATE);
  if (CyclesPane* pane = frame_.cyclesPane()) pane->Refresh();
}

// The wparam of 1 goes only to the variable window; other windows are not told.
void WorkbenchRunWiring::ResetVariableViews() {
  if (CChildFrame* variables = frame_.FindWindowKind(kVariableWindow))
    SendUserMessage(variables->widget(), UM_UPDATE_STATE, 1);
}

// Work Online, Refresh XData and Download CODE: the pod commands of the main frame.
void WorkbenchRunWiring::InstallPodCommands() {
  // Work Online is installed even without a pod station. Then detection is skipped and the offline
  // message shows whenever OnlineMode is false. Code is downloaded only when online with code
  // loaded (CodeSize non-zero). Breakpoint marks are refreshed in every window whatever the
  // outcome.
  app_.core_commands[cmd::kWorkOnline] = [this] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without an open link no pod can answer: detection then leaves the simulator in charge.
    // The program, its debug information and the breakpoints stay; a pod that answers gets
    // the loaded code and the breakpoints at once.
    if (app_.pod_station) app_.pod_station->protocol().DetectEmulator();
    QApplication::restoreOverrideCursor();
    if (app_.pod_station && app_.run.OnlineMode.load() && app_.image.CodeSize != 0 &&
        !DownloadCodeWithProgress(app_, frame_))
      app_.reporter().Message(pod_text::kCantFindEmulator);
    frame_.SendToDescendants(UM_REFRESH, kRefreshBreakpointMarks);
    if (!app_.run.OnlineMode.load()) app_.reporter().Message(pod_text::kNoEmulatorConnected);
  };
  // Without a pod station, Refresh XData and Download CODE get no entry, so OnCoreCommand does
  // nothing for their ids.
  if (!app_.pod_station) return;
  PodProtocol& pod = app_.pod_station->protocol();
  app_.core_commands[cmd::kRefreshXdata] = [this, &pod] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pod.RefreshXData();
    QApplication::restoreOverrideCursor();
    frame_.SendToDescendants(UM_UPDATE_STATE);
  };
  app_.core_commands[cmd::kDownloadCode] = [this] {
    if (!DownloadCodeWithProgress(app_, frame_))
      app_.reporter().Message(pod_text::kCantFindEmulator);
  };
}

// The Run menu's backward commands and the Option menu's history settings. The settings live in
// the profile's "History" section: "Record" (1/0) and "Size" (megabytes).
void WorkbenchRunWiring::InstallReverseCommands() {
  RunControl& control = *control_;
  const std::pair<int, ReverseCommand> backs[] = {
      {cmd::kStepBack, ReverseCommand::kStepBack},
      {cmd::kReverseTraceInto, ReverseCommand::kTraceInto},
      {cmd::kReverseStepOver, ReverseCommand::kStepOver},
      {cmd::kReverseGoOverReturn, ReverseCommand::kGoOverReturn},
      {cmd::kReverseGo, ReverseCommand::kGo}};
  for (const auto& [id, command] : backs)
    app_.core_commands[id] = [&control, command = command] { control.Reverse(command); };
  AppProfile& profile = app_.profile();
  const QString record = profile.GetString(QStringLiteral("History"), QStringLiteral("Record"));
  // Any stored value other than "0" turns recording on.
  control.history().SetEnabled(record != QStringLiteral("0"));
  bool ok = false;
  const long long size =
      profile.GetString(QStringLiteral("History"), QStringLiteral("Size")).toLongLong(&ok);
  // The size is stored in megabytes and shifted into bytes: 64 gives 67108864. A value that does
  // not parse, or is zero or negative, leaves the capacity as it was.
  if (ok && size > 0) control.history().SetCapacity(size_t(size) << 20);
  app_.core_commands[cmd::kRecordHistory] = [this, &control] {
    const bool on = !control.history().enabled();
    control.history().SetEnabled(on);
    app_.profile().WriteString(QStringLiteral("History"), QStringLiteral("Record"),
                               on ? QStringLiteral("1") : QStringLiteral("0"));
  };
  app_.core_commands[cmd::kHistorySize] = [this] { AskHistorySize(); };
}

void WorkbenchRunWiring::AskHistorySize() {
  ExecutionHistory& history = control_->history();
  bool ok = false;
  // The dialog starts at the current capacity in megabytes and accepts values from the minimum
  // history size up to 65536, in steps of 16. Cancelling leaves the capacity unchanged.
  const int megabytes = QInputDialog::getInt(
      &frame_, QStringLiteral("Execution History"),
      QStringLiteral("Memory for the execution history (MB):"), int(history.capacity() >> 20),
      int(kMinimumHistoryBytes >> 20), 65536, 16, &ok);
  if (!ok) return;
  // Example: 256 MB becomes 268435456 bytes. The profile keeps megabytes, the unit
  // InstallReverseCommands reads back.
  history.SetCapacity(size_t(megabytes) << 20);
  app_.profile().WriteString(QStringLiteral("History"), QStringLiteral("Size"),
                             QString::number(megabytes));
}

}  // namespace tarx
