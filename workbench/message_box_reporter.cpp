/*
 * Implements the reporter with modal Qt message boxes that are parented to the active window.
 * Message shows a warning, and Question returns true only when Yes is chosen. Text is decoded with
 * the local 8-bit encoding.
 */
#include "workbench/message_box_reporter.h"

#include <QApplication>
#include <QMessageBox>

namespace tarx {

void MessageBoxReporter::Message(std::string_view text) {
  QMessageBox::warning(QApplication::activeWindow(), QString::fromLatin1(kApplicationTitle),
                       QString::fromLocal8Bit(text.data(), static_cast<int>(text.size())));
}

bool MessageBoxReporter::Question(std::string_view text) {
  return QMessageBox::question(QApplication::activeWindow(),
                               QString::fromLatin1(kApplicationTitle),
                               QString::fromLocal8Bit(text.data(), static_cast<int>(text.size())),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace tarx
