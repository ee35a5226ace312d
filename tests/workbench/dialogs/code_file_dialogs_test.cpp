// The file-type dialogs of Load As and Save As: a long path is shortened in its middle, keeping
// both ends, so that the dialog stays narrow enough to show its buttons; the whole path is in
// the tool tip.
#include <QLabel>

#include "gui_test_support.h"
#include "workbench/dialogs/code_file_dialogs.h"

using namespace tarx;

class CodeFileDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void longPathKeepsTheDialogNarrow() {
    const QString path = QStringLiteral("/home/user/") + QString(300, QLatin1Char('d')) +
                         QStringLiteral("/firmware_v1.2.hex");
    LoadTypeDialog load(path, 0);
    SaveTypeDialog save(path, 0);
    for (QDialog* dialog : {static_cast<QDialog*>(&load), static_cast<QDialog*>(&save)}) {
      QVERIFY2(dialog->sizeHint().width() <= 800, qPrintable(dialog->objectName()));
      auto* label = dialog->findChild<QLabel*>(QStringLiteral("c1004"));
      QVERIFY(label);
      QCOMPARE(label->toolTip(), path);
      QVERIFY(label->text().startsWith(QStringLiteral("/home/user/")));
      QVERIFY(label->text().endsWith(QStringLiteral("firmware_v1.2.hex")));
    }
    // A short path is shown as it is.
    LoadTypeDialog short_path(QStringLiteral("/tmp/a.hex"), 0);
    QCOMPARE(short_path.findChild<QLabel*>(QStringLiteral("c1004"))->text(),
             QStringLiteral("/tmp/a.hex"));
  }
};

TARX_GUI_TEST_MAIN(CodeFileDialogsTest)
#include "code_file_dialogs_test.moc"
