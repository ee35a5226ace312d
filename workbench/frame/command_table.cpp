// The command table and its rules.
#include "workbench/frame/command_table.h"

#include <array>

#include "project/build_runner.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/main_frame.h"

namespace tarx {
namespace {

using R = EnableRule;
using C = CheckRule;
using F = CMainFrame;

// Each row's menu field points at one of these titles. kRun keeps its surrounding spaces as part
// of the title.
constexpr const char* kFile = "&File";
constexpr const char* kEdit = "&Edit";
constexpr const char* kProject = "&Project";
constexpr const char* kRun = " &Run ";
constexpr const char* kOption = "&Option";
constexpr const char* kView = "&View";
constexpr const char* kWindow = "&Window";
constexpr const char* kHelp = "&Help";

// The menu bar order. Rows with a nullptr menu are in no menu.
constexpr std::array<const char*, 8> kMenuTitles = {kFile, kEdit, kProject, kRun, kOption, kView, kWindow,
                                                    kHelp};

// The rows are listed in menu order, grouped by menu. A row with separator_after set puts a
// separator under its item. Several rows share one handler, such as OnActiveViewCommand or
// OnCoreCommand; the handler receives the row's id and tells the commands apart by it. Rows with a
// nullptr menu go on the accelerator table only.
const CommandRow kTable[] = {
    // id, menu, text, keys, enabled, checked, separator after, handler, prompt
    {cmd::kNewFile, kFile, "&New File\tCtrl+N", "Ctrl+N", R::kTargetStartedClear, C::kNone, false,
     &F::OnNewFile, nullptr},
    {cmd::kOpenFile, kFile, "&Open File...\tCtrl+O", "Ctrl+O", R::kIdle, C::kNone, false,
     &F::OnOpenFile, nullptr},
    {cmd::kSaveFile, kFile, "&Save File\tCtrl+O", "Ctrl+S", R::kActiveEditView, C::kNone, false,
     &F::OnActiveViewCommand, nullptr},
    {cmd::kSaveFileAs, kFile, "Save File as...", "", R::kActiveEditView, C::kNone, true,
     &F::OnActiveViewCommand, nullptr},
    {cmd::kLoadAs, kFile, "Load As...", "", R::kTargetStartedClear, C::kNone, false, &F::OnLoadAs,
     "Load code into emulator's rom"},
    {cmd::kSaveAs, kFile, "Save As...", "", R::kRunReady, C::kNone, true, &F::OnSaveAs,
     "Save Code in emulator's rom"},
    {cmd::kExit, kFile, "E&xit", "", R::kAlways, C::kNone, false, &F::OnExit, nullptr},

    {cmd::kUndo, kEdit, "&Undo\tCtrl+Z", "Ctrl+Z", R::kEditorKit, C::kNone, false,
     &F::OnActiveViewCommand, nullptr},
    {cmd::kRedo, kEdit, "&Redo\tCtrl+Y", "Ctrl+Y", R::kEditorKit, C::kNone, true,
     &F::OnActiveViewCommand, nullptr},
    {cmd::kCut, kEdit, "Cu&t\tCtrl+X", "Ctrl+X;Shift+Del", R::kEditorKit, C::kNone, false,
     &F::OnActiveViewCommand, nullptr},
    {cmd::kCopy, kEdit, "&Copy\tCtrl+C", "Ctrl+C;Ctrl+Ins", R::kEditorKit, C::kNone, false,
     &F::OnActiveViewCommand, nullptr},
    {cmd::kPaste, kEdit, "&Paste\tCtrl+V", "Ctrl+V;Shift+Ins", R::kEditorKit, C::kNone, false,
     &F::OnActiveViewCommand, nullptr},
    {cmd::kSelectAll, kEdit, "Select A&ll\tCtrl+A", "Ctrl+A", R::kEditorKit, C::kNone, true,
     &F::OnActiveViewCommand, nullptr},
    {cmd::kFind, kEdit, "&Find...\tCtrl+F", "Ctrl+F", R::kEditorKit, C::kNone, false,
     &F::OnActiveViewCommand, nullptr},
    {cmd::kFindNext, kEdit, "Find &Next\tF3", "F3", R::kEditorKit, C::kNone, false,
     &F::OnActiveViewCommand, nullptr},
    {cmd::kFindPrevious, kEdit, "Find Previous\tShift+F3", "Shift+F3", R::kEditorKit, C::kNone,
     false, &F::OnActiveViewCommand, nullptr},
    {cmd::kReplace, kEdit, "R&eplace...\tCtrl+H", "Ctrl+H", R::kEditorKit, C::kNone, false,
     &F::OnActiveViewCommand, nullptr},

    {cmd::kProjectNew, kProject, "New", "", R::kAlways, C::kNone, false, &F::OnProjectNew,
     nullptr},
    {cmd::kProjectOpen, kProject, "Open", "", R::kAlways, C::kNone, false, &F::OnProjectOpen,
     nullptr},
    {cmd::kProjectEdit, kProject, "Edit", "", R::kProjectOpen, C::kNone, false, &F::OnProjectEdit,
     nullptr},
    {cmd::kProjectClose, kProject, "Close", "", R::kProjectOpen, C::kNone, true,
     &F::OnProjectClose, nullptr},
    {cmd::kBuild, kProject, "Build Project   Ctrl+F7", "Ctrl+F7", R::kBuild, C::kNone, true,
     &F::OnBuild, nullptr},
    {cmd::kDownloadCode, kProject, "Download CODE", "", R::kDownloadCode, C::kNone, false,
     &F::OnCoreCommand, nullptr},

    {cmd::kGo, kRun, "Go                      F5", "F5", R::kRunReady, C::kNone, false,
     &F::OnCoreCommand, nullptr},
    {cmd::kTraceInto, kRun, "Trace into              F7", "F7", R::kRunReady, C::kNone, false,
     &F::OnCoreCommand, nullptr},
    {cmd::kStepOver, kRun, "Step over               F8", "F8", R::kRunReady, C::kNone, false,
     &F::OnCoreCommand, nullptr},
    {cmd::kRunToCursor, kRun, "Run to Cursor     Ctlr+F10", "Ctrl+F10", R::kRunReady, C::kNone,
     false, &F::OnCoreCommand, nullptr},
    {cmd::kGoOverReturn, kRun, "Go over Return", "", R::kRunReady, C::kNone, true,
     &F::OnCoreCommand, nullptr},
    {cmd::kReverseGo, kRun, "Reverse Go              Shift+F5", "Shift+F5", R::kReverseReady,
     C::kNone, false, &F::OnCoreCommand, "Go back to the last breakpoint passed"},
    {cmd::kReverseTraceInto, kRun, "Reverse Trace into      Shift+F7", "Shift+F7",
     R::kReverseReady, C::kNone, false, &F::OnCoreCommand,
     "Go back to the start of the previous source line"},
    {cmd::kReverseStepOver, kRun, "Reverse Step over       Shift+F8", "Shift+F8",
     R::kReverseReady, C::kNone, false, &F::OnCoreCommand,
     "Go back to the previous line of this routine"},
    {cmd::kReverseGoOverReturn, kRun, "Reverse Go over Return  Shift+F11", "Shift+F11",
     R::kReverseReady, C::kNone, false, &F::OnCoreCommand,
     "Go back to the call of this routine"},
    {cmd::kStepBack, kRun, "Step Back          Ctrl+Shift+F7", "Ctrl+Shift+F7", R::kReverseReady,
     C::kNone, true, &F::OnCoreCommand, "Go back one instruction"},
    {cmd::kResetStopwatch, kRun, "Reset Stopwatch", "", R::kSimulatorIdle, C::kNone, true,
     &F::OnCoreCommand, "Count the stopwatch's cycles from now"},
    {cmd::kRun, kRun, "Run", "", R::kRunReady, C::kNone, false, &F::OnCoreCommand, nullptr},
    {cmd::kTraceContinually, kRun, "Trace into continually", "", R::kRunReady, C::kNone, false,
     &F::OnCoreCommand, nullptr},
    {cmd::kStepContinually, kRun, "Step over continually", "", R::kRunReady, C::kNone, false,
     &F::OnCoreCommand, nullptr},
    {cmd::kSetNewPc, kRun, "Set New PC", "", R::kRunReady, C::kNone, true, &F::OnCoreCommand,
     nullptr},
    {cmd::kHalt, kRun, "Halt", "", R::kHalt, C::kNone, false, &F::OnCoreCommand, nullptr},
    {cmd::kStop, kRun, "Stop", "", R::kStop, C::kNone, true, &F::OnCoreCommand, nullptr},
    {cmd::kToggleBreakpoint, kRun, "Insert/Remove Breakpoint", "", R::kEditViewIdle, C::kNone,
     false, &F::OnCoreCommand, nullptr},
    {cmd::kRemoveAllBreakpoints, kRun, "Remove All Breakpoints", "", R::kIdle, C::kNone, false,
     &F::OnCoreCommand, nullptr},

    {cmd::kSelectCpu, kOption, "Select CPU", "", R::kTargetStartedClear, C::kNone, false,
     &F::OnSelectCpu, nullptr},
    {cmd::kSetEmulator, kOption, "Set Emulator", "", R::kTargetStartedClear, C::kNone, false,
     &F::OnSetEmulator, nullptr},
    {cmd::kSetBreak, kOption, "Set Break", "", R::kIdle, C::kNone, false, &F::OnSetBreak,
     nullptr},
    {cmd::kEnvironment, kOption, "Environment", "", R::kAlways, C::kNone, true, &F::OnEnvironment,
     nullptr},
    {cmd::kRefreshXdata, kOption, "Refresh XData", "", R::kOnlineIdle, C::kNone, false,
     &F::OnCoreCommand, nullptr},
    {cmd::kLoadTargetRom, kOption, "Load Target Rom", "", R::kLoadTargetRom, C::kNone, true,
     &F::OnLoadTargetRom, nullptr},
    {cmd::kWorkOnline, kOption, "Work Online", "", R::kTargetStartedClear, C::kOnline, false,
     &F::OnCoreCommand, nullptr},
    {cmd::kRecordHistory, kOption, "Record Execution History", "", R::kIdle, C::kRecording, false,
     &F::OnCoreCommand, "Record what the simulator executes, to go back in it"},
    {cmd::kHistorySize, kOption, "Execution History Size...", "", R::kIdle, C::kNone, true,
     &F::OnCoreCommand, nullptr},
    {cmd::kSimulatePeripherals, kOption, "Simulate Peripherals", "", R::kSimulatorIdle,
     C::kPeripherals, false, &F::OnCoreCommand,
     "Run the timers, the serial port and the interrupts in the simulator"},
    {cmd::kClockFrequency, kOption, "Clock Frequency...", "", R::kAlways, C::kNone, false,
     &F::OnCoreCommand, "The oscillator frequency the cycle counter's times are shown at"},

    {cmd::kToolbar1, kView, "&Toolbar1", "", R::kAlways, C::kStandardVisible, false,
     &F::OnToolbar1, nullptr},
    {cmd::kToolbar2, kView, "&Toolbar2", "", R::kAlways, C::kDebugVisible, false, &F::OnToolbar2,
     nullptr},
    {cmd::kStatusBar, kView, "&Status Bar", "", R::kAlways, C::kStatusBarVisible, true,
     &F::OnStatusBar, nullptr},
    {cmd::kSourceAndDisassemble, kView, "Source and Disassemble", "", R::kRunReady, C::kNone,
     false, &F::OnCoreCommand, nullptr},
    {cmd::kDisassemble, kView, "Disassemble", "", R::kRunReady, C::kNone, true,
     &F::OnCoreCommand, nullptr},
    {cmd::kOutput, kView, "Output", "", R::kAlways, C::kOutputVisible, false, &F::OnOutput,
     nullptr},

    {cmd::kCascade, kWindow, "&Cascade", "", R::kAlways, C::kNone, false, &F::OnCascade,
     nullptr},
    {cmd::kTileHorizontally, kWindow, "Tile &Horizontally", "", R::kAlways, C::kNone, false,
     &F::OnTileHorizontally, nullptr},
    {cmd::kTileVertically, kWindow, "&Tile Vertically", "", R::kAlways, C::kNone, true,
     &F::OnTileVertically, nullptr},
    {cmd::kWindowCpu, kWindow, "CPU", "", R::kAlways, C::kNone, false, &F::OnWindowKind, nullptr},
    {cmd::kWindowBit, kWindow, "Bit", "", R::kAlways, C::kNone, false, &F::OnWindowKind, nullptr},
    {cmd::kWindowStack, kWindow, "Stack", "", R::kAlways, C::kNone, false, &F::OnWindowKind,
     nullptr},
    {cmd::kWindowPeripheral, kWindow, "Peripheral", "", R::kAlways, C::kNone, false,
     &F::OnWindowKind, nullptr},
    {cmd::kWindowVariable, kWindow, "Variable", "", R::kAlways, C::kNone, false, &F::OnWindowKind,
     "Open the Variable window"},
    {cmd::kWindowInternalRam, kWindow, "Internal Ram", "", R::kAlways, C::kNone, false,
     &F::OnWindowKind, nullptr},
    {cmd::kWindowProjectParameters, kWindow, "Project Parameters", "", R::kAlways, C::kNone,
     false, &F::OnWindowKind, "Display project parameters"},
    {cmd::kWindowCallStack, kWindow, "Call Stack", "", R::kAlways, C::kNone, false,
     &F::OnWindowKind, "Display the call stack"},

    {cmd::kAbout, kHelp, "&About docktarx...", "", R::kAlways, C::kNone, false, &F::OnAbout,
     nullptr},

    // Accelerator-only entries of the main table.
    {cmd::kNextPane, nullptr, "Next Pane", "F6", R::kAlways, C::kNone, false, &F::OnNextPane,
     nullptr},
    {cmd::kPrevPane, nullptr, "Previous Pane", "Shift+F6", R::kAlways, C::kNone, false,
     &F::OnPrevPane, nullptr},
};

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const CommandRow> CommandTable() { return kTable; }

// Linear search that returns the first row with this id, or nullptr when no row has it.
const CommandRow* FindCommand(int id) {
  for (const CommandRow& row : kTable)
    if (row.id == id) return &row;
  return nullptr;
}

std::span<const char* const> MenuTitles() { return kMenuTitles; }

// The target must be idle and have something to run: loaded code or a read target ROM. For
// example, RunState -1 with CodeSize 0, extRomOnTarget set and TargetRomLast 0 gives false; with
// TargetRomLast 0x7FFF it gives true.
bool IsRunReady(const CommandState& s) {
  return s.RunState == -1 && (s.CodeSize != 0 || (s.extRomOnTarget && s.TargetRomLast != 0));
}

// Evaluates the row's enabling rule against a snapshot; no window state is read here.
bool CommandEnabled(const CommandRow& row, const CommandState& s) {
  const bool idle = s.RunState == -1;
  switch (row.enable) {
    case R::kAlways: return true;
    case R::kTargetStartedClear: return !s.TargetStarted;
    case R::kIdle: return idle;
    case R::kActiveEditView: return s.active_is_edit_view;
    // A command of the editor view: with no editor active nothing would receive it.
    case R::kEditViewIdle: return idle && s.active_is_edit_view;
    // The editor lists the edit commands it allows by id, so Undo is enabled only when its own id
    // is in editor_enabled.
    case R::kEditorKit: return s.active_is_edit_view && s.editor_enabled.count(row.id) != 0;
    case R::kRunReady: return IsRunReady(s);
    case R::kProjectOpen: return s.project_open;
    case R::kBuild:
      // Without a project, only an active editor whose file kind is 0, 1 or 4 can be built. For
      // example, no project and an active editor of kind 2 gives false.
      return s.project_open ||
             (s.active_is_edit_view && (s.active_source_kind == 0 || s.active_source_kind == 1 ||
                                        s.active_source_kind == 4));
    case R::kDownloadCode: return s.CodeSize != 0 && idle && s.OnlineMode;
    // Halt needs a started target that is running; Stop needs only a started target, running or
    // not.
    case R::kHalt: return s.TargetStarted && !idle;
    case R::kStop: return s.TargetStarted;
    case R::kOnlineIdle: return s.OnlineMode && idle;
    case R::kLoadTargetRom: return s.OnlineMode && s.extRomOnTarget && idle;
    case R::kReverseReady: return s.reverse_ready && idle;
    // The simulator is in use when the pod is not, that is, when OnlineMode is clear.
    case R::kSimulatorIdle: return idle && !s.OnlineMode;
  }
  // Reached only for a value outside the enumerators, which then counts as disabled.
  return false;
}

// Maps the row's check rule to one flag of the snapshot. Rows with kNone are never checked.
bool CommandChecked(const CommandRow& row, const CommandState& s) {
  switch (row.check) {
    case C::kNone: return false;
    case C::kOnline: return s.OnlineMode;
    case C::kStandardVisible: return s.standard_visible;
    case C::kDebugVisible: return s.debug_visible;
    case C::kStatusBarVisible: return s.status_bar_visible;
    case C::kOutputVisible: return s.output_visible;
    case C::kRecording: return s.recording;
    case C::kPeripherals: return s.simulate_peripherals;
  }
  return false;
}

std::string BuildCommandText(const CommandState& s) {
  ProjectState project;
  // With no project open, the path stays as ProjectState's default, and BuildMenuText sees no
  // project.
  if (s.project_open) project.path = s.project_path;
  // The Build row is in kTable, so FindCommand cannot return nullptr here. Passing its enabled
  // state lets the text follow the same rule as the menu item.
  return BuildMenuText(project, s.active_source_path, CommandEnabled(*FindCommand(cmd::kBuild), s));
}

std::string CommandText(const CommandRow& row, const CommandState& s) {
  // Build is the one row whose text is computed; every other row returns its fixed table text.
  if (row.id == cmd::kBuild) return BuildCommandText(s);
  return row.text;
}

}  // namespace tarx
