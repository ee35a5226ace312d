// The memory views on the real C program and on the software pod: the internal-RAM window shows
// the stopwatch's Sec/Min/Hour where the linker put them and takes typed digits; the CODE tab
// finds the program's string constant and locates; the XDATA tab finds byte patterns up to the
// very end of memory, fills, and sets XDATA breakpoints that stop a program on the pod; device
// changes resize the views and close the RAM window.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtMath>
#include <cstring>

#include "dialoglib/cpu_table.h"
#include "gui_test_support.h"
#include "image/debug_info.h"
#include "target/pod/pod_station.h"
#include "target/pod/port_link_soft.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/run_wiring.h"
#include "workbench/frame/workspace_bar.h"
#include "workbench/windows/memory_caret.h"
#include "workbench/windows/memory_row_text.h"
#include "workbench/windows/memory_windows.h"

using namespace tarx;
using testing::LoadAs;
using testing::Press;
using testing::SaveScreenshot;
using testing::TestWorkbench;
using testing::WaitIdle;
using testing::WhenModal;
using testing::WriteFile;

namespace {

const QString kFixture = QStringLiteral(TARX_FIXTURES_DIR "/keil-c-stopwatch");
bool HaveFixtures() { return QFile::exists(kFixture + "/Objects/project"); }

void Screenshot(QWidget& widget, const char* name) {
  QVERIFY(SaveScreenshot(widget, QString::fromLatin1(name)));
}

// The stopwatch stopped at the first line of main (its variables initialised).
void StopAtMain(TestWorkbench& bench) {
  LoadAs(bench, kFixture + "/Objects/project", "c1000");
  const int module = ModuleOfSourceFile(bench.app->debug, (kFixture + "/main.c").toStdString());
  QVERIFY(module >= 0);
  const int address = AddressOfLine(bench.app->debug, 48, module);  // LCD_Init();
  QVERIFY(address > 0);
  QVERIFY(bench.app->run_wiring()->breakpoints().SetProgramBreak(address, true));
  QVERIFY(bench.frame().Execute(cmd::kGo));
  WaitIdle(bench);
  QCOMPARE(bench.app->machine->TargetPC, address);
}

template <class View>
View* BarView(TestWorkbench& bench) {
  return bench.frame().bottomBar()->ShowViewOf<View>();
}

InternalRamView* OpenRam(TestWorkbench& bench) {
  if (!bench.frame().Execute(cmd::kWindowInternalRam)) return nullptr;
  CChildFrame* child = bench.frame().FindWindowKind(kInternalRamWindow);
  return child ? dynamic_cast<InternalRamView*>(child->widget()) : nullptr;
}

QAction* MenuAction(QMenu* menu, int id) {
  for (QAction* action : menu->actions())
    if (action->data().toInt() == id && !action->isSeparator()) return action;
  return nullptr;
}

QStringList MenuTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions()) texts << (action->isSeparator() ? "-" : action->text());
  return texts;
}

// Runs the view's Search with the pattern typed into one field of the dialog.
void SearchThroughDialog(MemoryView* view, const char* field, const QString& typed) {
  WhenModal([field, typed](QWidget* dialog) {
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QString::fromLatin1(field)), typed);
    dialog->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
  }, "DataSearch");
  view->Search();
}

// Counts the UM_UPDATE_STATE messages a window receives.
class UpdateStateCounter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (IsUserMessage(event) && static_cast<UserMessage*>(event)->message() == UM_UPDATE_STATE)
      ++count;
    return false;
  }
};

void FillThroughDialog(MemoryView* view, const char* start, const char* end, const char* data,
                       bool hex) {
  WhenModal([=](QWidget* dialog) {
    dialog->findChild<QLineEdit*>(QStringLiteral("c1047"))->setText(start);
    dialog->findChild<QLineEdit*>(QStringLiteral("c1035"))->setText(end);
    dialog->findChild<QLineEdit*>(QStringLiteral("c1046"))->setText(data);
    dialog->findChild<QCheckBox*>(QStringLiteral("c1045"))->setChecked(hex);
    Press(dialog, QDialogButtonBox::Ok);
  }, "164");
  view->Fill();
}

}  // namespace

class MemoryViewTest : public QObject {
  Q_OBJECT
 private slots:
  void rowText() {
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = uint8_t(i);
    QCOMPARE(QString::fromStdString(MemoryRowText(0x10, bytes)),
             QStringLiteral("00000010  00 01 02 03 04 05 06 07-08 09 0A 0B 0C 0D 0E 0F  ") +
                 QString(16, QChar('.')));
    bytes[0] = 0x41;
    bytes[1] = 0xC1;
    bytes[2] = 0x7E;
    const std::string text = MemoryRowText(0xFFF0, bytes);
    QCOMPARE(int(text.size()), kMemoryRowTextLength);
    QCOMPARE(QString::fromStdString(text.substr(59, 3)), QStringLiteral("A.~"));
  }

  // The caret's moves as a table: keys from a start, then where the caret stands.
  void caretMoves() {
    enum Key { kTab, kLeft, kRight, kUp, kDown, kPageUp, kPageDown, kTop, kBottom };
    struct Case {
      const char* name;
      int start_cursor, start_column;
      bool ascii;
      std::vector<Key> keys;
      int cursor, column, screen_row, top_row;
    };
    // 64 KB in a window of 10 rows; the caret starts on window row 3.
    const Case cases[] = {
        {"right skips the separator", 0x35, 16, false, {kRight}, 0x36, 18, 3, 0},
        {"right from the last column goes down", 0x3F, 46, false, {kRight}, 0x40, 0, 4, 0},
        {"left from the first column goes up", 0x30, 0, false, {kLeft}, 0x2F, 46, 2, 0},
        {"left at the very first byte", 0x00, 0, false, {kLeft}, 0x00, 0, 0, 0},
        {"right at the very last byte", 0xFFFF, 64, true, {kRight}, 0xFFFF, 64, 9, 0xFF6},
        {"tab keeps the second digit", 0x35, 16, false, {kTab, kTab}, 0x35, 16, 3, 0},
        {"tab to characters", 0x35, 16, false, {kTab}, 0x35, 54, 3, 0},
        {"up at row 0 stays", 0x05, 15, false, {kUp}, 0x05, 15, 0, 0},
        {"down scrolls at the window's end", 0x95, 15, false,
         {kDown, kDown, kDown, kDown, kDown, kDown, kDown}, 0x105, 15, 9, 7},
        {"page up below 0 goes to row 0", 0x35, 15, false, {kPageUp}, 0x05, 15, 0, 0},
        {"page down scrolls a page", 0x35, 15, false, {kPageDown}, 0xD5, 15, 3, 10},
        {"page down stops at the end", 0xFFE5, 15, false, {kPageDown}, 0xFFF5, 15, 9, 0xFF6},
        {"bottom", 0x35, 15, false, {kBottom}, 0xFFFF, 45, 9, 0xFF6},
        {"top", 0x1235, 54, true, {kTop}, 0x0000, 49, 0, 0},
    };
    for (const Case& c : cases) {
      MemoryCaret caret;
      caret.asciiMode = c.ascii;
      caret.Reset(0x10000, 10);
      caret.cursor = c.start_cursor;
      caret.column = c.start_column;
      caret.screenRow = 3;
      caret.Relayout();
      for (Key key : c.keys) {
        switch (key) {
          case kTab: caret.Tab(); break;
          case kLeft: caret.Left(); break;
          case kRight: caret.Right(); break;
          case kUp: caret.Up(); break;
          case kDown: caret.Down(); break;
          case kPageUp: caret.PageUp(); break;
          case kPageDown: caret.PageDown(); break;
          case kTop: caret.ToTop(); break;
          case kBottom: caret.ToBottom(); break;
        }
        caret.Relayout();
      }
      const QString where = QStringLiteral("%1: cursor %2 column %3 row %4 top %5")
                                .arg(c.name).arg(caret.cursor, 0, 16).arg(caret.column)
                                .arg(caret.screenRow).arg(caret.topRow, 0, 16);
      QVERIFY2(caret.cursor == c.cursor && caret.column == c.column &&
                   caret.screenRow == c.screen_row && caret.topRow == c.top_row,
               qPrintable(where));
    }
    // A click on a separator selects the digit before it; clicks off the rows do nothing.
    MemoryCaret caret;
    caret.Reset(0x80, 20);
    QVERIFY(caret.ClickAt(10 + 5, 2));
    QCOMPARE(caret.cursor, 0x21);
    QCOMPARE(caret.column, 4);
    QVERIFY(caret.ClickAt(60, 1));
    QVERIFY(caret.asciiMode);
    QCOMPARE(caret.cursor, 0x11);
    QVERIFY(!caret.ClickAt(20, 8));  // below the eighth (last) row
    QVERIFY(!caret.ClickAt(57, 0));
  }

  void internalRamOfTheStopwatch() {
    if (!HaveFixtures()) QSKIP("fixtures not found (" TARX_FIXTURES_DIR ")");
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    frame.resize(1000, 700);
    frame.show();
    StopAtMain(bench);
    InternalRamView* ram = OpenRam(bench);
    QVERIFY(ram);
    const qsizetype windows = frame.mdiArea()->subWindowList().size();
    QCOMPARE(OpenRam(bench), ram);  // a second use activates the same window
    QCOMPARE(frame.mdiArea()->subWindowList().size(), windows);
    QCOMPARE(frame.mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Internal Ram"));
    // It opens with whole rows in view: no sideways scrolling to see a row's last bytes.
    QCoreApplication::processEvents();
    QVERIFY(ram->viewport()->width() >= qCeil(ram->charWidth() * kMemoryRowTextLength));
    QVERIFY(ram->viewport()->height() >= 8 * ram->charHeight());
    frame.mdiArea()->activeSubWindow()->setGeometry(120, 10, 860, 240);
    QApplication::setActiveWindow(&frame);
    ram->setFocus();
    ram->GoTo(0x0C);
    QCOMPARE(ram->size(), 0x80);  // the 80C31: 8 rows
    // Sec = 58 at 0CH, Hour = 23 at 0DH, Min = 59 at 0EH (the linker's map).
    QCOMPARE(QString::fromStdString(ram->WindowRowText(0).substr(10 + 3 * 12, 8)),
             QStringLiteral("3A 17 3B"));
    QCOMPARE(QString::fromStdString(ram->WindowRowText(7).substr(0, 8)),
             QStringLiteral("00000070"));
    QVERIFY(ram->WindowRowText(8).empty());
    Screenshot(frame, "internal-ram");

    // Typing "5" then "a" on Sec: 5AH in the machine state, caret on the next byte's first digit;
    // each edit tells the other windows, the XDATA tab among them.
    UpdateStateCounter xdata_updates;
    BarView<XdataView>(bench)->installEventFilter(&xdata_updates);
    ram->setFocus();
    ram->GoTo(0x0C);
    QTest::keyClicks(ram, "5a");
    QCOMPARE(xdata_updates.count, 2);
    QCOMPARE(bench.app->machine->InternalMemory[0x0C], uint8_t(0x5A));
    QCOMPARE(ram->cursor(), 0x0D);
    QCOMPARE(ram->caret().column, 39);
    QVERIFY(ram->caret().highNibble);
    QTest::keyClicks(ram, "x");  // no hex digit: nothing
    QCOMPARE(bench.app->machine->InternalMemory[0x0D], uint8_t(23));
    // Character mode writes the character's code.
    QTest::keyClick(ram, Qt::Key_Tab);
    QTest::keyClicks(ram, "A");
    QCOMPARE(bench.app->machine->InternalMemory[0x0D], uint8_t('A'));
    QCOMPARE(ram->cursor(), 0x0E);

    QTest::keyClick(ram, Qt::Key_Tab);
    QVERIFY(ram->SearchFrom(std::string("\x41\x3B"), 0));
    QCOMPARE(ram->cursor(), 0x0D);

    // Fill: the end beyond the 128 bytes stops at 7FH; start above end changes nothing.
    bench.app->machine->InternalMemory[0x100] = 0x12;
    FillThroughDialog(ram, "70", "1FF", "EE", true);
    QCOMPARE(bench.app->machine->InternalMemory[0x7F], uint8_t(0xEE));
    QCOMPARE(bench.app->machine->InternalMemory[0x100], uint8_t(0x12));
    const auto before = bench.app->machine->InternalMemory;
    FillThroughDialog(ram, "20", "10", "1", true);
    QVERIFY(bench.app->machine->InternalMemory == before);
    FillThroughDialog(ram, "100", "110", "7", false);  // decimal 64H..6EH
    QCOMPARE(bench.app->machine->InternalMemory[0x64], uint8_t(7));
    QCOMPARE(bench.app->machine->InternalMemory[0x6E], uint8_t(7));
    QCOMPARE(bench.app->machine->InternalMemory[0x63], before[0x63]);

    std::unique_ptr<QMenu> menu(ram->CreateContextMenu(ram));
    QCOMPARE(MenuTexts(menu.get()),
             (QStringList{"Locate", "Search", "Search Next", "-", "Fill"}));
    QVERIFY(MenuAction(menu.get(), memory_cmd::kSearchNext)->isEnabled() == false);

    // Step over LCD_Init: the variables in RAM keep the typed value (the program does not
    // touch Sec there).
    QVERIFY(frame.Execute(cmd::kStepOver));
    WaitIdle(bench);
    QCOMPARE(QString::fromStdString(ram->WindowRowText(0).substr(10 + 3 * 12, 2)),
             QStringLiteral("5A"));
  }

  void codeTabSearchAndLocate() {
    if (!HaveFixtures()) QSKIP("fixtures not found (" TARX_FIXTURES_DIR ")");
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    frame.resize(1000, 700);
    frame.show();
    LoadAs(bench, kFixture + "/Objects/project", "c1000");
    CodeView* code = BarView<CodeView>(bench);
    QVERIFY(code);
    QCOMPARE(code->size(), 0x10000);

    SearchThroughDialog(code, "c1021", "Stopwatch:");
    const int hit = code->cursor();
    QVERIFY(hit > 0);
    QVERIFY(std::memcmp(&bench.app->machine->CodeMemory[hit], "Stopwatch:", 10) == 0);
    QCOMPARE(code->caret().screenRow, std::min(8, code->caret().rowsPerPage - 1));
    QCOMPARE(code->searchText(), std::string("Stopwatch:"));
    bench.reporter.messages.clear();
    code->SearchNext();  // the program holds the text once
    QCOMPARE(bench.reporter.messages, std::vector<std::string>{kSearchNotFound});
    QCOMPARE(code->cursor(), hit);

    // The code view is read only.
    const uint8_t before = bench.app->machine->CodeMemory[hit];
    code->setFocus();
    QTest::keyClicks(code, "77");
    QCOMPARE(bench.app->machine->CodeMemory[hit], before);

    WhenModal([](QWidget* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("c1029"));
      edit->setText("1a2");
      dialog->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    }, "DataLocate");
    code->Locate();
    QCOMPARE(code->cursor(), 0x1A2);
    QCOMPARE(code->locateAddress(), 0x1A2);
    std::unique_ptr<QMenu> menu(code->CreateContextMenu(code));
    QCOMPARE(MenuTexts(menu.get()), (QStringList{"Locate", "Search", "Search Next"}));
  }

  void xdataTabPatternsFillAndBreakpoints() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    frame.resize(1000, 700);
    frame.show();
    XdataView* xdata = BarView<XdataView>(bench);
    QVERIFY(xdata);
    QCOMPARE(xdata->size(), 0x10000);
    auto& memory = bench.app->machine->XdataMemory;
    const uint8_t pattern[] = {0xDE, 0xAD, 0xBE};
    std::memcpy(&memory[0x1234], pattern, 3);
    std::memcpy(&memory[0xFFFD], pattern, 3);  // ends on the last address
    memory[0x0000] = 0x77;

    SearchThroughDialog(xdata, "c1019", "DEADBE");
    QCOMPARE(xdata->searchText(), std::string("\xDE\xAD\xBE"));
    QCOMPARE(xdata->cursor(), 0x1234);
    xdata->SearchNext();
    QCOMPARE(xdata->cursor(), 0xFFFD);
    QCOMPARE(xdata->caret().topRow + xdata->caret().screenRow, 0xFFF);
    bench.reporter.messages.clear();
    xdata->SearchNext();  // nothing after the last match: the search does not go round
    QCOMPARE(bench.reporter.messages, std::vector<std::string>{kSearchNotFound});
    QCOMPARE(xdata->cursor(), 0xFFFD);
    QVERIFY(!xdata->SearchFrom(std::string("\xBE\x77"), 0));  // no match across the end

    // Fill, hexadecimal and decimal.
    FillThroughDialog(xdata, "10", "1F", "33", true);
    QCOMPARE(memory[0x10], uint8_t(0x33));
    QCOMPARE(memory[0x1F], uint8_t(0x33));
    QCOMPARE(memory[0x20], uint8_t(0xFF));
    FillThroughDialog(xdata, "256", "300", "200", false);
    QCOMPARE(memory[0x100], uint8_t(200));
    QCOMPARE(memory[0x12C], uint8_t(200));
    QCOMPARE(memory[0x12D], uint8_t(0xFF));

    // Typing characters after Tab.
    xdata->setFocus();
    xdata->GoTo(0x0140);
    QTest::keyClick(xdata, Qt::Key_Tab);
    QTest::keyClicks(xdata, "Hi");
    QCOMPARE(memory[0x140], uint8_t('H'));
    QCOMPARE(memory[0x141], uint8_t('i'));
    QTest::keyClick(xdata, Qt::Key_Tab);

    // The breakpoint item toggles bit 1 of the map at the cursor.
    xdata->GoTo(0x0100);
    std::unique_ptr<QMenu> menu(xdata->CreateContextMenu(xdata));
    QCOMPARE(MenuTexts(menu.get()),
             (QStringList{"Locate", "Search", "Search Next", "-", "Set Break at:(XData)0x0100",
                          "-", "Refresh XData", "-", "Fill"}));
    QVERIFY(!MenuAction(menu.get(), memory_cmd::kRefreshXdata)->isEnabled());  // no pod
    MenuAction(menu.get(), memory_cmd::kXdataBreak)->trigger();
    QVERIFY(bench.app->breakpoints->XdataBreakAt(0x0100));
    QVERIFY(!bench.app->breakpoints->ProgramBreakAt(0x0100));
    menu.reset(xdata->CreateContextMenu(xdata));
    QCOMPARE(MenuAction(menu.get(), memory_cmd::kXdataBreak)->text(),
             QStringLiteral("Remove Break at:(XData)0x0100"));
    MenuAction(menu.get(), memory_cmd::kXdataBreak)->trigger();
    QVERIFY(!bench.app->breakpoints->XdataBreakAt(0x0100));
    xdata->GoTo(0x0104);
    xdata->ToggleXdataBreak();
    // A click on a row's second digit of byte 5, the scroll bar's page and line arrows.
    frame.resizeDocks({frame.bottomBar()}, {380}, Qt::Vertical);
    QApplication::processEvents();
    xdata->GoTo(0x0100);
    const int top = xdata->caret().topRow;
    const QPoint digit(int(xdata->charWidth() * (1 + 10 + 3 * 5 + 1.5)), 4 + 2 * xdata->charHeight() + 3);
    QTest::mouseClick(xdata->viewport(), Qt::LeftButton, {}, digit);
    QCOMPARE(xdata->cursor(), (top + 2) * 16 + 5);
    QVERIFY(!xdata->caret().highNibble);
    const int rows = xdata->caret().rowsPerPage;
    QVERIFY(rows > 8);
    xdata->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(xdata->cursor(), (top + 2 + rows) * 16 + 5);
    QCOMPARE(xdata->verticalScrollBar()->value(), xdata->caret().topRow);
    xdata->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(xdata->cursor(), (top + 1 + rows) * 16 + 5);

    QApplication::setActiveWindow(&frame);
    xdata->setFocus();
    xdata->GoTo(0x0100);
    Screenshot(frame, "xdata-tab");
  }

  void deviceChanges() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    frame.resize(1000, 700);
    frame.show();
    CodeView* code = BarView<CodeView>(bench);
    XdataView* xdata = BarView<XdataView>(bench);
    QVERIFY(OpenRam(bench));

    auto select = [&](int index) {
      QVERIFY(GetCpuParams(bench.app->cpu_params, index));
      frame.SendToDescendants(UM_CPU_CHANGED);
    };
    select(13);  // 89C2051
    QCOMPARE(code->caret().totalRows, 128);
    QCOMPARE(xdata->size(), 1);
    QVERIFY(xdata->WindowRowText(0).empty());
    xdata->setFocus();
    QTest::keyClick(xdata, Qt::Key_Down);
    QTest::keyClicks(xdata, "12");
    QCOMPARE(xdata->cursor(), 0);
    QCOMPARE(bench.app->machine->XdataMemory[0], uint8_t(0xFF));
    QTRY_VERIFY(!frame.FindWindowKind(kInternalRamWindow));  // closed by the change

    select(12);  // 89C1051: 1 KB of code
    WhenModal([](QWidget* dialog) {
      dialog->findChild<QLineEdit*>(QStringLiteral("c1029"))->setText("0FFF");
      dialog->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    }, "DataLocate");
    code->Locate();
    QCOMPARE(code->cursor(), 0x3FF);

    select(1);  // 8xC52
    QCOMPARE(code->caret().totalRows, 4096);
    QCOMPARE(xdata->size(), 0x10000);
    InternalRamView* ram = OpenRam(bench);
    QVERIFY(ram);
    QCOMPARE(ram->caret().totalRows, 16);
    bench.app->machine->InternalMemory[0x17F] = 0xA5;  // upper RAM FFH, not the SFR B
    bench.app->machine->InternalMemory[0xFF] = 0x11;
    frame.mdiArea()->activeSubWindow()->resize(720, 400);
    QCOMPARE(QString::fromStdString(ram->WindowRowText(15).substr(10 + 3 * 15, 2)),
             QStringLiteral("A5"));
  }

  // On the software pod: edits and fills go through to the pod, and an XDATA breakpoint set from
  // the view stops a program writing that address.
  void xdataBreakpointStopsTheProgramOnThePod() {
    TestWorkbench bench;
    WorkbenchOptions options;
    options.program_directory = bench.program_dir();
    options.profile_path = bench.profile_path();
    options.reporter = &bench.reporter;
    options.file_dialogs = &bench.dialogs;
    options.port = PortChoice::kSoft;
    bench.app = std::make_unique<CWorkbenchApp>(options);
    QVERIFY(bench.app->InitInstance());
    QVERIFY(bench.app->run.OnlineMode.load() != 0);
    static_cast<SoftPortLink&>(bench.app->pod_station->port()).set_delays(false);
    SoftPod& pod = *bench.app->pod_station->soft_pod();
    CMainFrame& frame = bench.frame();
    frame.resize(1000, 700);
    frame.show();
    bench.app->settings.emulator.writeXdataBreakEnabled = 1;

    // MOV DPTR,#0100H; MOV A,#55H; MOVX @DPTR,A; SJMP $
    const QString hex = WriteFile(bench.dir.filePath("xwrite.hex"),
                                  ":080000009001007455F080FE30\n:00000001FF\n");
    LoadAs(bench, hex, "c1001");
    QCOMPARE(pod.EmulationByte(PodSpace::kCode, 5), uint8_t(0xF0));  // downloaded

    XdataView* xdata = BarView<XdataView>(bench);
    QVERIFY(xdata);
    xdata->setFocus();
    // An edit goes to the board's RAM (external RAM on the target) and is read back.
    xdata->GoTo(0x0105);
    QTest::keyClicks(xdata, "77");
    QCOMPARE(pod.TargetRam(0x0105), uint8_t(0x77));
    QCOMPARE(bench.app->machine->XdataMemory[0x0105], uint8_t(0x77));
    FillThroughDialog(xdata, "200", "20F", "44", true);
    QCOMPARE(pod.TargetRam(0x0200), uint8_t(0x44));
    QCOMPARE(pod.TargetRam(0x020F), uint8_t(0x44));
    QCOMPARE(pod.TargetRam(0x0210), uint8_t(0xFF));

    xdata->GoTo(0x0100);
    std::unique_ptr<QMenu> menu(xdata->CreateContextMenu(xdata));
    QVERIFY(MenuAction(menu.get(), memory_cmd::kRefreshXdata)->isEnabled());
    MenuAction(menu.get(), memory_cmd::kXdataBreak)->trigger();
    QVERIFY(bench.app->breakpoints->XdataBreakAt(0x0100));
    QVERIFY(pod.BreakBit(PodSpace::kData, 0x0100));

    QVERIFY(frame.Execute(cmd::kGo));
    WaitIdle(bench);  // without the breakpoint SJMP $ would run for ever
    QVERIFY(bench.app->run.TargetStarted.load() != 0);
    QVERIFY(bench.app->machine->TargetPC >= 5 && bench.app->machine->TargetPC <= 6);
    xdata->grab();  // the page comes back from the pod as the view paints
    QCOMPARE(bench.app->machine->XdataMemory[0x0100], uint8_t(0x55));
    int pages_read = 0;  // only the pages of the rows in the window, not all 64
    for (uint8_t flag : bench.app->machine->XdataPageValid) pages_read += flag & 1;
    QVERIFY(pages_read >= 1 && pages_read <= 2);
    QCOMPARE(QString::fromStdString(xdata->WindowRowText(xdata->caret().screenRow).substr(10, 2)),
             QStringLiteral("55"));

    // Refresh XData from the menu: a byte the board changed behind the workbench's back is read
    // again, with every other page of the memory.
    pod.SetTargetRam(0x0102, 0xC3);
    QVERIFY(bench.app->machine->XdataMemory[0x0102] != 0xC3);
    menu.reset(xdata->CreateContextMenu(xdata));
    QVERIFY(menu);
    MenuAction(menu.get(), memory_cmd::kRefreshXdata)->trigger();
    QCOMPARE(bench.app->machine->XdataMemory[0x0102], uint8_t(0xC3));
    pages_read = 0;
    for (uint8_t flag : bench.app->machine->XdataPageValid) pages_read += flag & 1;
    QCOMPARE(pages_read, kXdataPages);
    QCOMPARE(QString::fromStdString(
                 xdata->WindowRowText(xdata->caret().screenRow).substr(10 + 3 * 2, 2)),
             QStringLiteral("C3"));

    // Internal RAM edits reach the pod's chip.
    InternalRamView* ram = OpenRam(bench);
    QVERIFY(ram);
    ram->setFocus();
    ram->GoTo(0x30);
    QTest::keyClicks(ram, "9c");
    QCOMPARE(pod.ChipInternal(0x30), uint8_t(0x9C));
    QCOMPARE(bench.app->machine->InternalMemory[0x30], uint8_t(0x9C));
    QVERIFY(frame.Execute(cmd::kStop));
  }
};

TARX_GUI_TEST_MAIN(MemoryViewTest)
#include "memory_view_test.moc"
