// The CPU register window (CRegisterWnd in the CRegFrm frame, titled "CPU"): the registers of
// the register list as a grid of "label=value" cells in as many columns as the width allows,
// values that changed at the last stop in red and the others in blue. A double click on a value
// opens "Modify Register" while the target is stopped.
#pragma once

#include <QFont>
#include <cstdint>
#include <vector>

#include "workbench/windows/row_scroll_area.h"
#include "workbench/windows/state_view.h"

namespace tarx {

class CMainFrame;

class RegisterWindow : public RowScrollArea {
 public:
  explicit RegisterWindow(CMainFrame& frame);

  // Rows of the register list this window shows (set by the device family when it opens).
  int registerCount() const { return register_count_; }
  int columns() const { return columns_; }
  int totalRows() const { return total_rows_; }
  const CellMetrics& metrics() const { return metrics_; }
  // The value last read for a register and whether it changed at the last refresh.
  int rememberedValue(int index) const { return int(remembered_[size_t(index)] & 0xFFFF); }
  bool changedAtLastStop(int index) const { return remembered_[size_t(index)] & kChangedFlag; }
  // The text of a register's cell ("    PC=0000") and where it is drawn, in viewport
  // coordinates (empty when it is scrolled away).
  QString cellText(int index) const;
  QRect cellRect(int index) const;
  // The register whose value is under a viewport point, or -1.
  int registerAt(QPoint point) const;

  // UM_UPDATE_STATE: re-read every register and mark what changed.
  void Refresh();

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  static constexpr uint32_t kChangedFlag = 0x10000;
  static constexpr int kCellCharacters = 14;

  int TotalRows() const override { return total_rows_; }
  void Layout() override;

  CMainFrame& frame_;
  QFont font_;
  CellMetrics metrics_;
  int register_count_;
  std::vector<uint32_t> remembered_;
  int columns_ = 1;
  int total_rows_ = 1;
};

}  // namespace tarx
