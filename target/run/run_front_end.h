// What run control needs from the front end that drives it (the workbench's main frame and
// views, or the terminal debugger): a way to post its two messages, and the editor-view facts
// and actions of the stop-and-refresh cycle. Both front ends drive the same RunControl.
#pragma once

#include <string>

namespace tarx {

// The custom messages of the run cycle (the main frame's message numbers).
enum RunMessage : int {
  UM_REFRESH = 0x465,
  UM_UPDATE_STATE = 0x468,
  UM_RUN = 0x469,
  UM_RUN_END = 0x46A,
};

// Posting to the main frame. PostRunEnd is called from the run worker; both must be safe to call
// from any thread and must only queue: the handlers run later on the interface thread.
class RunMessages {
 public:
  virtual ~RunMessages() = default;
  // UM_RUN, delivered no earlier than delay_ms from now (the pause of a repeating command).
  virtual void PostRun(int delay_ms) = 0;
  virtual void PostRunEnd() = 0;
};

// The kind of editor view that is active when a command starts.
enum class ActiveViewKind { kNone, kSource, kDisassembly, kMixed };

// Editor-view facts and actions; called on the interface thread only.
class RunViews {
 public:
  virtual ~RunViews() = default;
  virtual ActiveViewKind ActiveView() const = 0;
  // The active view's document path (source views) and module number (-1 none, -2 disassembly
  // listing, -3 mixed listing, else a module index).
  virtual std::string ActiveDocumentPath() const = 0;
  virtual int ActiveViewModule() const = 0;
  // The caret line of the active view, 0-based; -1 when there is none.
  virtual int ActiveCaretLine() const = 0;
  // Some open source document has unsaved changes.
  virtual bool UnsavedSourceDocuments() const = 0;
  // Puts the source documents into (true) or out of (false) debugging mode.
  virtual void SetDebuggingMode(bool on) = 0;

  // UM_RUN to every source editor view with that view's line of TargetPC (none after Stop).
  virtual void ShowPcLines(bool stopped) = 0;
  // Activates an open view of the module or opens its source file; false when it cannot be
  // opened.
  virtual bool ShowModuleSource(int module) = 0;
  // Activates or opens the mixed (true) or disassembly (false) listing.
  virtual void ShowListing(bool mixed) = 0;
  // UM_UPDATE_STATE to all descendant windows.
  virtual void UpdateState() = 0;
  // UM_UPDATE_STATE with 1 to every view of the variable window (after Stop).
  virtual void ResetVariableViews() = 0;
};

}  // namespace tarx
