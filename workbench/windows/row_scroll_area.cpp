/*
 * Keeps the top row and the visible row count, and owns the vertical scroll bar, for views whose
 * subclasses supply TotalRows and Layout. Every position change, whether from the bar, the wheel
 * or a subclass, goes through SetTopRow. SetTopRow clamps the row and rewrites the bar with its
 * signals blocked, so writing the bar never triggers another action.
 */
#include "workbench/windows/row_scroll_area.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace tarx {

RowScrollArea::RowScrollArea(BarScale scale) : scale_(scale) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnScrollAction(action); });
}

void RowScrollArea::SetTopRow(int row) {
  const int total = TotalRows();
  // The top row is clamped to at most total - visible and at least 0. With 16 rows and 20 visible,
  // the top row is 0.
  top_row_ = std::max(0, std::min(row, total - visible_rows_));
  QScrollBar* bar = verticalScrollBar();
  const QSignalBlocker blocker(bar);
  if (scale_ == BarScale::kRows) {
    bar->setPageStep(visible_rows_ + 1);
    bar->setRange(0, std::max(0, total - visible_rows_));
    bar->setValue(top_row_);
  } else {
    // In percent mode the bar runs from 0 to 100 - page. For example, 8 visible rows of 20 give a
    // page of 40 and a range of 0..60, and a top row of 5 sits at position 25.
    const int page = std::clamp(visible_rows_ * 100 / std::max(1, total), 1, 100);
    int position = top_row_ * 100 / std::max(1, total);
    if (top_row_ == 0) position = 0;
    // Both ends are pinned so the thumb reaches them despite integer rounding.
    if (top_row_ + visible_rows_ >= total) position = 100;
    bar->setPageStep(page);
    bar->setSingleStep(1);
    bar->setRange(0, 100 - page);
    bar->setValue(std::min(position, 100 - page));
  }
  viewport()->update();
}

void RowScrollArea::OnScrollAction(int action) {
  QScrollBar* bar = verticalScrollBar();
  int top = top_row_;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: ++top; break;
    case QAbstractSlider::SliderSingleStepSub: --top; break;
    case QAbstractSlider::SliderPageStepAdd: top += visible_rows_; break;
    case QAbstractSlider::SliderPageStepSub: top -= visible_rows_; break;
    case QAbstractSlider::SliderToMinimum: top = 0; break;
    // TotalRows is past the last valid top row; SetTopRow clamps it.
    case QAbstractSlider::SliderToMaximum: top = TotalRows(); break;
    case QAbstractSlider::SliderMove:
      top = scale_ == BarScale::kRows ? bar->sliderPosition()
                                      : bar->sliderPosition() * TotalRows() / 100;
      break;
    default: return;
  }
  SetTopRow(top);
  // The thumb snaps to the value SetTopRow wrote, so a drag shows whole rows.
  bar->setSliderPosition(bar->value());
}

void RowScrollArea::wheelEvent(QWheelEvent* event) {
  // A wheel notch is 120 units; smaller deltas are ignored.
  const int notches = event->angleDelta().y() / 120;
  if (notches != 0) SetTopRow(top_row_ - notches * QApplication::wheelScrollLines());
  event->accept();
}

void RowScrollArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Layout runs after the base resize, so it measures the new viewport size.
  Layout();
}

}  // namespace tarx
