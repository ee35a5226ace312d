// CChildFrame: the frame of every MDI child window (CEditFrm, CRegFrm, CBitFrm, CPerFrm, CVarFrm,
// CRamFrm, CStackFrm, CProListFrm, told apart by their template). A state window's frame puts
// itself back at its last place when first shown and records its place (and, while all windows
// are being closed, its WindowKind) when it closes; an editor frame leaves that to its view's
// 15-field placement.
#pragma once

#include <QMdiSubWindow>

#include "workbench/frame/document_templates.h"
#include "workbench/frame/window_placement.h"

namespace tarx {

class CMainFrame;
class SourceView;

class CChildFrame : public QMdiSubWindow {
 public:
  CChildFrame(CMainFrame& frame, const DocTemplateInfo& info, QWidget* view);

  const DocTemplateInfo& info() const { return info_; }
  QWidget* view() const { return widget(); }
  SourceView* sourceView() const;
  // The frame's placement within the MDI area (normal rectangle kept while maximised).
  EditorPlacementFields Placement() const;
  void ApplyPlacement(const WindowPlacementFields& placement);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void TrackNormalRect();

  CMainFrame& frame_;
  const DocTemplateInfo& info_;
  bool first_show_ = true;
  QRect normal_rect_;
};

}  // namespace tarx
