// CallStackWindow (template class CCallStack in frame CCallStackFrm): the call stack of the
// stopped program, innermost first, as four columns ("Function", "Line", "Address", "Frame": the
// stack byte of the frame's return address). UM_UPDATE_STATE rebuilds it; a double click shows
// that frame's line in its source (or, without one, in the disassembly listing).
#pragma once

#include <QWidget>
#include <vector>

#include "image/call_stack.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace tarx {

class CMainFrame;

class CallStackWindow : public QWidget {
 public:
  explicit CallStackWindow(CMainFrame& frame);

  QTreeWidget* list() const { return list_; }
  const std::vector<CallFrame>& frames() const { return frames_; }
  void Rebuild();
  // Brings up the line of frame `index` (what a double click does); false when there is none.
  bool ShowFrame(int index);
  // Wide enough to show all four columns when the window first opens.
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;

 private:
  CMainFrame& frame_;
  QTreeWidget* list_ = nullptr;
  std::vector<CallFrame> frames_;
};

}  // namespace tarx
