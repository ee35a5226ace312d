// The Call Stack window and the backward commands in the workbench on the real C program: the
// callers of LCD_Delay with their lines, a double click showing a caller's line, Reverse Go over
// Return with the editor and the window following as after a forward stop, the commands'
// enabling, the history's start in the status bar, and the recording setting in the profile.
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTreeWidget>

#include "gui_test_support.h"
#include "project/window_restore_list.h"
#include "target/run/run_control.h"
#include "workbench/editor/edit_view.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/windows/call_stack_window.h"

using namespace tarx;
using testing::LoadAs;
using testing::OpenEditor;
using testing::Press;
using testing::TestWorkbench;
using testing::WaitIdle;
using testing::WhenModal;
using testing::WindowView;

namespace {

const QString kFixture = QStringLiteral(TARX_FIXTURES_DIR "/keil-c-stopwatch");

CallStackWindow* Stack(TestWorkbench& bench) {
  return WindowView<CallStackWindow>(bench.frame(), kCallStackWindow);
}

QStringList Rows(CallStackWindow* stack) {
  QStringList rows;
  for (int i = 0; i < stack->list()->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = stack->list()->topLevelItem(i);
    rows << item->text(0) + " | " + item->text(1) + " | " + item->text(2);
  }
  return rows;
}

}  // namespace

class CallStackWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void callStackAndBackwardCommands() {
    if (!QFile::exists(kFixture + "/Objects/project"))
      QSKIP("fixtures not found (" TARX_FIXTURES_DIR ")");
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    frame.resize(1100, 760);
    frame.show();
    LoadAs(bench, kFixture + "/Objects/project", "c1000");
    frame.UpdateCommands();
    QVERIFY(!frame.action(cmd::kReverseGo)->isEnabled());  // nothing started
    QVERIFY(frame.action(cmd::kRecordHistory)->isChecked());

    // Run to line 20 of LCD_Delay, called by LCD_WriteCommand from LCD_Init from main.
    CMyEditView* lcd = OpenEditor(bench, kFixture + "/LCD1602.c");
    QVERIFY(lcd);
    QTRY_VERIFY(lcd->moduleNumber() >= 0);
    lcd->setCursorPosition(19, 0);
    QVERIFY(frame.Execute(cmd::kRunToCursor));
    WaitIdle(bench);
    QTRY_COMPARE(lcd->pcLine(), 20);

    QVERIFY(frame.Execute(cmd::kWindowCallStack));
    CallStackWindow* stack = Stack(bench);
    QVERIFY(stack);
    QCOMPARE(stack->list()->headerItem()->text(3), QStringLiteral("Frame"));
    // All four columns are in view as the window opens, without scrolling sideways.
    QCoreApplication::processEvents();
    QVERIFY(stack->list()->header()->sectionPosition(3) +
                stack->list()->fontMetrics().horizontalAdvance(QStringLiteral("Frame")) <=
            stack->list()->viewport()->width());
    QCOMPARE(Rows(stack), (QStringList{"LCD_DELAY | LCD1602.c:20 | 046E",
                                       "_LCD_WRITECOMMAND | LCD1602.c:38 | 0477",
                                       "LCD_INIT | LCD1602.c:84 | 0454",
                                       "MAIN | main.c:49 | 000E"}));
    QDir().mkpath(TARX_SCREENSHOT_DIR);
    QVERIFY(frame.grab().save(QStringLiteral(TARX_SCREENSHOT_DIR "/call-stack.png")));

    // A double click on main's frame shows main.c at the call.
    QTreeWidgetItem* main_row = stack->list()->topLevelItem(3);
    emit stack->list()->itemDoubleClicked(main_row, 0);
    QCoreApplication::processEvents();
    SourceView* active = frame.ActiveSourceView();
    QVERIFY(active);
    QVERIFY(active->FilePath().endsWith(QStringLiteral("main.c"), Qt::CaseInsensitive));
    QCOMPARE(active->CaretLine(), 48);

    // Reverse Go over Return: back at the call of LCD_Delay; editor and window follow.
    frame.UpdateCommands();
    QVERIFY(frame.action(cmd::kReverseGoOverReturn)->isEnabled());
    QVERIFY(frame.Execute(cmd::kReverseGoOverReturn));
    WaitIdle(bench);
    QTRY_COMPARE(lcd->pcLine(), 38);
    QCOMPARE(bench.app->machine->TargetPC, 0x0477);
    QCOMPARE(Rows(stack).size(), 3);
    QCOMPARE(Rows(stack).first(), QStringLiteral("_LCD_WRITECOMMAND | LCD1602.c:38 | 0477"));

    // Reverse Go with no breakpoint passed: the start of the history, told in the status bar.
    QVERIFY(frame.Execute(cmd::kReverseGo));
    WaitIdle(bench);
    QCOMPARE(bench.app->machine->TargetPC, 0);
    QCOMPARE(frame.statusBar()->currentMessage(), QString::fromLatin1(kHistoryStartText));
    frame.UpdateCommands();
    QVERIFY(!frame.action(cmd::kStepBack)->isEnabled());
    QVERIFY(frame.action(cmd::kGo)->isEnabled());

    // Recording off: kept in the profile, and nothing to go back to after a step.
    QVERIFY(frame.Execute(cmd::kRecordHistory));
    QVERIFY(!frame.action(cmd::kRecordHistory)->isChecked());
    QVERIFY(frame.Execute(cmd::kTraceInto));
    WaitIdle(bench);
    frame.UpdateCommands();
    QVERIFY(!frame.action(cmd::kReverseTraceInto)->isEnabled());
    bench.app->profile().Sync();
    QSettings profile(bench.profile_path(), QSettings::IniFormat);
    QCOMPARE(profile.value(QStringLiteral("History/Record")).toString(), QStringLiteral("0"));
  }

  // The window is recorded with its place when the workbench closes and comes back there.
  void reopensAtItsPlace() {
    testing::TestWorkbench bench;
    QVERIFY(bench.Start());
    QVERIFY(bench.frame().Execute(cmd::kWindowCallStack));
    QVERIFY(bench.frame().Execute(cmd::kWindowCallStack));  // once only
    QCOMPARE(bench.frame().mdiArea()->subWindowList().size(), 1);
    bench.frame().FindWindowKind(kCallStackWindow)->setGeometry(QRect(40, 30, 380, 220));
    bench.Stop();

    testing::TestWorkbench again;
    QDir(again.program_dir()).removeRecursively();
    QDir().rename(bench.program_dir(), again.program_dir());
    QFile::copy(bench.profile_path(), again.profile_path());
    QVERIFY(again.Start());
    CChildFrame* child = again.frame().FindWindowKind(kCallStackWindow);
    QVERIFY(child);
    QVERIFY(dynamic_cast<CallStackWindow*>(child->widget()));
    QCOMPARE(child->geometry(), QRect(40, 30, 380, 220));
    QCOMPARE(child->windowTitle(), QStringLiteral("Call Stack"));
  }
};

TARX_GUI_TEST_MAIN(CallStackWindowTest)
#include "call_stack_window_test.moc"
