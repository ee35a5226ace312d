// SerialConsoleView: the "SERIAL" tab of the bottom bar. It shows what the program transmits
// through the simulated serial port and sends what the user types (or pastes) to the port's
// receiving side. The run worker only queues the transmitted bytes in the QueuedSerialLink and
// posts this view an event when a batch starts; the view takes the whole batch, appends it at
// once and keeps at most kMaxLines lines.
#pragma once

#include <QPlainTextEdit>
#include <QTimer>
#include <string>

#include "workbench/windows/serial_console_text.h"

class QAction;

namespace tarx {

class CMainFrame;
class QueuedSerialLink;

class SerialConsoleView : public QPlainTextEdit {
 public:
  static constexpr int kMaxLines = 5000;
  static constexpr int kMaxLineLength = 1024;
  // Quiet time that lets a program's output gather into one append.
  static constexpr int kBatchDelayMs = 20;

  SerialConsoleView(QueuedSerialLink& link, QWidget* parent = nullptr);
  ~SerialConsoleView() override;

  // Takes and shows what has been transmitted so far (the batch event does this).
  void ShowTransmitted();
  // Empties the console.
  void Clear();
  // Queues bytes for the program to receive.
  void SendBytes(const std::string& bytes);
  QAction* clearAction() const { return clear_action_; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Append(const std::string& bytes);
  void PasteClipboard();

  QueuedSerialLink& link_;
  SerialTextDecoder decoder_;
  QTimer batch_timer_;
  QAction* clear_action_ = nullptr;
};

}  // namespace tarx
