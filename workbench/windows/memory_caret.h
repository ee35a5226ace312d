// The caret of the memory view: which byte it is on, in which half of the row (hexadecimal
// digits or characters) and on which digit, and which rows the window shows. Rows hold 16
// addresses; the caret column counts in the row text after the address: 0..46 in hexadecimal
// mode (byte b on columns 3b and 3b + 1; columns 3b + 2 are separators) and 49..64 in character
// mode (byte b on column 49 + b).
#pragma once

namespace tarx {

struct MemoryCaret {
  static constexpr int kLastHexColumn = 46;
  static constexpr int kFirstCharColumn = 49;
  static constexpr int kLastCharColumn = 64;

  int size = 0;          // addresses shown; 1 or less shows nothing
  int cursor = 0;        // address under the caret
  int column = 0;
  bool asciiMode = false;
  bool highNibble = true;
  int screenRow = 0;     // caret row within the window
  int topRow = 0;        // first row shown
  int rowsPerPage = 0;   // whole rows that fit the window
  int totalRows = 0;     // size / 16

  bool Empty() const { return size <= 1; }
  int ByteInRow() const { return asciiMode ? column - kFirstCharColumn : column / 3; }
  int FirstColumn() const { return asciiMode ? kFirstCharColumn : 0; }
  int LastColumn() const { return asciiMode ? kLastCharColumn : kLastHexColumn; }
  // The column of byte b of a row in the current mode (first digit in hexadecimal mode).
  int ColumnOfByte(int b) const { return asciiMode ? kFirstCharColumn + b : 3 * b; }

  // At creation and after the size changed: caret at address 0 on the first row.
  void Reset(int new_size, int rows_per_page);
  // After every cursor change: scrolls so that the cursor's row is on the caret row (as far as
  // the memory allows) and derives the cursor from its row and the column.
  void Relayout();

  // Keys; each returns whether the caret moved.
  void Tab();
  bool Left();
  bool Right();
  bool Up();
  bool Down();
  void PageUp();
  void PageDown();
  // The scroll bar's thumb, top and bottom.
  void ThumbTo(int position);
  void ToTop();
  void ToBottom();
  // A click on character column `text_column` (counted from the row's first character) of
  // window row `window_row`; false when it hits no byte.
  bool ClickAt(int text_column, int window_row);
  // Locate and a search hit: the address (limited to the memory) on window row
  // min(8, rowsPerPage - 1), same mode.
  void PlaceAt(int address);

 private:
  void MoveRows(int delta);
};

}  // namespace tarx
