/*
 * Builds the three memory views on MemoryView: a code view and an XDATA view for the bottom bar's
 * CODE and XDATA tabs, and an internal-RAM view registered as a state window. Each constructor
 * sizes its view as the device's last address in that space plus one. UM_UPDATE_STATE only
 * repaints, while a device change resizes the code and XDATA views in place but closes the RAM
 * view's frame.
 */
#include "workbench/windows/memory_windows.h"

#include <QScrollBar>
#include <QTimer>
#include <QtMath>
#include <algorithm>

#include "project/window_restore_list.h"
#include "workbench/frame/document_templates.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"
#include "workbench/windows/memory_row_text.h"

namespace tarx {

CodeView::CodeView(CMainFrame& frame, QWidget* parent)
    : MemoryView(frame, MemorySpace::kCode, frame.app().cpu_params.programLast + 1, parent) {
  setObjectName(QStringLiteral("CCode"));
}

void CodeView::OnUpdateState() { viewport()->update(); }

void CodeView::OnCpuChanged() {
  SetSize(app_.cpu_params.programLast + 1);
  if (parentWidget()) parentWidget()->update();
}

XdataView::XdataView(CMainFrame& frame, QWidget* parent)
    : MemoryView(frame, MemorySpace::kXdata, frame.app().cpu_params.xdataLast + 1, parent) {
  setObjectName(QStringLiteral("CXdata"));
}

void XdataView::OnUpdateState() { viewport()->update(); }

void XdataView::OnCpuChanged() {
  SetSize(app_.cpu_params.xdataLast + 1);
  if (parentWidget()) parentWidget()->update();
}

InternalRamView::InternalRamView(CMainFrame& frame, QWidget* parent)
    : MemoryView(frame, MemorySpace::kInternalRam, frame.app().cpu_params.internalRamLast + 1,
                 parent) {
  setObjectName(QStringLiteral("CRam"));
  setWindowTitle(QStringLiteral("Internal Ram"));
}

QSize InternalRamView::sizeHint() const {
  // Up to 16 rows plus one more row height: 256 bytes give (256 + 15) / 16 = 16 rows and 17
  // heights, 128 bytes give 8 rows and 9 heights; the width is the row text plus two characters.
  const int rows = std::min((size() + 15) / 16, 16);
  return QSize(qCeil(charWidth() * (kMemoryRowTextLength + 2)) +
                   verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
               (rows + 1) * charHeight() + 2 * frameWidth());
}

void InternalRamView::OnUpdateState() { viewport()->update(); }

void InternalRamView::OnCpuChanged() {
  // Closed, to be opened again with the new device's RAM size.
  if (QWidget* child_frame = parentWidget())
    QTimer::singleShot(0, child_frame, [child_frame] { child_frame->close(); });
}

namespace {

// The internal-RAM window (window kind 5), then the XDATA and CODE tabs in this order.
[[maybe_unused]] const bool kRegistered = [] {
  // Runs once at static initialization; each factory builds a new view for the frame it is given.
  RegisterStateView(kInternalRamWindow,
                    [](CMainFrame& frame) -> QWidget* { return new InternalRamView(frame); });
  RegisterBottomBarView(QStringLiteral("XDATA"),
                        [](CMainFrame& frame) -> QWidget* { return new XdataView(frame); });
  RegisterBottomBarView(QStringLiteral("CODE"),
                        [](CMainFrame& frame) -> QWidget* { return new CodeView(frame); });
  return true;
}();

}  // namespace

}  // namespace tarx
