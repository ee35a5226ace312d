/*
 * Draws the register list as a grid of "label=value" cells and keeps, in remembered_, one word per
 * register: the last value read in the low 16 bits and kChangedFlag above them. Layout derives the
 * column count from the viewport width, and RowScrollArea scrolls whole rows of that grid. Each
 * UM_UPDATE_STATE reaches Refresh through HandleStateMessage; Refresh re-reads every register,
 * sets or clears the flag, and repaints only the cells whose colour or value may differ.
 * paintEvent draws only from remembered_, so painting never reads the machine. A double click is
 * mapped to a register by registerAt and passed to EditRegister, but only while the target is
 * idle.
 */
#include "workbench/windows/register_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

#include "target/core/register_list.h"
#include "project/window_restore_list.h"
#include "workbench/frame/document_templates.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"
#include "workbench/windows/register_edit.h"

namespace tarx {

namespace {
constexpr int kLeftMargin = 2;  // characters before the first column's label
constexpr int kValueStart = 8;  // characters from a cell's start to its "=" and value
constexpr int kValueHit = 6;    // characters of a cell that take a double click

// The Window menu opens this window through its document template.
const bool kRegistered = (RegisterStateView(kRegisterWindow,
                                            [](CMainFrame& frame) -> QWidget* {
                                              return new RegisterWindow(frame);
                                            }),
                          true);

}  // namespace

// The register count is fixed from the device family here; on UM_CPU_CHANGED, HandleStateMessage
// closes the enclosing sub-window, so the count never has to change later.
RegisterWindow::RegisterWindow(CMainFrame& frame)
    : RowScrollArea(BarScale::kPercent),
      frame_(frame),
      font_(StateWindowFont(QFont::Normal)),
      metrics_(CellMetricsOf(font_)),
      register_count_(RegisterRowCount(frame.app().cpu_params.family)) {
  setObjectName(QStringLiteral("CRegisterWnd"));
  setFrameShape(QFrame::NoFrame);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  const MachineState& machine = *frame.app().machine;
  // Values are stored without kChangedFlag, so no cell is drawn as changed before the first
  // refresh.
  for (int i = 0; i < register_count_; ++i)
    remembered_.push_back(uint32_t(ReadRegister(machine, kRegisterList[size_t(i)])));
  Layout();
}

QSize RegisterWindow::sizeHint() const {
  // Four columns of nine rows: the whole list of a full device.
  return QSize((kLeftMargin + 4 * kCellCharacters) * metrics_.character_width,
               9 * metrics_.line_height + 4);
}

QString RegisterWindow::cellText(int index) const {
  const RegisterRow& row = kRegisterList[size_t(index)];
  char value[8];
  std::snprintf(value, sizeof value, row.format(), unsigned(rememberedValue(index)));
  return QString::fromLatin1(row.label) + QLatin1Char('=') + QString::fromLatin1(value);
}

QRect RegisterWindow::cellRect(int index) const {
  // The row is counted from the top visible row. For example, with 4 columns, index 9 and topRow
  // 1, the row is 2 - 1 = 1 and the column is 1.
  const int row = index / columns_ - topRow();
  const int column = index % columns_;
  // One row beyond visibleRows still gets a rect, because the partly shown last row is painted.
  // The width of kCellCharacters - 1 leaves a one-character gap before the next cell.
  if (row < 0 || row >= visibleRows() + 1) return QRect();
  const int cw = metrics_.character_width;
  return QRect((column * kCellCharacters + kLeftMargin) * cw, row * metrics_.line_height,
               (kCellCharacters - 1) * cw, metrics_.line_height);
}

void RegisterWindow::Layout() {
  const int cw = metrics_.character_width;
  // The two subtracted characters are the left margin. For example, a 500-pixel viewport at 7
  // pixels per character gives 71 characters, and (71 - 2) / 14 = 4 columns. There is never less
  // than one column.
  columns_ = std::max(1, (viewport()->width() / cw - 2) / kCellCharacters);
  SetVisibleRows(viewport()->height() / metrics_.line_height);
  // This is a ceiling division: 30 registers in 4 columns need 8 rows.
  total_rows_ = (register_count_ + columns_ - 1) / columns_;
  // Re-applying the current top row clamps it to the new row count and rewrites the scroll bar.
  SetTopRow(topRow());
}

void RegisterWindow::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font_);
  const int first = topRow() * columns_;
  // This paints one extra row for the partly visible bottom line, stopping at the end of the list.
  const int last = std::min(register_count_, (topRow() + visibleRows() + 1) * columns_);
  for (int index = first; index < last; ++index) {
    const QRect cell = cellRect(index);
    painter.setPen(changedAtLastStop(index) ? kChangedValueColour : kValueColour);
    painter.drawText(cell.left(), cell.top() + metrics_.ascent, cellText(index));
  }
}

void RegisterWindow::Refresh() {
  MachineState& machine = *frame_.app().machine;
  machine.RefreshRegisterBank();
  const int first_visible = topRow() * columns_;
  for (int i = 0; i < register_count_; ++i) {
    uint32_t& entry = remembered_[size_t(i)];
    const bool was_changed = entry & kChangedFlag;
    const uint32_t value = uint32_t(ReadRegister(machine, kRegisterList[size_t(i)]));
    // The new value is compared with the low 16 bits only, so the flag from the previous refresh
    // does not count as a difference.
    const bool changed = value != (entry & 0xFFFF);
    entry = changed ? (value | kChangedFlag) : value;
    // A cell is repainted when it turns red or when it was red and turns back to blue. Cells above
    // the view are skipped, and cells below it get an empty rect.
    if (i >= first_visible && (changed || was_changed)) viewport()->update(cellRect(i));
  }
}

// Only the value part of a cell responds: from kValueStart characters past the cell start
// (measured from the viewport's left edge) for kValueHit characters, and only in the upper two
// thirds of a line. For example, with cw 7, lh 21 and topRow 0, the point (70, 30) gives dx 14,
// column 1 and row 2. With 4 columns that is index 4.
int RegisterWindow::registerAt(QPoint point) const {
  const int cw = metrics_.character_width;
  const int lh = metrics_.line_height;
  if (point.x() < kValueStart * cw || point.y() < 0) return -1;
  const int dx = point.x() - kValueStart * cw;
  const int column = 1 + dx / (kCellCharacters * cw);
  if (dx % (kCellCharacters * cw) >= kValueHit * cw) return -1;
  const int row = 1 + point.y() / lh;
  if (point.y() % lh >= lh * 2 / 3) return -1;
  // Points past the last column or the last row give -1, as do points in the empty tail of the
  // final row (via the check below).
  if (column > columns_ || topRow() + row > total_rows_) return -1;
  const int index = (topRow() + row - 1) * columns_ + column - 1;
  return index < register_count_ ? index : -1;
}

void RegisterWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  // While the target runs, a double click does nothing.
  if (!TargetIdle(frame_)) return;
  const int index = registerAt(event->position().toPoint());
  if (index < 0) return;
  const RegisterRow& row = kRegisterList[size_t(index)];
  // RegisterSourceOf turns the list row into the source code that EditRegister and its dialog use.
  EditRegister(frame_, RegisterSourceOf(*frame_.app().machine, row),
               QString::fromLatin1(row.label), this);
}

bool RegisterWindow::event(QEvent* event) {
  if (HandleStateMessage(*this, event, [this](long long) { Refresh(); })) return true;
  return QAbstractScrollArea::event(event);
}

}  // namespace tarx
