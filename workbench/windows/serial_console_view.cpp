/*
 * Connects the console to a QueuedSerialLink in both directions. The link's sent callback only
 * posts kTransmittedEvent. The first such event starts a single-shot timer, and when it fires
 * ShowTransmitted takes everything queued and appends it in one edit block through the decoder.
 * Keys, paste and the context menu send bytes through SendBytes. Clear first flushes what is
 * pending, then empties the view and resets the decoder. The destructor removes the callback.
 */
#include "workbench/windows/serial_console_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>

#include "target/run/queued_serial_link.h"
#include "workbench/frame/document_templates.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

namespace {

// The event type is registered once, at static initialisation, so the callback can post it with
// postEvent from the sending side.
const QEvent::Type kTransmittedEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// The byte a key sends, as a terminal sends it; empty for keys that only move the view.
std::string BytesOfKey(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    // Enter sends CR, as a terminal does.
    case Qt::Key_Enter: return "\r";
    case Qt::Key_Backspace: return "\b";
    case Qt::Key_Escape: return "\x1b";
    case Qt::Key_Tab: return "\t";
    case Qt::Key_Delete: return "\x7f";
    default: break;
  }
  // Ctrl with a letter sends its control code (Ctrl+A, Ctrl+C with a selection and Ctrl+V stay
  // the view's own); characters beyond Latin-1 have no byte of their own.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  // Key_A follows Key_A..Key_Z in order, so Ctrl+A gives 1 and Ctrl+C gives 3. keyPressEvent
  // checks select-all, paste and copy-with-selection before this.
  if (mods == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
    return std::string(1, char(event->key() - Qt::Key_A + 1));
  // Any other Ctrl, Alt or Meta combination sends nothing and falls back to the text view.
  if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::string();
  const QString text = event->text();
  std::string bytes;
  for (const QChar c : text)
    if (c.unicode() <= 0xFF && c.unicode() != 0) bytes.push_back(char(c.unicode()));
  return bytes;
}

}  // namespace

SerialConsoleView::SerialConsoleView(QueuedSerialLink& link, QWidget* parent)
    : QPlainTextEdit(parent), link_(link) {
  setObjectName(QStringLiteral("CSerial"));
  setReadOnly(true);
  setUndoRedoEnabled(false);
  // When this cap is exceeded, the oldest lines are removed from the top.
  setMaximumBlockCount(kMaxLines);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setPlaceholderText(
      QStringLiteral("What the program sends through its serial port. Type here to send it bytes."));
  batch_timer_.setSingleShot(true);
  batch_timer_.setInterval(kBatchDelayMs);
  connect(&batch_timer_, &QTimer::timeout, this, [this] { ShowTransmitted(); });
  clear_action_ = new QAction(QStringLiteral("Clear"), this);
  clear_action_->setObjectName(QStringLiteral("serialClear"));
  connect(clear_action_, &QAction::triggered, this, [this] { Clear(); });
  // The callback touches nothing but the event queue; the link is read in ShowTransmitted on the
  // view's thread.
  link_.set_on_sent([this] { QCoreApplication::postEvent(this, new QEvent(kTransmittedEvent)); });
  // Bytes sent before the console existed.
  ShowTransmitted();
}

// Clearing the callback keeps the link from posting to a destroyed view.
SerialConsoleView::~SerialConsoleView() { link_.set_on_sent(nullptr); }

bool SerialConsoleView::event(QEvent* event) {
  if (event->type() == kTransmittedEvent) {
    // The timer is not restarted by later events, so a steady stream is still shown every
    // kBatchDelayMs.
    if (!batch_timer_.isActive()) batch_timer_.start();
    return true;
  }
  return QPlainTextEdit::event(event);
}

void SerialConsoleView::ShowTransmitted() {
  // Stopping the timer keeps a direct call (from the constructor or Clear) from being followed by
  // a second, empty take.
  batch_timer_.stop();
  const std::string bytes = link_.TakeSent();
  if (!bytes.empty()) Append(bytes);
}

void SerialConsoleView::Append(const std::string& bytes) {
  QScrollBar* bar = verticalScrollBar();
  // The position is checked before inserting. The view follows new output only if it was already
  // at the bottom, so a user reading back keeps their place.
  const bool at_end = bar->value() == bar->maximum();
  QTextCharFormat plain;
  QTextCharFormat escape;
  escape.setForeground(palette().color(QPalette::Disabled, QPalette::Text));
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  // One edit block makes the whole batch a single change to the document.
  cursor.beginEditBlock();
  for (const SerialTextRun& run : decoder_.Decode(bytes, kMaxLineLength))
    cursor.insertText(QString::fromLatin1(run.text.data(), qsizetype(run.text.size())),
                      run.escape ? escape : plain);
  cursor.endEditBlock();
  if (at_end) bar->setValue(bar->maximum());
}

void SerialConsoleView::Clear() {
  ShowTransmitted();  // what is already on its way goes with the rest
  clear();
  // Resetting the decoder drops a pending CR and the column count of the text that was just
  // removed.
  decoder_.Reset();
}

void SerialConsoleView::SendBytes(const std::string& bytes) { link_.Send(bytes); }

void SerialConsoleView::PasteClipboard() {
  const QString text = QApplication::clipboard()->text();
  std::string bytes;
  // Characters above 0xFF are left out.
  for (const QChar c : text) {
    if (c == QLatin1Char('\n')) bytes.push_back('\r');  // lines end as the Enter key ends them
    else if (c.unicode() <= 0xFF) bytes.push_back(char(c.unicode()));
  }
  SendBytes(bytes);
}

void SerialConsoleView::keyPressEvent(QKeyEvent* event) {
  // Without a selection, Ctrl+C falls through to BytesOfKey and sends byte 3.
  if (event->matches(QKeySequence::Copy) && textCursor().hasSelection()) {
    copy();
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    PasteClipboard();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
    return;
  }
  const std::string bytes = BytesOfKey(event);
  if (bytes.empty()) {
    QPlainTextEdit::keyPressEvent(event);  // arrows and page keys move through the text
    return;
  }
  SendBytes(bytes);
}

void SerialConsoleView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy_action = menu.addAction(QStringLiteral("Copy"), this, [this] { copy(); });
  // Copy is greyed out when nothing is selected.
  copy_action->setEnabled(textCursor().hasSelection());
  menu.addAction(QStringLiteral("Paste"), this, [this] { PasteClipboard(); });
  menu.addAction(QStringLiteral("Select All"), this, [this] { selectAll(); });
  menu.addSeparator();
  // The shared action is the one clearAction() returns, so the menu and other users trigger the
  // same Clear.
  menu.addAction(clear_action_);
  menu.exec(event->globalPos());
}

namespace {

// After the memory tabs.
[[maybe_unused]] const bool kRegistered = [] {
  RegisterBottomBarView(
      QStringLiteral("SERIAL"),
      [](CMainFrame& frame) -> QWidget* {
        return new SerialConsoleView(*frame.app().serial_link);
      },
      1);
  return true;
}();

}  // namespace

}  // namespace tarx
