// MemoryView (the design's CDataView): the workbench's hex editor. It shows one 8051 memory
// space as rows of 16 bytes, in hexadecimal and as characters, with a block caret on one byte;
// the user moves through the memory, overwrites bytes (through to a connected pod), locates an
// address, searches a byte or text pattern, fills a range and toggles XDATA breakpoints. Only
// the rows in the window are read: a 64 KB XDATA view touches at most two 1 KB pages per paint.
// The code, XDATA and internal-RAM windows (memory_windows.h) choose the space and the size.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <cstdint>
#include <string>

#include "workbench/windows/memory_caret.h"

class QMenu;

namespace tarx {

class CMainFrame;
class CWorkbenchApp;

enum class MemorySpace { kCode = 0, kXdata = 1, kInternalRam = 2 };

// Commands of the view's right-button menu (menu 156).
namespace memory_cmd {
inline constexpr int kLocate = 32824, kSearch = 32825, kSearchNext = 32826, kXdataBreak = 32831,
                     kRefreshXdata = 32790, kFill = 32834;
}

inline constexpr const char* kSearchNotFound = "Search pattern not found !";  // string 165

class MemoryView : public QAbstractScrollArea {
 public:
  MemoryView(CMainFrame& frame, MemorySpace space, int size, QWidget* parent = nullptr);

  MemorySpace space() const { return space_; }
  const MemoryCaret& caret() const { return caret_; }
  int cursor() const { return caret_.cursor; }
  int size() const { return caret_.size; }
  const std::string& searchText() const { return search_text_; }
  int locateAddress() const { return locate_address_; }
  qreal charWidth() const { return char_width_; }
  int charHeight() const { return char_height_; }
  // The byte at a view address, as the view shows it (internal RAM: 80H-FFH is upper RAM).
  uint8_t ByteAt(int address) const;
  // The row text of window row `window_row` ("" below the last row).
  std::string WindowRowText(int window_row) const;
  // Window rows painted by the last paint (for the lazy XDATA page check).
  int paintedRows() const { return painted_rows_; }

  // Takes a new size (device change) and puts the caret back at address 0.
  void SetSize(int size);
  // Moves the caret to an address as Locate does.
  void GoTo(int address);

  // --- commands (the right-button menu's) ---
  void Locate();
  void Search();
  void SearchNext();
  // Searches `pattern` from `from`; the hit becomes the cursor, else message 165.
  bool SearchFrom(const std::string& pattern, int from);
  void ToggleXdataBreak();
  void Fill();
  // Fills start..end (limited to the view) with `value` as the Fill dialog's OK does.
  void FillRange(int start, int end, int value);
  // Types one character at the caret (hexadecimal digit or character); false when refused.
  bool TypeCharacter(QChar c);
  // The right-button menu as it stands now (null while a program runs); the caller owns it.
  QMenu* CreateContextMenu(QWidget* parent);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool viewportEvent(QEvent* event) override;

  // The derived windows' answers to the main frame's messages.
  virtual void OnUpdateState() {}
  virtual void OnCpuChanged() {}

  CMainFrame& frame_;
  CWorkbenchApp& app_;

 private:
  bool Idle() const;
  bool Online() const;
  // Relayout after a cursor change: scroll bar, caret and (for keys) the whole window.
  void AfterCaretMove();
  void UpdateScrollBar();
  void OnScrollAction(int action);
  // Loads the XDATA pages of the first row shown and of the row after the last one.
  void EnsureXdataPagesLoaded();
  bool EditByte(uint8_t value);
  void CaretRect(QRectF& rect) const;
  // Width of the row text with a column of margin on either side.
  int TextWidth() const;
  void SendUpdateState();

  MemorySpace space_;
  MemoryCaret caret_;
  std::string search_text_;
  int locate_address_ = 0;
  QFont font_;
  qreal char_width_ = 7;
  int char_height_ = 16;
  int ascent_ = 12;
  int painted_rows_ = 0;
  bool caret_visible_ = false;
};

}  // namespace tarx
