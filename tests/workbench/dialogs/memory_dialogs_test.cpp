// The dialog library's Locate and Search dialogs, through the exports of both builds (English
// and Chinese): the locate field's hexadecimal reading and limit, the search dialog's byte field
// with its mask (separators typed for the user, bad keys and a 33rd byte refused, whole groups
// deleted), the two search fields kept in step, and Cancel leaving the caller's values alone.
#include <QLineEdit>
#include <QPushButton>

#include "dialoglib/library_loader.h"
#include "gui_test_support.h"
#include "project/program_directory.h"
#include "workbench/frame/dialog_library_exports.h"

using namespace tarx;
using testing::WhenModal;

namespace {

std::string LibraryPath(bool chinese) {
  const std::string english = FindDialogLibrary(ExecutableDirectory());
  if (!chinese) return english;
  return english.substr(0, english.rfind('/') + 1) + "libFennixc.so";
}

DialogLibrary* Library(bool chinese) {
  static DialogLibrary* loaded[2] = {};
  if (!loaded[chinese]) {
    std::string error;
    const int32_t ordinals[] = {ordinal::DataLocate, ordinal::DataSearch};
    loaded[chinese] = DialogLibrary::Open(LibraryPath(chinese), ordinals, error).release();
    if (!loaded[chinese]) qWarning("%s", error.c_str());
  }
  return loaded[chinese];
}

void Click(QWidget* dialog, const char* button) {
  dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// What one scripted search-dialog session saw.
struct SearchSteps {
  QString title;
  QStringList byte_texts;  // the byte field after each step
  QStringList text_texts;  // the text field after each step
  QList<int> carets;       // the byte field's caret after each step
};

}  // namespace

class MemoryDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void locateReadsHexadecimal_data() {
    QTest::addColumn<bool>("chinese");
    QTest::newRow("Fennix") << false;
    QTest::newRow("Fennixc") << true;
  }
  void locateReadsHexadecimal() {
    QFETCH(bool, chinese);
    DialogLibrary* library = Library(chinese);
    QVERIFY(library);
    auto locate = library->Get<DataLocateFunction>(ordinal::DataLocate);
    QVERIFY(locate);
    const struct {
      const char* typed;
      int32_t expected;
    } cases[] = {{"1a2", 0x1A2}, {"0x12", 0x12}, {"FFFFF", 0xFFFF}, {"", 0}};
    for (const auto& c : cases) {
      int32_t address = 0x2B;
      QString shown, title;
      WhenModal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("c1029"));
        shown = edit->text();
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));  // at most 4 characters stay
        Click(dialog, "IDOK");
      }, "DataLocate");
      QCOMPARE(locate(&address), 1);
      QCOMPARE(shown, QStringLiteral("002B"));
      QCOMPARE(title, chinese ? QString::fromUtf8("定位") : QStringLiteral("Locate "));
      QCOMPARE(address, c.expected);
    }
    int32_t address = 0x77;
    WhenModal([](QWidget* dialog) {
      dialog->findChild<QLineEdit*>(QStringLiteral("c1029"))->setText("12");
      Click(dialog, "IDCANCEL");
    }, "DataLocate");
    QCOMPARE(locate(&address), 0);
    QCOMPARE(address, 0x77);
  }

  void searchFieldsKeptInStep_data() { locateReadsHexadecimal_data(); }
  void searchFieldsKeptInStep() {
    QFETCH(bool, chinese);
    DialogLibrary* library = Library(chinese);
    QVERIFY(library);
    auto search = library->Get<DataSearchFunction>(ordinal::DataSearch);
    QVERIFY(search);
    SearchSteps seen;
    char buffer[36] = "old";
    WhenModal([&](QWidget* dialog) {
      seen.title = dialog->windowTitle();
      auto* bytes = dialog->findChild<QLineEdit*>(QStringLiteral("c1019"));
      auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("c1021"));
      auto step = [&] {
        seen.byte_texts << bytes->text();
        seen.text_texts << text->text();
        seen.carets << bytes->cursorPosition();
      };
      QTest::keyClicks(bytes, "A");
      step();  // 0: "A0", caret between the digits
      QTest::keyClicks(bytes, "B");
      step();  // 1: "AB " with the separator typed
      QTest::keyClicks(bytes, "4g1");
      step();  // 2: the "g" refused
      QTest::keyClick(bytes, Qt::Key_Backspace);
      step();  // 3: the last group deleted
      QTest::keyClicks(bytes, "00");
      step();  // 4: 00 searched as 01
      bytes->setCursorPosition(0);
      QTest::keyClick(bytes, Qt::Key_Delete);
      step();  // 5: the first group deleted, caret at 0
      bytes->clear();
      for (int i = 0; i < 33; ++i) QTest::keyClicks(bytes, QStringLiteral("%1").arg(i % 10, 2, 10, QChar('0')));
      step();  // 6: 32 groups, the 33rd refused
      QTest::keyClick(bytes, Qt::Key_Backspace);
      step();  // 7: the last group goes with the blank before it
      text->clear();
      QTest::keyClicks(text, "Hi!");
      step();  // 8: text drives the byte field
      Click(dialog, "IDOK");
    }, "DataSearch");
    QCOMPARE(search(buffer), 1);
    QCOMPARE(seen.title, chinese ? QString::fromUtf8("Hex编辑  -  查找")
                                 : QStringLiteral("Hex Editor  -  Search"));
    QCOMPARE(seen.byte_texts[0], QStringLiteral("A0"));
    QCOMPARE(seen.carets[0], 1);
    QCOMPARE(seen.byte_texts[1], QStringLiteral("AB "));
    QCOMPARE(seen.text_texts[1], QString(QChar(0xAB)));
    QCOMPARE(seen.byte_texts[2], QStringLiteral("AB 41 "));
    QCOMPARE(seen.text_texts[2], QString(QChar(0xAB)) + "A");
    QCOMPARE(seen.byte_texts[3], QStringLiteral("AB "));
    QCOMPARE(seen.carets[3], 3);
    QCOMPARE(seen.byte_texts[4], QStringLiteral("AB 00 "));
    QCOMPARE(seen.text_texts[4], QString(QChar(0xAB)) + QChar(0x01));
    QCOMPARE(seen.byte_texts[5], QStringLiteral("00 "));
    QCOMPARE(seen.carets[5], 0);
    QCOMPARE(seen.byte_texts[6].size(), 95);
    QVERIFY(seen.byte_texts[6].startsWith(QStringLiteral("00 01 02")));
    QVERIFY(seen.byte_texts[6].endsWith(QStringLiteral("00 01")));  // groups 31 and 32
    QCOMPARE(seen.text_texts[6].size(), 32);
    QCOMPARE(seen.byte_texts[7].size(), 92);
    QVERIFY(seen.byte_texts[7].endsWith(QStringLiteral("09 00")));
    QCOMPARE(seen.carets[7], 92);
    QCOMPARE(seen.text_texts[7].size(), 31);
    QCOMPARE(seen.byte_texts[8], QStringLiteral("48 69 21"));
    QCOMPARE(QByteArray(buffer), QByteArray("Hi!"));

    // Cancel leaves the caller's text.
    WhenModal([](QWidget* dialog) {
      QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("c1021")), "zz");
      Click(dialog, "IDCANCEL");
    }, "DataSearch");
    QCOMPARE(search(buffer), 0);
    QCOMPARE(QByteArray(buffer), QByteArray("Hi!"));
  }

  void searchDialogScreenshot() {
    DialogLibrary* library = Library(false);
    QVERIFY(library);
    auto search = library->Get<DataSearchFunction>(ordinal::DataSearch);
    char buffer[36] = "";
    bool saved = false;
    WhenModal([&](QWidget* dialog) {
      QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("c1021")), "Stopwatch:");
      QDir().mkpath(TARX_SCREENSHOT_DIR);
      saved = dialog->grab().save(QStringLiteral(TARX_SCREENSHOT_DIR "/search-dialog.png"));
      Click(dialog, "IDOK");
    }, "DataSearch");
    QCOMPARE(search(buffer), 1);
    QVERIFY(saved);
    QCOMPARE(QByteArray(buffer), QByteArray("Stopwatch:"));
  }
};

TARX_GUI_TEST_MAIN(MemoryDialogsTest)
#include "memory_dialogs_test.moc"
