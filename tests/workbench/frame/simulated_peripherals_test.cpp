// The peripheral model in the workbench: Simulate Peripherals in the Option menu and the
// profile, the SERIAL tab with a program's output and the user's typing, and the cycles pane
// with its stopwatch and clock frequency. The programs are hand-assembled: a UART "hello" that
// polls TI and a receive-echo that sends each byte back plus one, both at timer-1 baud rates.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <thread>

#include "gui_test_support.h"
#include "target/run/queued_serial_link.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/cycles_pane.h"
#include "workbench/frame/workspace_bar.h"
#include "workbench/windows/serial_console_text.h"
#include "workbench/windows/serial_console_view.h"

using namespace tarx;
using testing::Press;
using testing::TestWorkbench;
using testing::WhenModal;
using testing::WriteFile;

namespace {

// Serial port in mode 1, timer 1 in mode 2 reloading 0xFD, running.
#define UART_SETUP 0x75, 0x98, 0x50, 0x75, 0x89, 0x20, 0x75, 0x8D, 0xFD, 0x75, 0x8B, 0xFD, 0xD2, 0x8E

// 000E MOV DPTR,#0022h; 0011 CLR A; MOVC A,@A+DPTR; JZ 001Fh; MOV SBUF,A; JNB TI,$; CLR TI;
// INC DPTR; SJMP 0011h; 001F NOP; SJMP $; 0022 "hello", 01h, CR, LF, 0.
const uint8_t kHello[] = {UART_SETUP, 0x90, 0x00, 0x22, 0xE4, 0x93, 0x60, 0x0A, 0xF5, 0x99,
                          0x30, 0x99, 0xFD, 0xC2, 0x99, 0xA3, 0x80, 0xF2, 0x00, 0x80, 0xFE,
                          'h', 'e', 'l', 'l', 'o', 0x01, '\r', '\n', 0};
constexpr int kHelloEnd = 0x001F;

// 000E JNB RI,$; CLR RI; MOV A,SBUF; INC A; MOV SBUF,A; JNB TI,$; CLR TI; SJMP 000Eh.
const uint8_t kEcho[] = {UART_SETUP, 0x30, 0x98, 0xFD, 0xC2, 0x98, 0xE5, 0x99, 0x04,
                         0xF5, 0x99, 0x30, 0x99, 0xFD, 0xC2, 0x99, 0x80, 0xEF};

template <size_t N>
QByteArray Bytes(const uint8_t (&code)[N]) {
  return QByteArray(reinterpret_cast<const char*>(code), qsizetype(N));
}

void LoadBinary(TestWorkbench& bench, const QByteArray& code) {
  const QString path = WriteFile(bench.dir.filePath(QStringLiteral("program.bin")), code);
  bench.dialogs.answers = {path};
  WhenModal(
      [](QWidget* dialog) {
        dialog->findChild<QRadioButton*>(QStringLiteral("c1002"))->click();  // BINARY
        dialog->findChild<QLineEdit*>(QStringLiteral("c1007"))->setText(QStringLiteral("0"));
        Press(dialog, QDialogButtonBox::Ok);
      },
      QStringLiteral("FileType"));
  QVERIFY(bench.frame().Execute(cmd::kLoadAs));
  QCOMPARE(bench.app->image.CodeSize, int32_t(code.size()));
}

SerialConsoleView* Console(CMainFrame& frame) {
  return frame.bottomBar()->FindViewOf<SerialConsoleView>();
}

void Screenshot(CMainFrame& frame, const char* name) {
  QDir().mkpath(TARX_SCREENSHOT_DIR);
  frame.resize(1000, 700);
  QCoreApplication::processEvents();
  QVERIFY(frame.grab().save(QStringLiteral(TARX_SCREENSHOT_DIR "/%1.png").arg(name)));
}

}  // namespace

// The console's text of byte batches: "|" separates two runs, escapes are in brackets.
std::string Shown(SerialTextDecoder& decoder, const std::string& bytes, int line_limit = 80) {
  std::string text;
  for (const SerialTextRun& run : decoder.Decode(bytes, line_limit))
    text += run.escape ? "[" + run.text + "]" : run.text;
  return text;
}

class SimulatedPeripheralsTest : public QObject {
  Q_OBJECT
 private slots:
  void decoderWritesEveryByteReadably() {
    struct Case {
      std::vector<std::string> batches;
      std::string shown;
      int line_limit;
    };
    const Case cases[] = {
        {{"hi\r\n", "there\n"}, "hi\nthere\n", 80},
        {{"a\r", "\nb"}, "a\nb", 80},                  // CR LF split between batches
        {{"a\n\rb\r\rc"}, "a\n\nb\n\nc", 80},          // LF CR and CR CR: two lines each
        {{"\t~ \x7f"}, "\t~ [\\x7F]", 80},
        {{std::string("\0\x01\x1b\xff", 4)}, "[\\x00\\x01\\x1B\\xFF]", 80},
        {{"abcdefg"}, "abc\ndef\ng", 3},                // a line that never ends is broken
        {{"abc\x02"}, "abc\n[\\x02]", 3},
    };
    for (const Case& c : cases) {
      SerialTextDecoder decoder;
      std::string shown;
      for (const std::string& batch : c.batches) shown += Shown(decoder, batch, c.line_limit);
      QCOMPARE(QString::fromStdString(shown), QString::fromStdString(c.shown));
    }
  }

  // A program that prints for ever leaves the newest kMaxLines lines; what arrives while the
  // console is open comes in one batch per notice; Clear drops what is on its way too.
  void consoleKeepsTheNewestLines() {
    QueuedSerialLink link;
    link.Transmit('<');  // before the console opens: shown when it does
    SerialConsoleView console(link);
    QCOMPARE(console.toPlainText(), QStringLiteral("<"));
    std::string lines;
    for (int i = 0; i < SerialConsoleView::kMaxLines + 700; ++i)
      lines += "line " + std::to_string(i) + "\r\n";
    std::thread worker([&] {
      for (char c : lines) link.Transmit(uint8_t(c));
    });
    worker.join();
    QTRY_VERIFY(console.toPlainText().endsWith(
        QStringLiteral("line %1\n").arg(SerialConsoleView::kMaxLines + 699)));
    QCOMPARE(console.document()->blockCount(), SerialConsoleView::kMaxLines);
    QVERIFY(!console.toPlainText().contains(QStringLiteral("line 699\n")));
    link.Transmit('x');
    console.clearAction()->trigger();
    QCoreApplication::processEvents();
    QTest::qWait(2 * SerialConsoleView::kBatchDelayMs);
    QCOMPARE(console.toPlainText(), QString());
  }

  // The menu item flips the model, shows its state, and a new session starts with it.
  void menuItemTogglesTheModelAndPersists() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    QAction* item = frame.action(cmd::kSimulatePeripherals);
    QVERIFY(item && item->isCheckable());
    QVERIFY(frame.menu(4)->actions().contains(item));  // Option
    QVERIFY(!bench.app->machine->SimulatePeripherals);
    QVERIFY(!item->isChecked());
    QVERIFY(frame.Execute(cmd::kSimulatePeripherals));
    QVERIFY(bench.app->machine->SimulatePeripherals);
    QVERIFY(item->isChecked());
    bench.Stop();

    QVERIFY(bench.Start());
    QVERIFY(bench.app->machine->SimulatePeripherals);
    QVERIFY(bench.frame().action(cmd::kSimulatePeripherals)->isChecked());
    QVERIFY(bench.frame().Execute(cmd::kSimulatePeripherals));
    bench.Stop();
    QVERIFY(bench.Start());
    QVERIFY(!bench.app->machine->SimulatePeripherals);

    // The model is the simulator's: with a pod in use the item is off.
    bench.app->run.OnlineMode.store(1);
    bench.frame().UpdateCommands();
    QVERIFY(!bench.frame().action(cmd::kSimulatePeripherals)->isEnabled());
    QVERIFY(!bench.frame().Execute(cmd::kSimulatePeripherals));
    QVERIFY(!bench.app->machine->SimulatePeripherals);
    bench.frame().cyclesPane()->Refresh();
    QCOMPARE(bench.frame().cyclesPane()->text(), QStringLiteral("No cycle count on the pod"));
    bench.app->run.OnlineMode.store(0);
  }

  // The program's "hello" reaches the SERIAL tab, the unprintable byte as an escape; without
  // the model the same program waits for TI for ever and sends nothing.
  void helloShowsInTheSerialTab() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    SerialConsoleView* console = Console(frame);
    QVERIFY(console);
    QTabWidget* tabs = frame.bottomBar()->tabs();
    QCOMPARE(tabs->tabText(tabs->count() - 1), QStringLiteral("SERIAL"));
    LoadBinary(bench, Bytes(kHello));
    (*bench.app->breakpoints)[kHelloEnd] |= BreakpointMap::kProgramBreak;

    QVERIFY(frame.Execute(cmd::kGo));
    QTest::qWait(300);
    QVERIFY(bench.app->run.RunState.load() != -1);  // stuck on TI
    QVERIFY(frame.Execute(cmd::kHalt));
    QTRY_COMPARE(bench.app->run.RunState.load(), -1);
    QCOMPARE(console->toPlainText(), QString());
    QVERIFY(frame.Execute(cmd::kStop));

    QVERIFY(frame.Execute(cmd::kSimulatePeripherals));
    QVERIFY(frame.Execute(cmd::kGo));
    QTRY_COMPARE(bench.app->run.RunState.load(), -1);
    QCOMPARE(bench.app->machine->TargetPC, kHelloEnd);
    QTRY_COMPARE(console->toPlainText(), QStringLiteral("hello\\x01\n"));
    tabs->setCurrentWidget(console);
    Screenshot(frame, "serial-console");

    console->clearAction()->trigger();
    QCOMPARE(console->toPlainText(), QString());
  }

  // Keys typed into the SERIAL tab reach a running program's receiver; its answers come back.
  void typedInputReachesTheProgram() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    SerialConsoleView* console = Console(frame);
    LoadBinary(bench, Bytes(kEcho));
    QVERIFY(frame.Execute(cmd::kSimulatePeripherals));
    QVERIFY(frame.Execute(cmd::kGo));
    QTRY_VERIFY(bench.app->run.RunState.load() != -1);
    QTest::keyClicks(console, QStringLiteral("abc"));
    QTRY_COMPARE(console->toPlainText(), QStringLiteral("bcd"));
    QTest::keyClick(console, Qt::Key_Return);  // CR comes back as 0Eh
    QTest::keyClick(console, Qt::Key_B, Qt::ControlModifier);  // 02h as 03h
    QTRY_COMPARE(console->toPlainText(), QStringLiteral("bcd\\x0E\\x03"));
    QApplication::clipboard()->setText(QStringLiteral("xy\n"));  // a pasted line ends as Enter
    QTest::keySequence(console, QKeySequence::Paste);
    QTRY_COMPARE(console->toPlainText(), QStringLiteral("bcd\\x0E\\x03yz\\x0E"));
    QCOMPARE(bench.app->serial_link->PendingInput(), size_t(0));
    QVERIFY(frame.Execute(cmd::kHalt));
    QTRY_COMPARE(bench.app->run.RunState.load(), -1);
  }

  // A run's cycles show in the pane; the stopwatch reset zeroes its part, the next instruction
  // counts from there, and the clock frequency changes the times and is kept.
  void cyclesPaneAndStopwatch() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    CyclesPane* pane = frame.cyclesPane();
    QVERIFY(pane);
    LoadBinary(bench, Bytes(kHello));
    (*bench.app->breakpoints)[kHelloEnd] |= BreakpointMap::kProgramBreak;
    QVERIFY(frame.Execute(cmd::kSimulatePeripherals));
    QVERIFY(frame.Execute(cmd::kGo));
    QTRY_COMPARE(bench.app->run.RunState.load(), -1);
    const uint64_t cycles = bench.app->machine->Peripherals.cycles;
    QVERIFY(cycles > 7 * 960);  // seven bytes at 960 cycles each, and more
    const QString total = QStringLiteral("Cycles %1 (%2)").arg(cycles).arg(
        QString::fromStdString(FormatCycleTime(cycles, 12)));
    QCOMPARE(pane->text(), total + QStringLiteral("   Stopwatch %1 (%2)")
                                       .arg(cycles)
                                       .arg(QString::fromStdString(FormatCycleTime(cycles, 12))));

    QVERIFY(frame.Execute(cmd::kResetStopwatch));
    QCOMPARE(pane->text(), total + QStringLiteral("   Stopwatch 0 (0.000 us)"));
    QVERIFY(frame.Execute(cmd::kTraceInto));  // NOP: one cycle
    QTRY_COMPARE(bench.app->run.RunState.load(), -1);
    QCOMPARE(bench.app->machine->Peripherals.cycles, cycles + 1);
    QTRY_VERIFY(pane->text().endsWith(QStringLiteral("Stopwatch 1 (1.000 us)")));

    WhenModal(
        [](QWidget* dialog) {
          static_cast<QInputDialog*>(dialog)->setDoubleValue(24);
          Press(dialog, QDialogButtonBox::Ok);
        },
        QStringLiteral("ClockFrequency"));
    QVERIFY(frame.Execute(cmd::kClockFrequency));
    QVERIFY(pane->text().endsWith(QStringLiteral("Stopwatch 1 (0.500 us)")));
    QVERIFY(pane->toolTip().contains(QStringLiteral("24 MHz")));
    Screenshot(frame, "cycles-pane");
    QVERIFY(pane->grab().save(QStringLiteral(TARX_SCREENSHOT_DIR "/cycles-pane-only.png")));
    bench.Stop();
    QVERIFY(bench.Start());
    QCOMPARE(bench.frame().cyclesPane()->clock_mhz(), 24.0);
  }

  // The pane's and the console's right-click menus hold their commands.
  void contextMenus() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    auto menu_texts = [](QWidget* target) {
      QStringList texts;
      QTimer::singleShot(50, [&texts] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) return;
        for (QAction* action : popup->actions())
          if (!action->isSeparator()) texts << action->text();
        popup->close();
      });
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                              target->mapToGlobal(QPoint(5, 5)));
      QCoreApplication::sendEvent(target, &event);
      return texts;
    };
    QCOMPARE(menu_texts(frame.cyclesPane()),
             (QStringList{"Reset Stopwatch", "Clock Frequency...", "Simulate Peripherals"}));
    QCOMPARE(menu_texts(Console(frame)->viewport()),
             (QStringList{"Copy", "Paste", "Select All", "Clear"}));
  }

  // A long run moves the pane while it goes on, not only when it stops.
  void paneFollowsALongRun() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    LoadBinary(bench, Bytes(kEcho));  // waits for input for ever
    QVERIFY(frame.Execute(cmd::kGo));
    QTRY_VERIFY(bench.app->run.RunState.load() != -1);
    QTest::qWait(2 * CyclesPane::kRefreshMs);
    const QString first = frame.cyclesPane()->text();
    QTRY_VERIFY(frame.cyclesPane()->text() != first);
    QVERIFY(frame.Execute(cmd::kHalt));
    QTRY_COMPARE(bench.app->run.RunState.load(), -1);
    QTRY_VERIFY(frame.cyclesPane()->text().startsWith(
        QStringLiteral("Cycles %1 ").arg(bench.app->machine->Peripherals.cycles)));
  }
};

TARX_GUI_TEST_MAIN(SimulatedPeripheralsTest)
#include "simulated_peripherals_test.moc"
