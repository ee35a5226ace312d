/*
 * Shows the stack pointer and 16 bytes on each side of it. Refresh, called at construction and on
 * each UM_UPDATE_STATE, copies SP and the bytes into below_ and above_. paintEvent draws only from
 * those arrays: a header line with SP, then one row per depth, scrolled by RowScrollArea in whole
 * rows.
 */
#include "workbench/windows/stack_window.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "target/core/machine_state.h"
#include "project/window_restore_list.h"
#include "workbench/frame/document_templates.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

namespace {
const QColor kStackPointerColour(255, 0, 0);
const QColor kDepthColour(0, 128, 0);

QString Hex2(int value) {
  // Two upper-case hex digits, zero-padded: 7 becomes "07" and 171 becomes "AB".
  return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// The Window menu opens this window through its document template.
const bool kRegistered = (RegisterStateView(kStackWindow,
                                            [](CMainFrame& frame) -> QWidget* {
                                              return new StackWindow(frame);
                                            }),
                          true);

}  // namespace

StackWindow::StackWindow(CMainFrame& frame)
    : RowScrollArea(BarScale::kRows),
      frame_(frame), font_(StateWindowFont(QFont::Normal)), metrics_(CellMetricsOf(font_)) {
  setObjectName(QStringLiteral("CStack"));
  setFrameShape(QFrame::NoFrame);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // Reading the target here lets the window show the current stack as soon as it opens, without
  // waiting for a state message.
  Refresh();
  Layout();
}

QSize StackWindow::sizeHint() const {
  // The width is 24 characters plus the scroll bar; the height is the 16 depth rows plus the
  // header and one spare line.
  return QSize(24 * metrics_.character_width + verticalScrollBar()->sizeHint().width(),
               (kDepths + 2) * metrics_.line_height);
}

void StackWindow::Refresh() {
  const MachineState& machine = *frame_.app().machine;
  sp_ = machine.InternalMemory[sfr::SP];
  for (int d = 0; d < kDepths; ++d) {
    // Addresses wrap within 00..FF. For example, with SP 02, depth 3 reads FF, and with SP FE, the
    // above-byte at depth 1 is 00.
    below_[size_t(d)] = machine.ReadInternal((sp_ - d) & 0xFF, true);
    above_[size_t(d)] = machine.ReadInternal((sp_ + d + 1) & 0xFF, true);
  }
  viewport()->update();
}

void StackWindow::Layout() {
  const int rows = viewport()->height() / metrics_.line_height;
  // One line is kept for the SP header. A 10-line viewport shows 9 rows, and a one-line or empty
  // viewport still counts 1.
  SetVisibleRows(std::max(1, rows > 1 ? rows - 1 : rows));
  SetTopRow(topRow());
}

void StackWindow::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font_);
  const int cw = metrics_.character_width;
  const int lh = metrics_.line_height;
  const int ascent = metrics_.ascent;
  const int width = viewport()->width();
  const int bottom = viewport()->height();
  painter.setPen(kStackPointerColour);
  painter.drawText(5, 2 + ascent, QStringLiteral("SP = ") + Hex2(sp_));
  const QColor line = palette().color(QPalette::Text);
  painter.setPen(line);
  painter.drawLine(0, lh, width, lh);
  // Vertical rules at 6, 12 and 18 characters separate the depth label, the value below SP, the
  // label above SP and the value above SP.
  for (int x : {6 * cw, 12 * cw, 18 * cw}) painter.drawLine(x, lh, x, bottom);
  // The loop draws up to one partly visible extra row and never goes past kDepths.
  for (int d = topRow(); d < kDepths && d < topRow() + visibleRows() + 1; ++d) {
    const int k = d - topRow() + 1;
    const int y = k * lh + 4 + ascent;
    painter.setPen(line);
    painter.drawLine(0, k * lh, width, k * lh);
    painter.setPen(kDepthColour);
    // Depth 0 is written as " 0" so it lines up with "-1" and the other labels.
    painter.drawText(2 * cw, y, d == 0 ? QStringLiteral(" 0") : QStringLiteral("-%1").arg(d));
    painter.drawText(14 * cw, y, QStringLiteral("+%1").arg(d + 1));
    painter.setPen(kValueColour);
    // below_ fills the left value column and above_ the right one, labelled +1 to +16.
    painter.drawText(8 * cw, y, Hex2(below_[size_t(d)]));
    painter.drawText(20 * cw, y, Hex2(above_[size_t(d)]));
  }
}

bool StackWindow::event(QEvent* event) {
  if (HandleStateMessage(*this, event, [this](long long) { Refresh(); })) return true;
  return QAbstractScrollArea::event(event);
}

}  // namespace tarx
