// The CPU register, peripheral, bit and stack windows: their layout rules, what they show of the
// stopped C program against the machine state, the red marks of a step, editing through the
// "Modify Register" dialog, a bit's double click and the peripheral menu (with the refusal of bad
// input), a timer flag set by hand that the next step sees, and edits reaching the software pod.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <tuple>

#include "gui_test_support.h"
#include "image/debug_info.h"
#include "image/expression_evaluator.h"
#include "target/core/register_list.h"
#include "target/pod/pod_station.h"
#include "workbench/editor/edit_view.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/windows/bit_window.h"
#include "workbench/windows/peripheral_window.h"
#include "workbench/windows/register_window.h"
#include "workbench/windows/stack_window.h"

using namespace tarx;
using testing::LoadAs;
using testing::Press;
using testing::SaveScreenshot;
using testing::TestWorkbench;
using testing::WaitIdle;
using testing::WhenModal;

namespace {

const QString kFixture = QStringLiteral(TARX_FIXTURES_DIR "/keil-c-stopwatch");
constexpr int kR7 = 13, kPc = 0, kSp = 5, kB = 4, kTcon = 17;  // register-list rows
constexpr int kValueColumn = 2;

bool HaveFixtures() { return QFile::exists(kFixture + "/Objects/project"); }

// Load As with the file-type choice (c1000 OMF, c1001 HEX).
template <typename View>
View* OpenWindow(CMainFrame& frame, int command, int kind) {
  if (!frame.Execute(command)) return nullptr;
  CChildFrame* child = frame.FindWindowKind(kind);
  return child ? dynamic_cast<View*>(child->widget()) : nullptr;
}

// Answers the next "Modify Register" (155) or "Modify Variable" (154) dialog with `text`.
void AnswerModify(const char* dialog, const QString& text) {
  WhenModal(
      [text](QWidget* modal) {
        modal->findChild<QLineEdit*>(QStringLiteral("1039"))->setText(text);
        Press(modal, QDialogButtonBox::Ok);
      },
      QLatin1String(dialog));
}

// Polls for any modal dialog while alive; one that opens is cancelled and counted.
struct ModalGuard {
  int opened = 0;
  QTimer timer;
  ModalGuard() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ++opened;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      }
    });
    timer.start(10);
  }
};

// The point of a register's value in the window (for a double click).
QPoint ValuePoint(RegisterWindow* window, int index) {
  const QRect cell = window->cellRect(index);
  return QPoint(cell.left() + 8 * window->metrics().character_width, cell.top() + 4);
}

// Whether some pixel of the area is plainly red (or blue).
bool HasPixel(const QImage& image, const QRect& area, bool red) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int main = red ? c.red() : c.blue();
      const int other = red ? std::max(c.green(), c.blue()) : std::max(c.red(), c.green());
      if (main > 150 && other < 110) return true;
    }
  return false;
}

int RegisterValue(TestWorkbench& bench, int index) {
  return ReadRegister(*bench.app->machine, kRegisterList[size_t(index)]);
}

QTreeWidgetItem* BitRow(PeripheralWindow* window, const QString& reg, int bit) {
  QTreeWidgetItem* item = window->registerItem(reg);
  return item ? item->child(bit) : nullptr;
}

// Selects a row of the peripheral window and runs "Modify Value" from its context menu.
void ModifyFromMenu(PeripheralWindow* window, QTreeWidgetItem* row, const char* dialog,
                    const QString& text) {
  window->tree()->setCurrentItem(row);
  std::unique_ptr<QMenu> menu(window->CreateContextMenu());
  QCOMPARE(menu->actions().size(), 1);
  QAction* modify = menu->actions()[0];
  QCOMPARE(modify->text(), QStringLiteral("Modify Value"));
  QVERIFY(modify->isEnabled());
  AnswerModify(dialog, text);
  modify->trigger();
}

void Screenshot(QWidget* widget, const char* name) {
  QVERIFY(SaveScreenshot(*widget, QString::fromLatin1(name)));
}

// The editor on the left, the four windows beside it, the output bar out of the way; then a
// picture of each window and of the whole frame.
void ScreenshotDebugLayout(CMainFrame& frame, QMdiSubWindow* editor, PeripheralWindow* peripherals) {
  frame.Execute(cmd::kOutput);
  QCoreApplication::processEvents();
  const QRect area = frame.mdiArea()->viewport()->rect();
  editor->showNormal();
  editor->setGeometry(0, 0, 620, area.height());
  frame.FindWindowKind(kRegisterWindow)->setGeometry(620, 0, area.width() - 620, 150);
  frame.FindWindowKind(kPeripheralWindow)->setGeometry(620, 150, 450, area.height() - 150);
  frame.FindWindowKind(kBitWindow)->setGeometry(1070, 150, 310, area.height() - 150);
  frame.FindWindowKind(kStackWindow)->setGeometry(1380, 150, area.width() - 1380, 460);
  peripherals->registerItem("PSW")->setExpanded(true);
  frame.mdiArea()->setActiveSubWindow(editor);
  QCoreApplication::processEvents();
  Screenshot(frame.FindWindowKind(kRegisterWindow), "cpu-window");
  Screenshot(frame.FindWindowKind(kPeripheralWindow), "peripheral-window");
  Screenshot(frame.FindWindowKind(kBitWindow), "bit-window");
  Screenshot(frame.FindWindowKind(kStackWindow), "stack-window");
  Screenshot(&frame, "debug-layout");
}

}  // namespace

class MachineStateWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  // The layout and reading rules, on windows of their own.
  void layoutAndReadingRules() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    MachineState& m = *bench.app->machine;
    bench.app->cpu_params.family = 0;  // the whole list

    RegisterWindow cpu(frame);
    cpu.show();
    const CellMetrics metrics = cpu.metrics();
    QVERIFY(metrics.character_width >= 6 && metrics.character_width <= 8);
    QVERIFY(metrics.line_height >= 19 && metrics.line_height <= 21);
    cpu.resize(20 * metrics.character_width, 40 * metrics.line_height);
    QCOMPARE(cpu.columns(), 1);
    QCOMPARE(cpu.totalRows(), 34);
    cpu.resize(60 * metrics.character_width, 10 * metrics.line_height);
    QCOMPARE(cpu.columns(), 4);
    QCOMPARE(cpu.totalRows(), 9);
    QCOMPARE(cpu.cellText(kPc), QStringLiteral("    PC=0000"));
    QCOMPARE(cpu.cellText(1), QStringLiteral("  DPTR=0000"));
    // A click on a value finds its register; on a label, nothing.
    QCOMPARE(cpu.registerAt(ValuePoint(&cpu, kR7)), kR7);
    QCOMPARE(cpu.registerAt(cpu.cellRect(kR7).topLeft() + QPoint(2, 4)), -1);
    QCOMPARE(cpu.registerAt(ValuePoint(&cpu, kR7) + QPoint(0, metrics.line_height * 3 / 4)), -1);

    // Scrolling a window three rows high over 34 one-column rows.
    cpu.resize(20 * metrics.character_width, 3 * metrics.line_height);
    QCOMPARE(cpu.visibleRows(), 3);
    QScrollBar* bar = cpu.verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(cpu.topRow(), 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(cpu.topRow(), 4);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(cpu.topRow(), 31);
    QCOMPARE(cpu.cellRect(33).top(), 2 * metrics.line_height);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(cpu.topRow(), 0);

    // R0-R7 follow the bank PSW selects.
    m.InternalMemory[sfr::PSW] = 0x08;
    m.InternalMemory[0x08] = 0x42;
    cpu.Refresh();
    QCOMPARE(cpu.cellText(6), QStringLiteral("    R0=42"));
    QVERIFY(cpu.changedAtLastStop(2) && cpu.changedAtLastStop(6) && !cpu.changedAtLastStop(7));
    cpu.Refresh();
    QVERIFY(!cpu.changedAtLastStop(2) && !cpu.changedAtLastStop(6));

    // Stack rows read by the indirect rule, wrapping at 256.
    struct StackCase {
      int sp, depth;
      bool above;
      int index;
    };
    const StackCase stack_cases[] = {
        {0x07, 0, false, 0x07}, {0x07, 0, true, 0x08}, {0x02, 5, false, 0x17D},
        {0xFF, 0, true, 0x00},  {0x81, 0, false, 0x101}, {0x7F, 0, true, 0x100}};
    for (const StackCase& c : stack_cases) {
      m.InternalMemory.fill(0);
      m.InternalMemory[sfr::SP] = uint8_t(c.sp);
      m.InternalMemory[size_t(c.index)] = 0xA5;
      StackWindow stack(frame);
      QCOMPARE(stack.sp(), c.sp);
      QCOMPARE(c.above ? stack.above(c.depth) : stack.below(c.depth), uint8_t(0xA5));
    }

    // The bit and stack windows show one row less than fits (at least one) and scroll down
    // to their last row and no further: 31 rows of bits, 16 depths.
    {
      BitWindow bit_window(frame);
      StackWindow stack_window(frame);
      const std::tuple<RowScrollArea*, int, int> windows[] = {
          {&bit_window, BitWindow::kRows, bit_window.metrics().line_height},
          {&stack_window, StackWindow::kDepths, stack_window.metrics().line_height}};
      for (const auto& [window, rows, lh] : windows) {
        window->show();
        for (const auto& [fit, visible] : {std::pair{1, 1}, {2, 1}, {7, 6}}) {
          window->resize(30 * metrics.character_width, fit * lh + lh / 2);
          QCOMPARE(window->visibleRows(), visible);
          window->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
          QCOMPARE(window->topRow(), rows - visible);
          window->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
          QCOMPARE(window->topRow(), rows - visible);
          window->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
          QCOMPARE(window->topRow(), std::max(0, rows - 2 * visible));
        }
      }
      // The bits' cells follow the scrolling: at the bottom row 30 is shown and row 0 is not.
      bit_window.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
      QVERIFY(bit_window.bitCell(30, 7).isValid());
      QVERIFY(!bit_window.bitCell(0, 7).isValid());
    }

    // The device family decides what is shown.
    QCOMPARE(BitWindow::RowName(26, 3), QStringLiteral("PSW"));
    QCOMPARE(BitWindow::RowName(16, 1), QStringLiteral("P0"));
    QCOMPARE(BitWindow::RowName(16, 2), QString());
    QCOMPARE(BitWindow::RowName(20, 2), QString());
    QCOMPARE(BitWindow::RowName(19, 2), QStringLiteral("SCON"));
    QCOMPARE(BitWindow::RowName(19, 3), QString());
    QCOMPARE(BitWindow::RowName(25, 0), QStringLiteral("T2CON"));
    QCOMPARE(BitWindow::RowName(25, 1), QString());
    QCOMPARE(BitWindow::RowName(3, 0), QString());
    QCOMPARE(BitWindow::ByteOfRow(15), 0x2F);
    QCOMPARE(BitWindow::ByteOfRow(30), 0xF0);
    bench.app->cpu_params.family = 2;
    PeripheralWindow peripherals(frame);
    QCOMPARE(peripherals.tree()->topLevelItemCount(), 8);
    QCOMPARE(peripherals.tree()->topLevelItem(7)->text(0), QStringLiteral("P3"));
    QCOMPARE(RegisterWindow(frame).registerCount(), 27);
    bench.app->cpu_params.family = 0;
    QCOMPARE(PeripheralWindow(frame).tree()->topLevelItemCount(), 11);

    // Each Window command opens its window once; Select CPU's message closes all four.
    const int commands[] = {cmd::kWindowCpu, cmd::kWindowPeripheral, cmd::kWindowBit,
                            cmd::kWindowStack};
    for (int command : commands) {
      QVERIFY(frame.Execute(command));
      QVERIFY(frame.Execute(command));
    }
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 4);
    QStringList titles;
    for (QMdiSubWindow* window : frame.mdiArea()->subWindowList()) titles << window->windowTitle();
    QCOMPARE(titles, (QStringList{"CPU", "Peripheral", "Bit", "Stack"}));
    frame.SendToDescendants(UM_CPU_CHANGED);
    QTRY_COMPARE(frame.mdiArea()->subWindowList().size(), 0);
  }

  // Stopped in the C program: what the windows show, the marks of one step, and the edits.
  void stopwatchStoppedAtALine() {
    if (!HaveFixtures()) QSKIP("fixtures not found (" TARX_FIXTURES_DIR ")");
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    MachineState& m = *bench.app->machine;
    frame.resize(1600, 1000);
    frame.show();
    LoadAs(bench, kFixture + "/Objects/project", "c1000");
    SourceView* source = frame.OpenSourceFile(kFixture + "/main.c");
    QVERIFY(source);
    auto* editor = dynamic_cast<CMyEditView*>(source->widget());
    QCoreApplication::processEvents();
    QTRY_VERIFY(editor->moduleNumber() >= 0);

    // Run to line 58, "KeyScanP3();", inside the main loop.
    editor->setCursorPosition(57, 2);
    QVERIFY(frame.Execute(cmd::kRunToCursor));
    WaitIdle(bench);
    QTRY_COMPARE(editor->pcLine(), 58);

    auto* cpu = OpenWindow<RegisterWindow>(frame, cmd::kWindowCpu, kRegisterWindow);
    auto* peripherals =
        OpenWindow<PeripheralWindow>(frame, cmd::kWindowPeripheral, kPeripheralWindow);
    auto* bits = OpenWindow<BitWindow>(frame, cmd::kWindowBit, kBitWindow);
    auto* stack = OpenWindow<StackWindow>(frame, cmd::kWindowStack, kStackWindow);
    QVERIFY(cpu && peripherals && bits && stack);
    QCOMPARE(cpu->registerCount(), RegisterRowCount(bench.app->cpu_params.family));

    // What they show is the machine state.
    QCOMPARE(cpu->cellText(kPc), QString::asprintf("    PC=%04X", unsigned(m.TargetPC)));
    QCOMPARE(cpu->cellText(kSp), QString::asprintf("    SP=%02X", m.InternalMemory[sfr::SP]));
    QCOMPARE(cpu->cellText(3), QString::asprintf("   ACC=%02X", m.InternalMemory[sfr::ACC]));
    for (int i = 0; i < cpu->registerCount(); ++i) {
      QCOMPARE(cpu->rememberedValue(i), RegisterValue(bench, i));
      QVERIFY(!cpu->changedAtLastStop(i));
    }
    const uint8_t psw = m.InternalMemory[sfr::PSW];
    QTreeWidgetItem* psw_row = peripherals->registerItem("PSW");
    QCOMPARE(psw_row->text(1), QStringLiteral("D0H"));
    QCOMPARE(psw_row->text(kValueColumn), QString::asprintf("0x%02X", psw));
    QCOMPARE(psw_row->text(3), QStringLiteral("Program Status Word"));
    QCOMPARE(psw_row->childCount(), 8);
    for (int bit = 0; bit < 8; ++bit)
      QCOMPARE(psw_row->child(bit)->text(kValueColumn), QString::number((psw >> bit) & 1));
    QCOMPARE(psw_row->child(7)->text(0), QStringLiteral("CY"));
    QCOMPARE(peripherals->registerItem("TMOD")->child(2)->text(0), QStringLiteral("TIMER0(C/T)"));
    // Unfolded, TMOD's long bit names ("TIMER1(GATE)") are read whole, not cut off.
    peripherals->registerItem("TMOD")->setExpanded(true);
    QAbstractItemView* peripheral_tree = peripherals->registerItem("TMOD")->treeWidget();
    const int symbol_width = peripherals->registerItem("TMOD")->treeWidget()->columnWidth(0);
    QVERIFY(symbol_width >= peripheral_tree->sizeHintForColumn(0));
    QVERIFY(symbol_width >= 100);
    QCOMPARE(peripherals->registerItem("TCON")->child(4)->text(kValueColumn), QStringLiteral("1"));
    for (int row = 0; row < BitWindow::kRows; ++row)
      QCOMPARE(bits->rememberedByte(row), m.InternalMemory[size_t(BitWindow::ByteOfRow(row))]);
    // A bit variable of the program (bit 0 of the DATA byte 20).
    ValueDescriptor pause;
    QVERIFY(EvaluateExpression({m, bench.app->debug, bench.app->run}, "PauseFlag", pause));
    QCOMPARE(int(pause.memoryClass), int(memclass::kBit));
    QVERIFY(pause.address < 0x80);
    QCOMPARE((bits->rememberedByte(pause.address / 8) >> (pause.address % 8)) & 1,
             pause.intValue & 1);
    QCOMPARE(stack->sp(), int(m.InternalMemory[sfr::SP]));
    for (int d = 0; d < StackWindow::kDepths; ++d) {
      QCOMPARE(stack->below(d), m.ReadInternal((stack->sp() - d) & 0xFF, true));
      QCOMPARE(stack->above(d), m.ReadInternal((stack->sp() + d + 1) & 0xFF, true));
    }

    // Trace into the call: what changed is red, the rest blue; the return address is on the
    // stack.
    std::vector<int> before;
    for (int i = 0; i < cpu->registerCount(); ++i) before.push_back(RegisterValue(bench, i));
    std::vector<uint8_t> bytes_before;
    for (int row = 0; row < BitWindow::kRows; ++row)
      bytes_before.push_back(m.InternalMemory[size_t(BitWindow::ByteOfRow(row))]);
    const int call = m.TargetPC;
    QCOMPARE(int(m.CodeMemory[size_t(call)]), 0x12);  // LCALL KeyScanP3
    QVERIFY(frame.Execute(cmd::kTraceInto));
    WaitIdle(bench);
    QVERIFY(int(m.TargetPC) != call + 3);
    for (int i = 0; i < cpu->registerCount(); ++i)
      QCOMPARE(cpu->changedAtLastStop(i), RegisterValue(bench, i) != before[size_t(i)]);
    QVERIFY(cpu->changedAtLastStop(kPc) && cpu->changedAtLastStop(kSp));
    QVERIFY(!cpu->changedAtLastStop(kB));
    for (int row = 0; row < BitWindow::kRows; ++row)
      QCOMPARE(bits->changedBits(row),
               uint8_t(bytes_before[size_t(row)] ^ m.InternalMemory[size_t(BitWindow::ByteOfRow(row))]));
    QCOMPARE(stack->sp(), before[kSp] + 2);
    QCOMPARE(stack->below(0), uint8_t((call + 3) >> 8));
    QCOMPARE(stack->below(1), uint8_t(call + 3));
    {
      const QImage image = cpu->viewport()->grab().toImage();
      QVERIFY(HasPixel(image, cpu->cellRect(kPc), true));
      QVERIFY(HasPixel(image, cpu->cellRect(kB), false));
      QVERIFY(!HasPixel(image, cpu->cellRect(kB), true));
    }
    ScreenshotDebugLayout(frame, frame.FindSourceFrame(kFixture + "/main.c"), peripherals);

    // R7 through the dialog; bad input first gets the message and changes nothing.
    const int r7 = RegisterSourceOf(m, kRegisterList[kR7]);
    const uint8_t old_r7 = m.InternalMemory[size_t(r7)];
    for (const char* bad : {"12L", "0x", "1.5", "R7"}) {
      bench.reporter.messages.clear();
      bool stayed_open = false;
      WhenModal(
          [&, bad](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Modify Register"));
            QCOMPARE(dialog->findChild<QLabel*>("1040")->text(), QStringLiteral("R7"));
            QCOMPARE(dialog->findChild<QLabel*>("1041")->text(),
                     QString::asprintf("0x%02X", old_r7));
            dialog->findChild<QLineEdit*>("1039")->setText(QLatin1String(bad));
            Press(dialog, QDialogButtonBox::Ok);
            stayed_open = dialog->isVisible();
            Press(dialog, QDialogButtonBox::Cancel);
          },
          "155");
      QTest::mouseDClick(cpu->viewport(), Qt::LeftButton, {}, ValuePoint(cpu, kR7));
      QVERIFY(stayed_open);
      QCOMPARE(bench.reporter.messages, (std::vector<std::string>{"Not a valid type value."}));
      QCOMPARE(m.InternalMemory[size_t(r7)], old_r7);
    }
    AnswerModify("155", "0x3C");
    QTest::mouseDClick(cpu->viewport(), Qt::LeftButton, {}, ValuePoint(cpu, kR7));
    QCOMPARE(int(m.InternalMemory[size_t(r7)]), 0x3C);
    QCOMPARE(cpu->cellText(kR7), QStringLiteral("    R7=3C"));
    QVERIFY(cpu->changedAtLastStop(kR7));
    // A double click on a label, or while the target runs, opens nothing.
    {
      ModalGuard guard;
      QTest::mouseDClick(cpu->viewport(), Qt::LeftButton, {},
                         cpu->cellRect(kR7).topLeft() + QPoint(3, 4));
      bench.app->run.RunState.store(1);
      QTest::mouseDClick(cpu->viewport(), Qt::LeftButton, {}, ValuePoint(cpu, kR7));
      QTest::mouseDClick(bits->viewport(), Qt::LeftButton, {}, bits->bitCell(0, 7).center());
      peripherals->tree()->setCurrentItem(psw_row);
      std::unique_ptr<QMenu> menu(peripherals->CreateContextMenu());
      QVERIFY(!menu->actions()[0]->isEnabled());
      bench.app->run.RunState.store(-1);
      QTest::qWait(50);
      QCOMPARE(guard.opened, 0);
      QCOMPARE(int(m.InternalMemory[0x20] >> 7), int(bytes_before[0] >> 7));
    }

    // A bit by double click: the leftmost bit of row 0 is bit 7 of byte 20 (bit address 07).
    const uint8_t byte20 = m.InternalMemory[0x20];
    QTest::mouseDClick(bits->viewport(), Qt::LeftButton, {}, bits->bitCell(0, 7).center());
    QCOMPARE(int(m.InternalMemory[0x20]), byte20 ^ 0x80);
    QCOMPARE(bits->changedBits(0), uint8_t(0x80));
    QCOMPARE(bits->rememberedByte(0), m.InternalMemory[0x20]);
    QVERIFY(!cpu->changedAtLastStop(kR7));  // the broadcast refreshed the other windows

    // An SFR bit through the peripheral window's menu: TR0 off changes TCON by 0x10, which the
    // register window shows after the broadcast.
    const uint8_t tcon = m.InternalMemory[sfr::TCON];
    QCOMPARE(tcon & 0x10, 0x10);
    ModifyFromMenu(peripherals, BitRow(peripherals, "TCON", 4), "154", "0");
    QCOMPARE(int(m.InternalMemory[sfr::TCON]), tcon & ~0x10);
    QCOMPARE(peripherals->registerItem("TCON")->text(kValueColumn),
             QString::asprintf("0x%02X", tcon & ~0x10));
    QCOMPARE(BitRow(peripherals, "TCON", 4)->text(kValueColumn), QStringLiteral("0"));
    QCOMPARE(cpu->rememberedValue(kTcon), tcon & ~0x10);
    QVERIFY(cpu->changedAtLastStop(kTcon));
    // A float for a bit is refused.
    bench.reporter.messages.clear();
    WhenModal(
        [](QWidget* dialog) {
          QCOMPARE(dialog->findChild<QLabel*>("1038")->text(), QStringLiteral("bit"));
          dialog->findChild<QLineEdit*>("1039")->setText("1.5");
          Press(dialog, QDialogButtonBox::Ok);
          Press(dialog, QDialogButtonBox::Cancel);
        },
        "154");
    peripherals->ModifyValue();
    QCOMPARE(bench.reporter.messages, (std::vector<std::string>{"Not a valid type value."}));
    // A TMOD bit changes TMOD itself, not the TCON or P1 bit its row's address would name.
    const uint8_t tmod = m.InternalMemory[sfr::TMOD];
    const uint8_t p1 = m.InternalMemory[sfr::P1];
    const uint8_t tcon_now = m.InternalMemory[sfr::TCON];
    ModifyFromMenu(peripherals, BitRow(peripherals, "TMOD", 1), "154", "1");
    QCOMPARE(int(m.InternalMemory[sfr::TMOD]), tmod | 0x02);
    QCOMPARE(m.InternalMemory[sfr::P1], p1);
    QCOMPARE(m.InternalMemory[sfr::TCON], tcon_now);
    // A register row opens "Modify Register" for the SFR.
    ModifyFromMenu(peripherals, peripherals->registerItem("IP"), "155", "0x15");
    QCOMPARE(int(m.InternalMemory[sfr::IP]), 0x15);
    QCOMPARE(cpu->rememberedValue(19), 0x15);

    // A new PC of the loaded program, typed in the CPU window, moves the PC mark to its line.
    const int line49 = AddressOfLine(bench.app->debug, 48, editor->moduleNumber());
    QVERIFY(line49 > 0);
    AnswerModify("155", QString::asprintf("0x%04X", unsigned(line49)));
    QTest::mouseDClick(cpu->viewport(), Qt::LeftButton, {}, ValuePoint(cpu, kPc));
    QCOMPARE(int(m.TargetPC), line49);
    QVERIFY(bench.app->run.TargetStarted.load());
    QTRY_COMPARE(editor->pcLine(), 49);
    QCOMPARE(cpu->rememberedValue(kPc), line49);
    // Set New PC does the same; the new PC stays marked as changed once its line is shown.
    AnswerModify("155", QString::asprintf("0x%04X", unsigned(line49 + 3)));
    QVERIFY(frame.Execute(cmd::kSetNewPc));
    QCOMPARE(int(m.TargetPC), line49 + 3);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QCOMPARE(cpu->rememberedValue(kPc), line49 + 3);
    QVERIFY(cpu->changedAtLastStop(kPc));
  }

  // A timer flag set by hand in the peripheral window: the next step leaves "JNB TF0,$".
  void timerFlagSetByHandEndsTheWait() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    MachineState& m = *bench.app->machine;
    // 0000: JNB TF0,$   0003: NOP   0004: SJMP $
    const QString hex = testing::WriteFile(bench.dir.filePath("wait.hex"),
                                           ":06000000308DFD0080FEC2\n:00000001FF\n");
    LoadAs(bench, hex, "c1001");
    QCOMPARE(int(bench.app->image.CodeSize), 6);
    QVERIFY(frame.Execute(cmd::kTraceInto));  // the reset
    WaitIdle(bench);
    // Left to itself the program waits for the flag until halted.
    QVERIFY(frame.Execute(cmd::kGo));
    QTest::qWait(100);
    QVERIFY(bench.app->run.RunState.load() != -1);
    QVERIFY(frame.Execute(cmd::kHalt));
    WaitIdle(bench);
    QVERIFY(m.TargetPC == 0);
    auto* peripherals =
        OpenWindow<PeripheralWindow>(frame, cmd::kWindowPeripheral, kPeripheralWindow);
    QVERIFY(peripherals);
    {
      // With no row selected "Modify Value" is greyed.
      std::unique_ptr<QMenu> menu(peripherals->CreateContextMenu());
      QVERIFY(!menu->actions()[0]->isEnabled());
    }
    ModifyFromMenu(peripherals, BitRow(peripherals, "TCON", 5), "154", "1");
    QCOMPARE(int(m.InternalMemory[sfr::TCON]), 0x20);
    QVERIFY(frame.Execute(cmd::kTraceInto));
    WaitIdle(bench);
    QCOMPARE(int(m.TargetPC), 3);
  }

  // Online, every edit is written through to the pod's chip.
  void editsReachTheSoftwarePod() {
    if (!HaveFixtures()) QSKIP("fixtures not found (" TARX_FIXTURES_DIR ")");
    TestWorkbench bench;
    bench.soft_pod = true;
    QVERIFY(bench.Start());
    QVERIFY(bench.app->run.OnlineMode.load());
    SoftPod* pod = bench.app->pod_station->soft_pod();
    QVERIFY(pod);
    CMainFrame& frame = bench.frame();
    MachineState& m = *bench.app->machine;
    LoadAs(bench, kFixture + "/Objects/project", "c1000");
    QVERIFY(frame.Execute(cmd::kTraceInto));
    WaitIdle(bench);
    QVERIFY(bench.app->run.TargetStarted.load());

    auto* cpu = OpenWindow<RegisterWindow>(frame, cmd::kWindowCpu, kRegisterWindow);
    auto* bits = OpenWindow<BitWindow>(frame, cmd::kWindowBit, kBitWindow);
    auto* peripherals =
        OpenWindow<PeripheralWindow>(frame, cmd::kWindowPeripheral, kPeripheralWindow);
    QVERIFY(cpu && bits && peripherals);
    const int r7 = RegisterSourceOf(m, kRegisterList[kR7]);
    AnswerModify("155", "0x5A");
    QTest::mouseDClick(cpu->viewport(), Qt::LeftButton, {}, ValuePoint(cpu, kR7));
    QCOMPARE(int(pod->ChipInternal(r7)), 0x5A);
    AnswerModify("155", "0x1234");
    QTest::mouseDClick(cpu->viewport(), Qt::LeftButton, {}, ValuePoint(cpu, 1));
    QCOMPARE(int(pod->ChipInternal(sfr::DPH)), 0x12);
    QCOMPARE(int(pod->ChipInternal(sfr::DPL)), 0x34);
    const uint8_t byte21 = m.InternalMemory[0x21];
    QTest::mouseDClick(bits->viewport(), Qt::LeftButton, {}, bits->bitCell(1, 0).center());
    QCOMPARE(int(pod->ChipInternal(0x21)), byte21 ^ 0x01);
    ModifyFromMenu(peripherals, BitRow(peripherals, "IE", 7), "154", "1");
    QCOMPARE(pod->ChipInternal(sfr::IE) & 0x80, 0x80);
    // The next stop reads the chip back: the edits are still there.
    frame.SendToDescendants(UM_UPDATE_STATE);
    QCOMPARE(cpu->rememberedValue(kR7), 0x5A);
  }
};

TARX_GUI_TEST_MAIN(MachineStateWindowsTest)
#include "machine_state_windows_test.moc"
