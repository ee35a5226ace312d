// The stack window (CStack in the CStackFrm frame, titled "Stack"): the stack pointer, the 16
// bytes at and below it and the 16 above it, read by the indirect-address rule (upper RAM above
// 7F, never the SFRs). Read-only.
#pragma once

#include <QFont>
#include <array>
#include <cstdint>

#include "workbench/windows/row_scroll_area.h"
#include "workbench/windows/state_view.h"

namespace tarx {

class CMainFrame;

class StackWindow : public RowScrollArea {
 public:
  static constexpr int kDepths = 16;

  explicit StackWindow(CMainFrame& frame);

  // The stack byte at depth d below (and at) SP, and the one d + 1 above it, as last read.
  int sp() const { return sp_; }
  uint8_t below(int depth) const { return below_[size_t(depth)]; }
  uint8_t above(int depth) const { return above_[size_t(depth)]; }
  const CellMetrics& metrics() const { return metrics_; }

  // UM_UPDATE_STATE: read SP and the stack bytes again and repaint.
  void Refresh();

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int TotalRows() const override { return kDepths; }
  void Layout() override;

  CMainFrame& frame_;
  QFont font_;
  CellMetrics metrics_;
  int sp_ = 0;
  std::array<uint8_t, kDepths> below_{};
  std::array<uint8_t, kDepths> above_{};
};

}  // namespace tarx
