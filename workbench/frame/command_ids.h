// Command numbers of the workbench's menus, toolbars and accelerators.
#pragma once

namespace tarx::cmd {

// File
inline constexpr int kNewFile = 57600, kOpenFile = 57601, kSaveFile = 57603, kSaveFileAs = 57604,
                     kLoadAs = 32782, kSaveAs = 32783, kExit = 57665;
// Edit (handled by the active source editor)
inline constexpr int kUndo = 57643, kRedo = 57644, kCut = 57635, kCopy = 57634, kPaste = 57637,
                     kSelectAll = 57642, kFind = 57636, kFindNext = 57640, kFindPrevious = 37126,
                     kReplace = 57641;
// Project
inline constexpr int kProjectNew = 32792, kProjectOpen = 32793, kProjectEdit = 32794,
                     kProjectClose = 32795, kBuild = 32771, kDownloadCode = 32819;
// Run
inline constexpr int kGo = 32772, kTraceInto = 32784, kStepOver = 32773, kRunToCursor = 32775,
                     kGoOverReturn = 32821, kRun = 32785, kTraceContinually = 32786,
                     kStepContinually = 32787, kSetNewPc = 32781, kHalt = 32788, kStop = 32774,
                     kToggleBreakpoint = 32776, kRemoveAllBreakpoints = 32777;
// Run: the backward commands over the simulator's execution history, and its settings.
inline constexpr int kStepBack = 33101, kReverseTraceInto = 33102, kReverseStepOver = 33103,
                     kReverseGoOverReturn = 33104, kReverseGo = 33105, kRecordHistory = 33106,
                     kHistorySize = 33107;
// Run and Option: the simulator's peripheral model, its cycle counter and stopwatch.
inline constexpr int kSimulatePeripherals = 33109, kResetStopwatch = 33110,
                     kClockFrequency = 33111;
// Option
inline constexpr int kSelectCpu = 32827, kSetEmulator = 32791, kSetBreak = 32822,
                     kEnvironment = 32780, kRefreshXdata = 32790, kLoadTargetRom = 32829,
                     kWorkOnline = 32830;
// View
inline constexpr int kToolbar1 = 32832, kToolbar2 = 32833, kStatusBar = 59393,
                     kSourceAndDisassemble = 32814, kDisassemble = 32815, kOutput = 32778;
// Window
inline constexpr int kCascade = 32811, kTileHorizontally = 32812, kTileVertically = 32813,
                     kWindowCpu = 32800, kWindowBit = 32802, kWindowStack = 32828,
                     kWindowPeripheral = 32801, kWindowVariable = 32803, kWindowInternalRam = 32809,
                     kWindowProjectParameters = 32835, kWindowCallStack = 33108;
// Help
inline constexpr int kAbout = 57664;
// Accelerator-only commands of table 128.
inline constexpr int kNextPane = 57680, kPrevPane = 57681, kUnhandledCtrlZ = 32789;

// Status-bar pane of the editor's line and column.
inline constexpr int kLineColumnPane = 37903;

}  // namespace tarx::cmd
