// A view that scrolls whole rows of text: the register, bit and stack windows paint their rows
// from the top row on and leave the scrolling to this base. The scroll bar counts rows, or (for
// the register window, whose row count follows its width) percent of them.
#pragma once

#include <QAbstractScrollArea>

namespace tarx {

class RowScrollArea : public QAbstractScrollArea {
 public:
  enum class BarScale { kRows, kPercent };

  int topRow() const { return top_row_; }
  int visibleRows() const { return visible_rows_; }
  // Scrolls so that `row` is the top row, kept within the rows there are.
  void SetTopRow(int row);

 protected:
  explicit RowScrollArea(BarScale scale);

  // How many rows the view has in all.
  virtual int TotalRows() const = 0;
  // Measures the viewport and calls SetVisibleRows; called on every resize.
  virtual void Layout() = 0;
  void SetVisibleRows(int rows) { visible_rows_ = rows; }

  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int, int) override {}

 private:
  void OnScrollAction(int action);

  BarScale scale_;
  int top_row_ = 0;
  int visible_rows_ = 1;
};

}  // namespace tarx
