#include "workbench/frame/message_box_reporter.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

namespace tarx {
namespace {

// The window a box belongs to: an open dialog, else the main window. Never a passing window
// such as the splash, which closes by itself (and would take the box with it).
QWidget* BoxParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(window) && window->isVisible()) return window;
  return nullptr;
}

}  // namespace

void MessageBoxReporter::Message(std::string_view text) {
  QMessageBox::warning(BoxParent(), QString::fromLatin1(kApplicationTitle),
                       QString::fromLocal8Bit(text.data(), static_cast<int>(text.size())));
}

bool MessageBoxReporter::Question(std::string_view text) {
  return QMessageBox::question(BoxParent(),
                               QString::fromLatin1(kApplicationTitle),
                               QString::fromLocal8Bit(text.data(), static_cast<int>(text.size())),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace tarx
