#include "dialoglib/dialogs/hex_search_mask_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cstring>

namespace tarx {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEFabcdef";
}

HexSearchMaskEdit::HexSearchMaskEdit(QWidget* parent) : QLineEdit(parent) {
  // Only the key rules below change the text: no paste, drop or undo around them.
  setContextMenuPolicy(Qt::NoContextMenu);
  setDragEnabled(false);
  setAcceptDrops(false);
}

void HexSearchMaskEdit::SetMask(const QString& mask) {
  mask_ = mask;
  setMaxLength(int(mask.size()));
}

bool HexSearchMaskEdit::IsDigitPosition(int position) const {
  return position < mask_.size() && mask_[position] == QLatin1Char('X');
}

void HexSearchMaskEdit::Refuse() { QApplication::beep(); }

void HexSearchMaskEdit::TypeCharacter(QChar c) {
  QString text = this->text();
  const int at = cursorPosition();
  if (at < text.size())
    text[at] = c;
  else
    text.append(c);
  setText(text);
  setCursorPosition(at + 1);
}

void HexSearchMaskEdit::DeleteGroup(int group) {
  QString text = this->text();
  const int start = group * 3;
  if (group < 0 || start >= text.size()) return;
  if (start + 2 < text.size())
    text.remove(start, 3);  // "XX" and the blank after it
  else if (start > 0)
    text.remove(start - 1, text.size() - start + 1);  // the last group and the blank before it
  else
    text.clear();
  setText(text);
  setCursorPosition(std::min(start, int(text.size())));
}

void HexSearchMaskEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Insert) return;
  if (key == Qt::Key_Backspace) {
    // The group before the caret, or the one the caret stands in.
    const int at = cursorPosition();
    if (at > 0) DeleteGroup(at % 3 == 0 ? at / 3 - 1 : at / 3);
    return;
  }
  if (key == Qt::Key_Delete) {
    // The group at the caret, or the one after it when the caret is on a separator.
    const int at = cursorPosition();
    DeleteGroup(at % 3 == 2 ? at / 3 + 1 : at / 3);
    return;
  }
  if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
      event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
      event->matches(QKeySequence::DeleteEndOfLine) ||
      event->matches(QKeySequence::DeleteStartOfWord) ||
      event->matches(QKeySequence::DeleteEndOfWord))
    return;
  const QString typed = event->text();
  if (typed.size() != 1 || !typed[0].isPrint() || event->modifiers() & Qt::ControlModifier) {
    QLineEdit::keyPressEvent(event);  // moving keys, Tab, Enter
    return;
  }
  // A printable key: overtype at the start of the selection.
  if (hasSelectedText()) setCursorPosition(selectionStart());
  if (cursorPosition() >= mask_.size()) return Refuse();
  const QChar c = typed[0];
  if (c.unicode() > 0x7F || !std::strchr(kHexDigits, char(c.unicode()))) return Refuse();
  if (!IsDigitPosition(cursorPosition())) {
    typing_separator_ = true;
    TypeCharacter(QLatin1Char(' '));
    typing_separator_ = false;
  }
  TypeCharacter(c);
  // The first digit of a new group at the end: its second digit comes as "0", to be overtyped.
  const int at = cursorPosition();
  if (at == text().size() && at % 3 == 1) {
    setText(text() + QLatin1Char('0'));
    setCursorPosition(at);
  }
  if (at < mask_.size() && !IsDigitPosition(at)) {
    typing_separator_ = true;
    TypeCharacter(QLatin1Char(' '));
    typing_separator_ = false;
  }
}

}  // namespace tarx
