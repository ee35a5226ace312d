/*
 * Turns classic pipe-separated filter strings into Qt's ";;"-separated filter form and opens Qt's
 * own open and save dialogs with them, returning the chosen path or an empty string after Cancel.
 */
#include "workbench/dialogs/file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace tarx {

QString QtFilterOf(const QString& classic_filter) {
  QStringList parts = classic_filter.split(QLatin1Char('|'));
  QStringList filters;
  // Parts are taken in description/pattern pairs; an odd last part is dropped, and an empty
  // description (the closing "||") ends the list, so "A|*.x;*.y|B|*.*||" stops at its fifth, empty
  // part.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // A lone "*.*" becomes Qt's match-all "*"; a pattern list such as "*.x;*.y" only has its
    // semicolons turned into spaces.
    if (patterns == QStringLiteral("*.*")) patterns = QStringLiteral("*");
    filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

QString StandardFileDialogs::OpenFileName(QWidget* parent, const QString& title,
                                          const QString& filter, const QString& directory) {
  // DontUseNativeDialog makes Qt draw the dialog itself instead of handing it to the platform's
  // dialog.
  return QFileDialog::getOpenFileName(parent, title, directory, QtFilterOf(filter), nullptr,
                                      QFileDialog::DontUseNativeDialog);
}

QString StandardFileDialogs::SaveFileName(QWidget* parent, const QString& title,
                                          const QString& filter, const QString& directory) {
  return QFileDialog::getSaveFileName(parent, title, directory, QtFilterOf(filter), nullptr,
                                      QFileDialog::DontUseNativeDialog);
}

}  // namespace tarx
