#include "workbench/windows/stack_window.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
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
    : frame_(frame), font_(StateWindowFont(QFont::Normal)), metrics_(CellMetricsOf(font_)) {
  setObjectName(QStringLiteral("CStack"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnScrollAction(action); });
  Refresh();
  Layout();
}

QSize StackWindow::sizeHint() const {
  return QSize(24 * metrics_.character_width + verticalScrollBar()->sizeHint().width(),
               (kDepths + 2) * metrics_.line_height);
}

void StackWindow::Refresh() {
  const MachineState& machine = *frame_.app().machine;
  sp_ = machine.InternalMemory[sfr::SP];
  for (int d = 0; d < kDepths; ++d) {
    below_[size_t(d)] = machine.ReadInternal((sp_ - d) & 0xFF, true);
    above_[size_t(d)] = machine.ReadInternal((sp_ + d + 1) & 0xFF, true);
  }
  viewport()->update();
}

void StackWindow::Layout() {
  const int rows = viewport()->height() / metrics_.line_height;
  visible_rows_ = std::max(1, rows > 1 ? rows - 1 : rows);
  SetTopRow(top_row_);
}

void StackWindow::SetTopRow(int row) {
  top_row_ = std::max(0, std::min(row, kDepths - visible_rows_));
  QScrollBar* bar = verticalScrollBar();
  const QSignalBlocker blocker(bar);
  bar->setPageStep(visible_rows_ + 1);
  bar->setRange(0, std::max(0, kDepths - visible_rows_));
  bar->setValue(top_row_);
  viewport()->update();
}

void StackWindow::OnScrollAction(int action) {
  QScrollBar* bar = verticalScrollBar();
  int top = top_row_;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: ++top; break;
    case QAbstractSlider::SliderSingleStepSub: --top; break;
    case QAbstractSlider::SliderPageStepAdd: top += visible_rows_; break;
    case QAbstractSlider::SliderPageStepSub: top -= visible_rows_; break;
    case QAbstractSlider::SliderToMinimum: top = 0; break;
    case QAbstractSlider::SliderToMaximum: top = kDepths; break;
    case QAbstractSlider::SliderMove: top = bar->sliderPosition(); break;
    default: return;
  }
  SetTopRow(top);
  bar->setSliderPosition(bar->value());
}

void StackWindow::wheelEvent(QWheelEvent* event) {
  const int notches = event->angleDelta().y() / 120;
  if (notches != 0) SetTopRow(top_row_ - notches * QApplication::wheelScrollLines());
  event->accept();
}

void StackWindow::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Layout();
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
  for (int x : {6 * cw, 12 * cw, 18 * cw}) painter.drawLine(x, lh, x, bottom);
  for (int d = top_row_; d < kDepths && d < top_row_ + visible_rows_ + 1; ++d) {
    const int k = d - top_row_ + 1;
    const int y = k * lh + 4 + ascent;
    painter.setPen(line);
    painter.drawLine(0, k * lh, width, k * lh);
    painter.setPen(kDepthColour);
    painter.drawText(2 * cw, y, d == 0 ? QStringLiteral(" 0") : QStringLiteral("-%1").arg(d));
    painter.drawText(14 * cw, y, QStringLiteral("+%1").arg(d + 1));
    painter.setPen(kValueColour);
    painter.drawText(8 * cw, y, Hex2(below_[size_t(d)]));
    painter.drawText(20 * cw, y, Hex2(above_[size_t(d)]));
  }
}

bool StackWindow::event(QEvent* event) {
  if (HandleStateMessage(*this, event, [this](long long) { Refresh(); })) return true;
  return QAbstractScrollArea::event(event);
}

}  // namespace tarx
