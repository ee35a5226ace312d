// The bit window (CBit in the CBitFrm frame, titled "Bit"): the bit-addressable space from bit
// address 00 to F7 as 31 rows of eight ones and zeros (the RAM bytes 20-2F, then the SFRs at
// multiples of 8), bits that changed at the last stop in red. A double click flips a bit while
// the target is stopped.
#pragma once

#include <QFont>
#include <array>
#include <cstdint>

#include "workbench/windows/row_scroll_area.h"
#include "workbench/windows/state_view.h"

namespace tarx {

class CMainFrame;

class BitWindow : public RowScrollArea {
 public:
  static constexpr int kRows = 31;

  explicit BitWindow(CMainFrame& frame);

  // The InternalMemory byte row `row` shows, and the name drawn beside it ("" for none).
  static int ByteOfRow(int row);
  static QString RowName(int row, int family);

  const CellMetrics& metrics() const { return metrics_; }
  uint8_t rememberedByte(int row) const { return remembered_[size_t(row)]; }
  uint8_t changedBits(int row) const { return changed_[size_t(row)]; }
  // Where bit `bit` (7..0) of a row is drawn, in viewport coordinates: the cell a double click
  // hits. Empty when the row is scrolled away.
  QRect bitCell(int row, int bit) const;

  // UM_UPDATE_STATE: re-read the bytes and mark the bits that changed.
  void Refresh();

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int FirstRowY() const { return 2 * (metrics_.line_height * 2 / 3); }
  int BitX(int column) const { return (column * 3 + 5) * metrics_.character_width; }
  int TotalRows() const override { return kRows; }
  void Layout() override;

  CMainFrame& frame_;
  QFont font_;
  CellMetrics metrics_;
  int family_;
  std::array<uint8_t, kRows> remembered_{};
  std::array<uint8_t, kRows> changed_{};
};

}  // namespace tarx
