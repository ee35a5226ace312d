// Find Next / Find Previous, Replace and Replace All over a QScintilla editor holding Chinese
// text (multi-byte positions), and the Find and Replace dialogs driven through their buttons.
#include "workbench/editor/find_replace.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "gui_test_support.h"

using namespace tarx;
using tarx::testing::WhenModal;
using Sci = QsciScintillaBase;

namespace {

const char kText[] =
    "// 中文 注释 Port\n"
    "int port = 1; /* 中文 */\n"
    "PORT2 = port;\n";

// Scintilla takes the anchor as wParam and the caret as lParam, both as byte positions, so
// Select(editor, 3, 9) covers the two three-byte characters 中文. A negative caret means the end of
// the document.
void Select(QsciScintilla& editor, long anchor, long caret) {
  editor.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

// Emptying the undo buffer after setText keeps the load from being an undo step, so a test that
// undoes its own edits ends with nothing left to undo. The caret goes to position 0 so searches
// begin at the start.
void Load(QsciScintilla& editor, const QString& text) {
  editor.setText(text);
  editor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
  Select(editor, 0, 0);
}

// Selects from the start of line `from` to the start of line `to` (0-based).
void SelectLines(QsciScintilla& editor, int from, int to) {
  // Both ends are byte positions of line starts; passing 3 as `to` gives the end of the text,
  // because kText ends with a newline.
  Select(editor, editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, from),
         editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, to));
}

// "line:column:selected text" of the selection, the column counted in characters.
QString Hit(QsciScintilla& editor) {
  const long pos = editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long line = editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, pos);
  const long line_start = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
  const QByteArray bytes = editor.text().toUtf8();
  const qsizetype column = QString::fromUtf8(bytes.mid(line_start, pos - line_start)).size();
  return QStringLiteral("%1:%2:%3").arg(line).arg(column).arg(editor.selectedText());
}

}  // namespace

class FindReplaceTest : public QObject {
  Q_OBJECT

 private slots:
  void findNextSequences_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("match_case");
    QTest::addColumn<bool>("whole_word");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("hits");  // successive results from the start of the text
    QTest::newRow("chinese forwards, wraps")
        << QString::fromUtf8("中文") << false << false << false
        << QStringList{"0:3:中文", "1:17:中文", "0:3:中文"};
    // Searching backwards from position 0 finds nothing before it and wraps to the last
    // occurrence.
    QTest::newRow("chinese backwards from the start wraps to the last")
        << QString::fromUtf8("中文") << false << false << true
        << QStringList{"1:17:中文", "0:3:中文", "1:17:中文"};
    // Ignoring case also matches the PORT inside PORT2; the list stops before the wrap.
    QTest::newRow("any case") << "port" << false << false << false
                              << QStringList{"0:9:Port", "1:4:port", "2:0:PORT", "2:8:port"};
    QTest::newRow("match case") << "port" << true << false << false
                                << QStringList{"1:4:port", "2:8:port", "1:4:port"};
    // Whole word drops PORT2, whose trailing 2 continues the word, and the fourth search wraps.
    QTest::newRow("whole word") << "port" << false << true << false
                                << QStringList{"0:9:Port", "1:4:port", "2:8:port", "0:9:Port"};
    // Only the two lowercase port are whole words matching case; from the start, going up wraps to
    // the later one first.
    QTest::newRow("whole word, case, backwards") << "port" << true << true << true
                                                 << QStringList{"2:8:port", "1:4:port"};
    QTest::newRow("after a chinese word") << QString::fromUtf8("注释 Port") << true << false
                                          << false << QStringList{QString::fromUtf8("0:6:注释 Port")};
  }

  void findNextSequences() {
    QFETCH(QString, text);
    QFETCH(bool, match_case);
    QFETCH(bool, whole_word);
    QFETCH(bool, backwards);
    QFETCH(QStringList, hits);
    QsciScintilla editor;
    Load(editor, QString::fromUtf8(kText));
    // FindState's fields are text, match case, whole word and up in that order; FindNext still
    // takes the direction as its own argument, and each call starts from the previous hit's
    // selection.
    const FindState state{text, match_case, whole_word, backwards};
    for (const QString& hit : hits) {
      QVERIFY(FindNext(editor, state, backwards));
      QCOMPARE(Hit(editor), hit);
    }
  }

  void notFoundKeepsTheSelection() {
    QsciScintilla editor;
    Load(editor, QString::fromUtf8(kText));
    // 注释 is found first, so the failed searches below have a selection to keep.
    QVERIFY(FindNext(editor, {QString::fromUtf8("注释")}, false));
    const QString before = Hit(editor);
    QVERIFY(!FindNext(editor, {QString::fromUtf8("汉字")}, false));
    // Matching case and whole words, the only PORT is the start of PORT2, so nothing is found.
    QVERIFY(!FindNext(editor, {"PORT", true, true}, true));  // only inside the word PORT2
    // An empty search text finds nothing and also leaves the selection alone.
    QVERIFY(!FindNext(editor, {QString()}, false));
    QCOMPARE(Hit(editor), before);
  }

  void replaceAllIsOneUndoStep() {
    QsciScintilla editor;
    const QString original = QString::fromUtf8(kText);
    Load(editor, original);
    // ReplaceAll returns the number of replacements; 中文 occurs twice.
    QCOMPARE(ReplaceAll(editor, {QString::fromUtf8("中文")}, QString::fromUtf8("汉字 text")), 2);
    QCOMPARE(editor.text(), QString(original).replace(QString::fromUtf8("中文"),
                                                      QString::fromUtf8("汉字 text")));
    // A replacement containing the search text is not searched again.
    QCOMPARE(ReplaceAll(editor, {"port", false, true}, "port_port"), 3);
    QVERIFY(editor.text().contains("int port_port = 1;"));
    // Each ReplaceAll is one undo step, so two undos restore the loaded text, and since Load
    // emptied the buffer nothing further can be undone.
    editor.undo();
    editor.undo();
    QCOMPARE(editor.text(), original);
    QVERIFY(!editor.isUndoAvailable());
  }

  void replaceAllInAMultiLineSelection() {
    QsciScintilla editor;
    Load(editor, QString::fromUtf8(kText));
    SelectLines(editor, 1, 3);
    // Ignoring case and not requiring whole words, the range holds port, the PORT of PORT2 and
    // port again, hence 3.
    QCOMPARE(ReplaceAll(editor, {"port"}, QString::fromUtf8("端口")), 3);
    QCOMPARE(editor.text(), QString::fromUtf8("// 中文 注释 Port\n"
                                              "int 端口 = 1; /* 中文 */\n"
                                              "端口2 = 端口;\n"));
    // The selection still covers the changed lines.
    QCOMPARE(editor.selectedText(), QString::fromUtf8("int 端口 = 1; /* 中文 */\n端口2 = 端口;\n"));
    // A selection on one line means the whole text.
    Select(editor, 0, 2);
    QCOMPARE(ReplaceAll(editor, {QString::fromUtf8("中文")}, "zh"), 2);
  }

  void replaceThenFindNext() {
    QsciScintilla editor;
    Load(editor, QString::fromUtf8(kText));
    // Match case only: Port and PORT2 never match, leaving the two lowercase port.
    const FindState state{"port", true};
    // Not on an occurrence yet: only finds.
    QVERIFY(ReplaceAndFindNext(editor, state, "p0"));
    QCOMPARE(Hit(editor), QString("1:4:port"));
    // The selection is now on port, so this call replaces it with p0 and moves on to the next
    // port.
    QVERIFY(ReplaceAndFindNext(editor, state, "p0"));
    QCOMPARE(Hit(editor), QString("2:8:port"));
    // The last port is replaced, then no case-matching occurrence remains, so the call returns
    // false even though it replaced, as the text below shows.
    QVERIFY(!ReplaceAndFindNext(editor, state, "p0"));
    QCOMPARE(editor.text(), QString::fromUtf8("// 中文 注释 Port\nint p0 = 1; /* 中文 */\n"
                                              "PORT2 = p0;\n"));
  }

  void readOnlyEditorIsNotChanged() {
    QsciScintilla editor;
    Load(editor, QString::fromUtf8(kText));
    editor.setReadOnly(true);
    // A read-only editor reports no replacements.
    QCOMPARE(ReplaceAll(editor, {"port"}, "x"), 0);
    QVERIFY(FindNext(editor, {"port", true}, false));
    // Finding still succeeds, but the occurrence is left unchanged, as the text comparison shows.
    QVERIFY(ReplaceAndFindNext(editor, {"port", true}, "x"));
    QCOMPARE(editor.text(), QString::fromUtf8(kText));
    FindState state{"port"};
    ReplaceDialog dialog(editor, state);
    // The dialog follows the same rule: searching stays enabled, both replacing buttons are
    // disabled.
    QVERIFY(dialog.findChild<QPushButton*>("FindNext")->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton*>("Replace")->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton*>("ReplaceAll")->isEnabled());
  }

  void findDialogThroughItsButtons() {
    QsciScintilla editor;
    Load(editor, QString::fromUtf8(kText));
    FindState state{"old text"};
    // Starts with the selection when it is on one line, else with the last text.
    Select(editor, 3, 9);  // 中文
    QCOMPARE(FindDialog(editor, state).findChild<QLineEdit*>("FindWhat")->text(),
             QString::fromUtf8("中文"));
    SelectLines(editor, 0, 1);
    QCOMPARE(FindDialog(editor, state).findChild<QLineEdit*>("FindWhat")->text(),
             QString("old text"));

    // An empty selection at the end of the text, so an upward search starts below every
    // occurrence.
    Select(editor, editor.SendScintilla(Sci::SCI_GETLENGTH), -1);
    QString title;
    QString status;
    FindDialog find(editor, state);
    // The callback acts on the dialog that exec shows modally below, filling its fields and
    // pressing buttons as a user would.
    WhenModal([&](QWidget* dialog) {
      title = dialog->windowTitle();
      dialog->findChild<QLineEdit*>("FindWhat")->setText("PORT");
      dialog->findChild<QCheckBox*>("MatchCase")->setChecked(true);
      dialog->findChild<QRadioButton*>("Up")->click();
      dialog->findChild<QPushButton*>("FindNext")->click();
    }, "8601");
    QCOMPARE(find.exec(), int(QDialog::Accepted));
    QCOMPARE(title, QString("Find"));
    QCOMPARE(Hit(editor), QString("2:0:PORT"));
    // The dialog writes its fields back into the shared state.
    QCOMPARE(state.text, QString("PORT"));
    QVERIFY(state.match_case && state.up && !state.whole_word);
    // F3 / Shift+F3 go on from the dialog's search.
    QVERIFY(FindNext(editor, state, state.up));
    QCOMPARE(Hit(editor), QString("2:0:PORT"));

    // Not found: the dialog stays open and says so; Cancel closes it.
    FindDialog again(editor, state);
    WhenModal([&](QWidget* dialog) {
      // With whole words added, the only PORT is inside PORT2, so Find Next fails; the status is
      // read while the dialog is still open.
      dialog->findChild<QCheckBox*>("WholeWord")->setChecked(true);
      dialog->findChild<QPushButton*>("FindNext")->click();
      status = dialog->findChild<QLabel*>("Status")->text();
      QVERIFY(dialog->isVisible());
      dialog->findChild<QPushButton*>("Cancel")->click();
    }, "8601");
    QCOMPARE(again.exec(), int(QDialog::Rejected));
    QCOMPARE(status, QString("Cannot find \"PORT\"."));
  }

  void replaceDialogThroughItsButtons() {
    QsciScintilla editor;
    Load(editor, QString::fromUtf8(kText));
    // An empty state leaves Find what empty.
    FindState state;
    ReplaceDialog replace(editor, state);
    QCOMPARE(replace.windowTitle(), QString("Replace"));
    QString status;
    WhenModal([&](QWidget* dialog) {
      auto* replace_all = dialog->findChild<QPushButton*>("ReplaceAll");
      QVERIFY(!replace_all->isEnabled());  // nothing to find yet
      dialog->findChild<QLineEdit*>("FindWhat")->setText(QString::fromUtf8("中文"));
      dialog->findChild<QLineEdit*>("ReplaceWith")->setText("zh");
      dialog->findChild<QPushButton*>("FindNext")->click();
      dialog->findChild<QPushButton*>("Replace")->click();
      replace_all->click();
      status = dialog->findChild<QLabel*>("Status")->text();
      dialog->findChild<QPushButton*>("Cancel")->click();
    }, "8602");
    QCOMPARE(replace.exec(), int(QDialog::Rejected));
    QCOMPARE(status, QString("1 replaced."));
    QCOMPARE(editor.text(),
             QString::fromUtf8("// zh 注释 Port\nint port = 1; /* zh */\nPORT2 = port;\n"));
    // Typing into the dialog updated the shared state.
    QCOMPARE(state.text, QString::fromUtf8("中文"));
    editor.undo();  // Replace All's one step
    // The edit made by the Replace button is a separate undo step and remains.
    QCOMPARE(editor.text(),
             QString::fromUtf8("// zh 注释 Port\nint port = 1; /* 中文 */\nPORT2 = port;\n"));
  }
};

TARX_GUI_TEST_MAIN(FindReplaceTest)
#include "find_replace_test.moc"
