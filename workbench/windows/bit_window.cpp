/*
 * Shows the 8051 bit-addressable space as 31 rows of eight bit digits: RAM bytes 20H-2FH, then
 * every eighth SFR address from 80H, all read from InternalMemory. The constructor and Refresh
 * store a copy of each row's byte in remembered_, and paint draws only that copy, so the window
 * changes only when Refresh runs on UM_UPDATE_STATE. changed_ holds the XOR of the last two copies
 * and sets each bit's colour. A double click flips a bit through the machine state and broadcasts
 * UM_UPDATE_STATE, which returns here as a Refresh.
 */
#include "workbench/windows/bit_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "target/core/machine_state.h"
#include "workbench/frame/custom_messages.h"
#include "project/window_restore_list.h"
#include "workbench/frame/document_templates.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

namespace {

constexpr int kNameColumn = 33;  // characters from the left to "Byte:" and the row names

// Maps an InternalMemory index to the name drawn beside its row; a row whose byte has no entry
// shows no name.
struct RowNameEntry {
  int byte;
  const char* name;
  int last_family;  // shown for families 0 up to this one
};
// Entries are looked up by byte, so their order does not matter; e.g. T2CON has last_family 0, so
// it is named only for family 0.
constexpr RowNameEntry kRowNames[] = {
    {sfr::P0, "P0", 1},     {sfr::TCON, "TCON", 3}, {sfr::P1, "P1", 3},
    {sfr::SCON, "SCON", 2}, {sfr::P2, "P2", 1},     {sfr::IE, "IE", 3},
    {sfr::P3, "P3", 3},     {sfr::IP, "IP", 3},     {sfr::T2CON, "T2CON", 0},
    {sfr::PSW, "PSW", 3},   {sfr::ACC, "ACC", 3},   {sfr::B, "B", 3},
};

// Two upper-case, zero-padded digits; paint passes the row's first bit address, so row 5 shows 28
// and row 17 (byte 88H) shows 88.
QString Hex2(int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }


// The Window menu opens this window through its document template.
const bool kRegistered = (RegisterStateView(kBitWindow,
                                            [](CMainFrame& frame) -> QWidget* {
                                              return new BitWindow(frame);
                                            }),
                          true);

}  // namespace

// Row 3 is 23H; rows 16-30 step by 8 from 80H, so row 17 is 88H and row 30 is F0H. The row is not
// range-checked.
int BitWindow::ByteOfRow(int row) { return row < 16 ? 0x20 + row : 0x80 + (row - 16) * 8; }

QString BitWindow::RowName(int row, int family) {
  const int byte = ByteOfRow(row);
  for (const RowNameEntry& entry : kRowNames)
    if (entry.byte == byte) return family <= entry.last_family ? QLatin1String(entry.name) : QString();
  return QString();
}

BitWindow::BitWindow(CMainFrame& frame)
    : RowScrollArea(BarScale::kRows),
      frame_(frame),
      font_(StateWindowFont(QFont::Medium)),
      metrics_(CellMetricsOf(font_)),
      family_(frame.app().cpu_params.family) {
  setObjectName(QStringLiteral("CBit"));
  setFrameShape(QFrame::NoFrame);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  const MachineState& machine = *frame.app().machine;
  // Because changed_ starts all zero, the first paint marks no bit as changed.
  for (int row = 0; row < kRows; ++row) remembered_[size_t(row)] = machine.InternalMemory[size_t(ByteOfRow(row))];
  Layout();
}

QSize BitWindow::sizeHint() const {
  return QSize((kNameColumn + 7) * metrics_.character_width + verticalScrollBar()->sizeHint().width(),
               FirstRowY() + 16 * metrics_.line_height);
}

// i may equal visibleRows, the partly shown row that paint also draws. Bit 0 is column 7, at
// (7*3+5) = 26 character widths, and the cell covers the top two thirds of the line.
QRect BitWindow::bitCell(int row, int bit) const {
  const int i = row - topRow();
  if (i < 0 || i > visibleRows() || bit < 0 || bit > 7) return QRect();
  const int j = 7 - bit;
  const int lh = metrics_.line_height;
  const int left = BitX(j) - 1;
  const int top = FirstRowY() + i * lh - 1;
  return QRect(QPoint(left, top), QPoint(BitX(j) + metrics_.character_width - 1,
                                         FirstRowY() + i * lh + lh * 2 / 3 - 1));
}

// One line is kept back for the header when more than one fits: 170 px with 17 px lines gives 10
// lines and 9 rows, never fewer than 1.
void BitWindow::Layout() {
  const int rows = viewport()->height() / metrics_.line_height;
  SetVisibleRows(std::max(1, rows > 1 ? rows - 1 : rows));
  SetTopRow(topRow());
}

void BitWindow::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font_);
  const int cw = metrics_.character_width;
  const int lh = metrics_.line_height;
  const int ascent = metrics_.ascent;
  const QColor text = palette().color(QPalette::Text);
  painter.setPen(text);
  for (int i = 0; i < 8; ++i) painter.drawText(BitX(i), ascent, QString::number(7 - i));
  painter.drawText(kNameColumn * cw, ascent, QStringLiteral("Byte:"));
  const int bottom = viewport()->height();
  painter.drawLine(0, lh, viewport()->width(), lh);
  painter.drawLine(4 * cw, lh, 4 * cw, bottom);

  // One row past visibleRows is drawn so that a partly visible bottom row still shows.
  for (int row = topRow(); row < kRows && row < topRow() + visibleRows() + 1; ++row) {
    const int y = FirstRowY() + (row - topRow()) * lh + ascent;
    painter.setPen(text);
    painter.drawText(cw, y, Hex2(row * 8));
    painter.drawText(kNameColumn * cw, y, RowName(row, family_));
    const uint8_t byte = remembered_[size_t(row)];  // the byte as of the last refresh
    for (int i = 0; i < 8; ++i) {
      const int bit = 7 - i;
      painter.setPen((changed_[size_t(row)] >> bit) & 1 ? kChangedValueColour : kValueColour);
      painter.drawText(BitX(i), y, QLatin1String((byte >> bit) & 1 ? "1" : "0"));
    }
  }
}

void BitWindow::Refresh() {
  const MachineState& machine = *frame_.app().machine;
  for (int row = 0; row < kRows; ++row) {
    const uint8_t now = machine.InternalMemory[size_t(ByteOfRow(row))];
    // A 1 marks a bit that moved: remembered 05H and now 04H give 01H, so bit 0 is marked; a
    // second Refresh with no change clears every mark.
    changed_[size_t(row)] = remembered_[size_t(row)] ^ now;
    remembered_[size_t(row)] = now;
  }
  viewport()->update();
}

void BitWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!TargetIdle(frame_)) return;
  const QPoint point = event->position().toPoint();
  for (int row = topRow(); row < kRows && row <= topRow() + visibleRows(); ++row) {
    for (int bit = 7; bit >= 0; --bit) {
      if (!bitCell(row, bit).contains(point)) continue;
      MachineState& machine = *frame_.app().machine;
      // The live byte is flipped, not the remembered copy, so a change made since the last refresh
      // is kept.
      const int byte = ByteOfRow(row);
      // Written through the machine state, so a stopped pod gets the byte as well.
      machine.WriteInternal(byte, false, uint8_t(machine.InternalMemory[size_t(byte)] ^ (1u << bit)));
      // The broadcast also reaches this window, and its Refresh then marks the flipped bit as
      // changed.
      frame_.SendToDescendants(UM_UPDATE_STATE);
      return;
    }
  }
}

bool BitWindow::event(QEvent* event) {
  if (HandleStateMessage(*this, event, [this](long long) { Refresh(); })) return true;
  return QAbstractScrollArea::event(event);
}

}  // namespace tarx
