// CMyEditView: the source editor window's view over the editor kit (QScintilla). It shows a
// source file or one of the two listings with syntax colouring, keeps the view's module number
// (a module index, -1 none, -2 disassembly listing, -3 mixed listing), draws the breakpoint and
// program-counter marks in a 20-pixel margin, toggles breakpoints on a margin double click,
// shows value tips when the mouse rests on a name, and offers the Pop_EditView menu.
// Window messages: UM_RELOAD (look the module up again), UM_REFRESH (margin marks; 0x01 marks,
// 0x10 scroll to the PC line), UM_RUN (the PC line, 1-based, -1 none) and UM_GOTO_LINE.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QPointer>
#include <map>
#include <QTimer>

#include "workbench/editor/edit_document.h"
#include "workbench/editor/margin_marks.h"
#include "workbench/editor/source_view.h"
#include "workbench/editor/tip_window.h"

namespace tarx {

class CMainFrame;
class CWorkbenchApp;
class SyntaxLexer;

// Pop_EditView's commands.
inline constexpr int kViewSource = 32797, kViewSourceAndDisassemble = 32798,
                     kViewDisassemble = 32799, kViewHexadecimalDisplay = 32810;

class CMyEditView : public QsciScintilla, public SourceView {
 public:
  // Opens the file of `path` ("" for a new, untitled document).
  CMyEditView(CMainFrame& frame, const QString& path);
  ~CMyEditView() override;

  CRevavariDoc& document() { return doc_; }
  int moduleNumber() const { return module_; }
  int pcLine() const { return pc_line_; }
  // The line's breakpoint flag (0-based line).
  bool HasBreakpointFlag(int line) const;
  void SetBreakpointFlag(int line, bool on);
  // The bitmap drawn in the margin of a line (133, 134, 135, 163), 0 for none.
  int MarkOfLine(int line) const;
  TipWindow* tipWindow() const { return tip_; }
  // The Pop_EditView menu as it would open now (tests look at its enabling); the caller owns it.
  class QMenu* CreateContextMenu();
  // Runs a Pop_EditView command.
  void RunViewCommand(int id);
  // Insert/Remove Breakpoint on a 0-based line, as the margin double click does.
  void ToggleBreakpointOnLine(int line);

  // --- SourceView ---
  QWidget* widget() override { return this; }
  QString FilePath() const override { return doc_.path(); }
  void GotoLine(int line) override;
  bool CommandEnabled(int id) const override;
  void RunCommand(int id) override;
  std::array<int, 5> PlacementExtras() const override;
  void ApplyPlacementExtras(const std::array<int, 5>& extras) override;
  bool SaveIfModified() override;
  int CaretLine() const override;
  void SetTabSize(int columns) override;
  bool QueryClose(bool can_cancel) override;
  bool HasUnsavedChanges() const override;
  void SetDebuggingMode(bool on) override;
  void Reload() override;
  void ToggleBreakpointAtCaret() override { ToggleBreakpointOnLine(CaretLine()); }
  std::vector<int> MarkedBreakpointAddresses() const override;
  void FollowBreakpointMap() override;
  void ClearBreakpointMarks() override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CWorkbenchApp& app() const;
  void Configure();
  void UpdateTitle();
  // Window messages.
  void Rebind();
  void RefreshMargin(long long wparam);
  void SetPcLine(int line);
  void TransferBreakpoints();
  void SetDrawnMark(int line, int marker);  // marker -1: none
  void PostMarginRefresh();
  // The 0-based text line at a height in the view; -1 below the text.
  int LineAtY(int y) const;
  // Files.
  bool Save();
  bool SaveAs();
  bool SaveTo(const QString& path);
  // Hover tips and dragging (edit_view_hover.cpp).
  void HoverMove(QPoint pos);
  void HoverTimeout();
  QString WordAt(QPoint pos) const;
  void CloseTip();
  bool DragCandidate(QPoint pos) const;
  void StartNameDrag();
  // Status bar.
  void ShowLineColumn();
  void ShowOverwrite();

  CMainFrame& frame_;
  CRevavariDoc doc_;
  SyntaxLexer* lexer_ = nullptr;
  int module_ = -1;
  int pc_line_ = -1;
  bool first_repaint_ = true;
  // Lines were added or removed since the view was bound to its module: the line numbers of
  // the debug information no longer meet the text, so the marks stay as they are until the
  // next load binds the view again.
  bool lines_moved_ = false;
  // Each breakpoint flag's marker handle with the code address of its line while the line
  // matched the program (-1 when it did not): a flag that moved with edited text still knows
  // which breakpoint it stands for, so that a breakpoint removed from the map takes it away.
  std::map<int, int> flag_addresses_;
  bool refresh_posted_ = false;
  // Hover state.
  QPoint hover_pos_{-1000, -1000};
  QTimer hover_timer_;
  QPointer<TipWindow> tip_;
  // A pressed name that may become a drag.
  bool drag_armed_ = false;
  bool dragging_ = false;
  QPoint drag_origin_;
};

}  // namespace tarx
