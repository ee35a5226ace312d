/*
 * Keeps the memory view's caret as plain integers, with no widget. Reset starts over after a size
 * change. The key, scroll-bar and click handlers move cursor, column and screenRow, and often
 * leave cursor off the column's byte or outside the memory. Relayout, which the view runs after
 * each change, clamps the row, scrolls topRow and rebuilds cursor from the row and the column.
 */
#include "workbench/windows/memory_caret.h"

#include <algorithm>

namespace tarx {

void MemoryCaret::Reset(int new_size, int rows_per_page) {
  size = new_size;
  // Integer division drops a partial last row: size 100 gives 6 rows, so 96 bytes are shown.
  totalRows = size / 16;
  cursor = topRow = screenRow = 0;
  column = asciiMode ? kFirstCharColumn : 0;
  highNibble = true;
  rowsPerPage = rows_per_page;
}

// Example: 4096 rows, 20 per page, screenRow 5, cursor on row 4095. topRow 4090 would run past the
// end, so it becomes 4076 and screenRow becomes 19.
void MemoryCaret::Relayout() {
  if (Empty()) return;
  // A window made smaller keeps the caret on a row it still shows.
  screenRow = std::clamp(screenRow, 0, std::max(0, rowsPerPage - 1));
  const int row = std::clamp(cursor / 16, 0, std::max(0, totalRows - 1));
  topRow = row - screenRow;
  if (topRow + rowsPerPage > totalRows) topRow = totalRows - rowsPerPage;
  if (topRow < 0) topRow = 0;
  screenRow = row - topRow;
  cursor = std::min(row * 16 + ByteInRow(), size - 1);
  if (!asciiMode) highNibble = column % 3 == 0;
}

void MemoryCaret::Tab() {
  const int b = ByteInRow();
  if (asciiMode) {
    asciiMode = false;
    // The byte is kept across the switch: character column 52 is byte 3, which becomes hex column
    // 9, or 10 for the low digit.
    column = 3 * b + (highNibble ? 0 : 1);
  } else {
    asciiMode = true;
    column = kFirstCharColumn + b;
  }
}

void MemoryCaret::MoveRows(int delta) {
  cursor += 16 * delta;
  const int row = screenRow + delta;
  if (row >= 0 && row < rowsPerPage) screenRow = row;  // otherwise the window scrolls
}

bool MemoryCaret::Up() {
  if (cursor - 16 < 0) return false;
  MoveRows(-1);
  return true;
}

bool MemoryCaret::Down() {
  // Refuses a move past the last address: size 256 and cursor F3H give 103H, which is refused.
  if (cursor + 16 > size - 1) return false;
  MoveRows(1);
  return true;
}

bool MemoryCaret::Left() {
  if (column == FirstColumn()) {
    if (!Up()) return false;  // the very first byte
    column = LastColumn();
    return true;
  }
  --column;
  // Separator columns are skipped, so from column 3 the caret goes to 1, the low digit of byte 0.
  if (!asciiMode && column % 3 == 2) --column;
  return true;
}

bool MemoryCaret::Right() {
  if (column == LastColumn()) {
    if (!Down()) return false;  // the very last byte
    column = FirstColumn();
    return true;
  }
  ++column;
  if (!asciiMode && column % 3 == 2) ++column;
  return true;
}

void MemoryCaret::PageUp() {
  cursor -= 16 * rowsPerPage;
  // Past the top, the caret stays on row 0 at the same byte.
  if (cursor < 0) cursor = ByteInRow();
}

void MemoryCaret::PageDown() { cursor = std::min(cursor + 16 * rowsPerPage, size - 1); }

void MemoryCaret::ThumbTo(int position) {
  // The position is scaled from rows to addresses in a wider type before dividing; Relayout then
  // sets the byte from the column.
  if (totalRows > 0)
    cursor = std::clamp(int(long(position) * (size - 1) / totalRows), 0, size - 1);
}

void MemoryCaret::ToTop() {
  cursor = 0;
  column = FirstColumn();
  screenRow = 0;
}

void MemoryCaret::ToBottom() {
  cursor = totalRows * 16 - 1;
  // Hex column 45 is the first digit of byte 15.
  column = asciiMode ? kLastCharColumn : kLastHexColumn - 1;
  screenRow = rowsPerPage - 1;
}

bool MemoryCaret::ClickAt(int text_column, int window_row) {
  if (Empty() || window_row < 0 || window_row >= rowsPerPage || topRow + window_row >= totalRows)
    return false;
  int new_column;
  // Text columns 0-9 hold the address and two blanks, so hex digits start at 10. Characters start
  // at 59, which minus 10 is kFirstCharColumn. Columns 57 and 58 hit nothing.
  if (text_column >= 10 && text_column <= 56) {
    new_column = text_column - 10;
    if (new_column % 3 == 2) --new_column;  // a separator selects the digit before it
    asciiMode = false;
  } else if (text_column >= 59 && text_column <= 74) {
    new_column = text_column - 10;
    asciiMode = true;
  } else {
    return false;
  }
  column = new_column;
  screenRow = window_row;
  cursor = std::min((topRow + window_row) * 16 + ByteInRow(), size - 1);
  return true;
}

void MemoryCaret::PlaceAt(int address) {
  if (Empty()) return;
  cursor = std::clamp(address, 0, size - 1);
  column = ColumnOfByte(cursor % 16);
  // With fewer than nine rows the address goes on the last window row, and Relayout then scrolls
  // to it.
  screenRow = std::min(8, rowsPerPage - 1);
}

}  // namespace tarx
