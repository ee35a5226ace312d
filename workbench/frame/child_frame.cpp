/*
 * Wraps one MDI child view in a frame that deletes itself once closed. While the frame is in
 * normal state, move and resize events record its geometry as the normal rectangle. Placement
 * reports that rectangle even while the frame is maximised or minimised. On the first show, a
 * state window with a profile key reads its saved placement back. On close, an editor is asked
 * first and listed for restoring with its 15-field placement; a state window writes its placement
 * and lists its kind.
 */
#include "workbench/frame/child_frame.h"

#include <QCloseEvent>

#include "workbench/frame/app_profile.h"
#include "workbench/frame/main_frame.h"
#include "workbench/editor/source_view.h"
#include "workbench/frame/toolbar_icons.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

CChildFrame::CChildFrame(CMainFrame& frame, const DocTemplateInfo& info, QWidget* view)
    : frame_(frame), info_(info) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QString::fromLatin1(info.frame_class));
  setWidget(view);
  setWindowIcon(ApplicationIcon());
  if (info.title[0] != '\0') setWindowTitle(QString::fromLatin1(info.title));
}

SourceView* CChildFrame::sourceView() const { return dynamic_cast<SourceView*>(widget()); }

void CChildFrame::TrackNormalRect() {
  // Skipping maximised, minimised or hidden states keeps the last normal geometry, so maximising
  // does not overwrite the rectangle that Placement reports.
  if (!isMaximized() && !isMinimized() && isVisible()) normal_rect_ = geometry();
}

void CChildFrame::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  TrackNormalRect();
}

void CChildFrame::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  TrackNormalRect();
}

EditorPlacementFields CChildFrame::Placement() const {
  EditorPlacementFields placement;
  WindowPlacementFields& p = placement.window;
  p.flags = isMaximized() ? kPlacementRestoreToMaximized : 0;
  p.showCommand = isMinimized() ? kShowMinimized : isMaximized() ? kShowMaximized : kShowNormal;
  p.minX = p.minY = p.maxX = p.maxY = -1;
  // An invalid rectangle means no normal geometry was ever tracked, so the current geometry stands
  // in.
  SetNormalRect(p, normal_rect_.isValid() ? normal_rect_ : geometry());
  if (SourceView* source = sourceView()) placement.view = source->PlacementExtras();
  return placement;
}

void CChildFrame::ApplyPlacement(const WindowPlacementFields& placement) {
  QRect rect = NormalRectOf(placement);
  // A rectangle with zero or negative size is ignored, but the show state below is still applied.
  if (rect.width() > 0 && rect.height() > 0) {
    setGeometry(rect);
    normal_rect_ = rect;
  }
  // The restore flag is checked alongside the show command, so a minimised placement that carries
  // the flag is shown maximised.
  if (placement.showCommand == kShowMaximized || (placement.flags & kPlacementRestoreToMaximized))
    showMaximized();
  else if (IsMinimizedShow(placement.showCommand))
    showMinimized();
}

void CChildFrame::showEvent(QShowEvent* event) {
  QMdiSubWindow::showEvent(event);
  // Only the first show restores, so later shows keep the user's current place.
  if (!first_show_) return;
  first_show_ = false;
  if (!info_.profile_key) return;  // the editor's view restores its own placement
  if (auto placement = frame_.app().profile().ReadPlacement(QString::fromLatin1(info_.profile_key)))
    ApplyPlacement(*placement);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  CWorkbenchApp& app = frame_.app();
  if (SourceView* source = sourceView()) {
    // A refusing view leaves the window open and records nothing.
    if (!source->QueryClose(true)) {
      event->ignore();
      return;
    }
    // An untitled editor has an empty path and is not added to the restore list.
    if (!source->FilePath().isEmpty())
      app.AddWindowToRestoreList(source->FilePath().toStdString(),
                                 FormatPlacement15(Placement()));
  } else if (info_.profile_key) {
    app.profile().WritePlacement(QString::fromLatin1(info_.profile_key), Placement().window);
    app.AddKindToRestoreList(info_.window_kind);
  }
  QMdiSubWindow::closeEvent(event);
  event->accept();
}

}  // namespace tarx
