/*
 * Shows a file's UTF-8 text in a read-only, non-wrapping plain text editor. It handles the frame's
 * user messages, the edit and find commands, and placement restore. Line numbers arriving through
 * UM_GOTO_LINE or UM_RUN are 1-based and select the whole line. Caret moves update the frame's
 * line and column pane. The placement extras save and restore the selection and the first visible
 * line.
 */
#include "workbench/plain_source_view.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>

#include "workbench/command_ids.h"
#include "workbench/custom_messages.h"
#include "workbench/main_frame.h"

namespace tarx {

CPlainSourceView::CPlainSourceView(CMainFrame& frame, const QString& path)
    : frame_(frame), path_(path) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  if (!path.isEmpty()) {
    QFile file(path);
    // A file that cannot be opened leaves the view empty, but the title still names the file.
    if (file.open(QIODevice::ReadOnly)) setPlainText(QString::fromUtf8(file.readAll()));
  }
  setWindowTitle(path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName());
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { ShowLineColumn(); });
}

bool CPlainSourceView::event(QEvent* event) {
  if (static_cast<int>(event->type()) == UM_GOTO_LINE) {
    GotoLine(static_cast<int>(static_cast<UserMessage*>(event)->wParam));
    return true;
  }
  if (static_cast<int>(event->type()) == UM_RUN) {  // the PC line (1-based) or -1
    const long long line = static_cast<UserMessage*>(event)->wParam;
    // Zero and -1 leave the view where it is.
    if (line > 0) GotoLine(static_cast<int>(line));
    return true;
  }
  if (event->type() == QEvent::FocusIn) ShowLineColumn();
  return QPlainTextEdit::event(event);
}

void CPlainSourceView::GotoLine(int line) {
  QTextBlock block = document()->findBlockByNumber(std::max(0, line - 1));
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  // Anchored at the block start, so the whole line ends up selected.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  centerCursor();
}

int CPlainSourceView::CurrentLine() const { return textCursor().blockNumber() + 1; }

void CPlainSourceView::ShowLineColumn() {
  QTextCursor cursor = textCursor();
  frame_.lineColumnPane()->setText(QStringLiteral("Ln %1, Col %2")
                                       .arg(cursor.blockNumber() + 1)
                                       .arg(cursor.positionInBlock() + 1));
}

bool CPlainSourceView::CommandEnabled(int id) const {
  switch (id) {
    case cmd::kCopy: return textCursor().hasSelection();
    case cmd::kSelectAll:
    case cmd::kFind: return !document()->isEmpty();
    case cmd::kFindNext:
    case cmd::kFindPrevious: return !find_text_.isEmpty();
    // The text is read-only, so Cut, Paste and every other command are reported disabled.
    default: return false;  // the text is read-only
  }
}

void CPlainSourceView::RunCommand(int id) {
  switch (id) {
    case cmd::kCopy: copy(); break;
    case cmd::kSelectAll: selectAll(); break;
    case cmd::kFind: {
      bool ok = false;
      QString text = QInputDialog::getText(this, QStringLiteral("Find"),
                                           QStringLiteral("Find what:"), QLineEdit::Normal,
                                           find_text_, &ok);
      // A cancelled dialog or an empty entry keeps the previous search text.
      if (ok && !text.isEmpty()) {
        find_text_ = text;
        Find(false);
      }
      break;
    }
    case cmd::kFindNext: Find(false); break;
    case cmd::kFindPrevious: Find(true); break;
    default: break;
  }
}

void CPlainSourceView::Find(bool backwards) {
  if (find_text_.isEmpty()) return;
  QTextDocument::FindFlags flags;
  if (backwards) flags |= QTextDocument::FindBackward;
  // The search wraps around. When nothing matches after the caret (or before it, when going
  // backwards), the caret moves to the start (or end) and the search runs once more. If that also
  // fails, the caret stays at that start or end.
  if (!find(find_text_, flags)) {
    QTextCursor cursor = textCursor();
    cursor.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    setTextCursor(cursor);
    find(find_text_, flags);
  }
}

std::array<int, 5> CPlainSourceView::PlacementExtras() const {
  QTextCursor cursor = textCursor();
  const int first = firstVisibleBlock().blockNumber();
  // Anchor and position are character offsets, and first is the block number of the top visible
  // line.
  return {cursor.anchor(), cursor.position(), first, 0, 0};
}

void CPlainSourceView::ApplyPlacementExtras(const std::array<int, 5>& extras) {
  // characterCount includes the final paragraph separator, hence the minus one. Saved offsets are
  // clamped, so text that has shrunk since they were saved cannot put the cursor out of range.
  const int size = document()->characterCount() - 1;
  QTextCursor cursor(document());
  cursor.setPosition(std::clamp(extras[0], 0, std::max(0, size)));
  cursor.setPosition(std::clamp(extras[1], 0, std::max(0, size)), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  QTextBlock top = document()->findBlockByNumber(std::max(0, extras[2]));
  // With no wrapping, the vertical scrollbar of a QPlainTextEdit steps one block at a time, so the
  // block number is the scroll value.
  if (top.isValid()) verticalScrollBar()->setValue(top.blockNumber());
}

}  // namespace tarx
