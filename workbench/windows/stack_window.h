// The stack window (CStack in the CStackFrm frame, titled "Stack"): the stack pointer, the 16
// bytes at and below it and the 16 above it, read by the indirect-address rule (upper RAM above
// 7F, never the SFRs). Read-only.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <array>
#include <cstdint>

#include "workbench/windows/state_view.h"

namespace tarx {

class CMainFrame;

class StackWindow : public QAbstractScrollArea {
 public:
  static constexpr int kDepths = 16;

  explicit StackWindow(CMainFrame& frame);

  // The stack byte at depth d below (and at) SP, and the one d + 1 above it, as last read.
  int sp() const { return sp_; }
  uint8_t below(int depth) const { return below_[size_t(depth)]; }
  uint8_t above(int depth) const { return above_[size_t(depth)]; }
  int topRow() const { return top_row_; }
  int visibleRows() const { return visible_rows_; }
  const CellMetrics& metrics() const { return metrics_; }
  void SetTopRow(int row);

  // UM_UPDATE_STATE: read SP and the stack bytes again and repaint.
  void Refresh();

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int, int) override {}

 private:
  void Layout();
  void OnScrollAction(int action);

  CMainFrame& frame_;
  QFont font_;
  CellMetrics metrics_;
  int sp_ = 0;
  std::array<uint8_t, kDepths> below_{};
  std::array<uint8_t, kDepths> above_{};
  int top_row_ = 0;
  int visible_rows_ = 1;
};

}  // namespace tarx
