// The common file dialogs of the workbench. The filters are written the classic way
// ("Text|*.pat|All file(*.*)|*.*||"); the standard implementation shows Qt's own file dialog.
// Tests substitute their own answers.
#pragma once

#include <QString>

class QWidget;

namespace tarx {

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen path, or empty after Cancel.
  virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                               const QString& directory) = 0;
  virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                               const QString& directory) = 0;
};

class StandardFileDialogs : public FileDialogs {
 public:
  QString OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                       const QString& directory) override;
  QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                       const QString& directory) override;
};

// "A|*.x;*.y|B|*.*||" -> "A (*.x *.y);;B (*)".
QString QtFilterOf(const QString& classic_filter);

}  // namespace tarx
