// What the project commands ask of the workbench around them: stopping the target, closing and
// reopening child windows, the file tree and the workspace bar, releasing debug information.
// The workbench implements it; the terminal front end and tests use the defaults (no windows).
#pragma once

#include "project/window_restore_list.h"

namespace tarx {

class ProjectHost {
 public:
  virtual ~ProjectHost() = default;
  virtual void StopTarget() {}
  // Closes every child window; each records itself through `list.AddWindow`/`AddKind` as it
  // is destroyed (the closing-all flag is already set).
  virtual void CloseChildWindows(WindowRestoreList& list) { (void)list; }
  virtual void ReopenWindows(const WindowRestoreList& list) { (void)list; }
  virtual void RebuildFileTree() {}
  virtual void ShowWorkspaceBar(bool show) { (void)show; }
  virtual void ReleaseDebugInfo() {}
  // False for a front end without child windows: closing a project then keeps the window lists
  // read from the project file instead of recording an empty one.
  virtual bool HasChildWindows() const { return true; }
};

// Close all child windows (collect): empties the list, sets the closing-all flag, lets the host
// close every window, clears the flag.
void CollectChildWindows(ProjectHost& host, WindowRestoreList& list);

}  // namespace tarx
