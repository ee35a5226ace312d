// The workbench's command table: every menu command and accelerator with its text, keys,
// enabling rule, check rule and handler. Menus, toolbars and accelerators are built from it and
// its rules are evaluated before a menu opens and on the idle timer, the way update handlers are.
#pragma once

#include <span>
#include <string>

#include "workbench/frame/command_state.h"

namespace tarx {

class CMainFrame;

enum class EnableRule {
  kAlways,
  kTargetStartedClear,  // TargetStarted clear
  kIdle,                // RunState -1
  kActiveEditView,      // the active view is a source editor
  kEditViewIdle,        // RunState -1 and the active view is a source editor (or listing)
  kEditorKit,           // the active editor allows the command
  kRunReady,            // RunState -1 and something loaded or target ROM read
  kProjectOpen,
  kBuild,               // a project, or a buildable source in the active editor
  kDownloadCode,        // CodeSize, RunState -1 and OnlineMode
  kHalt,                // TargetStarted and RunState not -1
  kStop,                // TargetStarted
  kOnlineIdle,          // OnlineMode and RunState -1
  kLoadTargetRom,       // OnlineMode, extRomOnTarget and RunState -1
  kReverseReady,        // a backward command can be given
  kSimulatorIdle,       // RunState -1 and no pod in use
};

enum class CheckRule { kNone, kOnline, kStandardVisible, kDebugVisible, kStatusBarVisible,
                       kOutputVisible, kRecording, kPeripherals };

using CommandHandler = void (CMainFrame::*)(int id);

struct CommandRow {
  int id;
  const char* menu;     // menu title; nullptr for accelerator-only commands
  const char* text;     // menu text as it stands
  const char* keys;     // accelerators, ';'-separated (portable text); "" none
  EnableRule enable;
  CheckRule check;
  bool separator_after;
  CommandHandler handler;
  const char* prompt;   // status-bar prompt while the item is highlighted; nullptr none
};

// The table in menu order.
std::span<const CommandRow> CommandTable();
const CommandRow* FindCommand(int id);
// Menu titles in order.
std::span<const char* const> MenuTitles();

bool IsRunReady(const CommandState& s);
bool CommandEnabled(const CommandRow& row, const CommandState& s);
bool CommandChecked(const CommandRow& row, const CommandState& s);
// The menu text; only the Build command's text changes at run time.
std::string CommandText(const CommandRow& row, const CommandState& s);
std::string BuildCommandText(const CommandState& s);

}  // namespace tarx
