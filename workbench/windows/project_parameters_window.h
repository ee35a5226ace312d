// ProjectParametersWindow (CProlist, frame CProListFrm): a browser of the loaded
// debug information. A three-column tree list ("Parameter", "Type", "Address") of every module
// with its module-level symbols and its procedures with their locals. A symbol that is not CODE
// can be dragged (as plain text, its name) into the variable window. UM_RELOAD rebuilds the tree
// (after a load, a build and a release of the debug information).
#pragma once

#include <QPoint>
#include <QWidget>

class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarx {

class CMainFrame;

class ProjectParametersWindow : public QWidget {
 public:
  explicit ProjectParametersWindow(CMainFrame& frame);

  QTreeWidget* tree() const { return tree_; }
  void RebuildProjectTree();
  // The drag data of an entry (its name as text); null for entries that cannot be dragged
  // (modules, procedures, CODE symbols). The caller owns it.
  QMimeData* DragData(const QTreeWidgetItem* item) const;
  // Wide enough to show the three columns when the window first opens.
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartDrag();

  CMainFrame& frame_;
  QTreeWidget* tree_ = nullptr;
  bool drag_armed_ = false;
  QPoint press_point_;
};

}  // namespace tarx
