// What the main frame, the output window and the window list need from a source editor view,
// whichever editor implements it.
#pragma once

#include <QString>
#include <array>
#include <vector>

class QWidget;

namespace tarx {

class SourceView {
 public:
  virtual ~SourceView() = default;
  virtual QWidget* widget() = 0;
  // Full path of the file; empty for an untitled document.
  virtual QString FilePath() const = 0;
  // Selects the 1-based line and scrolls it into view (what UM_GOTO_LINE does).
  virtual void GotoLine(int line) = 0;
  // Edit and file commands routed to the active view.
  virtual bool CommandEnabled(int id) const = 0;
  virtual void RunCommand(int id) = 0;
  // The five view numbers of the 15-field placement (selection and top line).
  virtual std::array<int, 5> PlacementExtras() const = 0;
  virtual void ApplyPlacementExtras(const std::array<int, 5>& extras) = 0;
  // Saves when modified; false if the user cancelled or saving failed.
  virtual bool SaveIfModified() { return true; }
  // The caret's line, 0-based; -1 when there is none.
  virtual int CaretLine() const { return -1; }
  // The Environment dialog's tab size.
  virtual void SetTabSize(int columns) { (void)columns; }
  // Before the window closes: a modified document asks whether to save it (Yes saves, No drops
  // the changes, Cancel keeps the window when `can_cancel`). False: the window stays open.
  virtual bool QueryClose(bool can_cancel) {
    (void)can_cancel;
    return true;
  }
  // A source document (not a listing) with unsaved changes.
  virtual bool HasUnsavedChanges() const { return false; }
  // Read-only while the target is started (listings always are).
  virtual void SetDebuggingMode(bool on) { (void)on; }
  // Reads the file again (a listing was regenerated).
  virtual void Reload() {}
  // Insert/Remove Breakpoint on the caret line.
  virtual void ToggleBreakpointAtCaret() {}
  // The code addresses of the lines this view marks with a breakpoint, for the program loaded
  // now (listings mark nothing of their own: the map is their record).
  virtual std::vector<int> MarkedBreakpointAddresses() const { return {}; }
  // The marks of lines with code take the breakpoint map's state.
  virtual void FollowBreakpointMap() {}
  // Every program breakpoint was removed: every mark goes, also in a source edited since its
  // program was built, whose lines the map can no longer be matched with.
  virtual void ClearBreakpointMarks() {}
};

}  // namespace tarx
