// Window placement: the profile texts of state windows and of the main window, the restore list
// of editors, and reopening every window in its stacking order after a restart.
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>

#include "gui_test_support.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/document_templates.h"
#include "workbench/editor/source_view.h"
#include "workbench/frame/window_placement.h"
#include "workbench/windows/bit_window.h"
#include "workbench/windows/peripheral_window.h"
#include "workbench/windows/register_window.h"
#include "workbench/windows/stack_window.h"

using namespace tarx;

namespace {

// Writes a one-function C body under the temporary folder and returns its full path; the same text
// serves for the .c and the .asm names, since the editors only need a file that exists.
QString WriteSource(const QTemporaryDir& dir, const QString& name) {
  const QString path = dir.filePath(name);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write("void main(void) {\n}\n");
  return path;
}

// QMdiArea::StackingOrder lists the children from the bottom up, so the last title is the topmost
// window. Editors show their full path as the title and state windows a bare name, and taking the
// file name makes both comparable with short expected lists.
QStringList StackingTitles(CMainFrame& frame) {
  QStringList titles;
  for (QMdiSubWindow* window : frame.mdiArea()->subWindowList(QMdiArea::StackingOrder))
    titles << QFileInfo(window->windowTitle()).fileName();  // editors show the full path
  return titles;
}

}  // namespace

class WindowPlacementTest : public QObject {
  Q_OBJECT
 private slots:
  // The CPU window is recorded when it closes and put back from that record when it opens again,
  // both as a normal rectangle and as a maximised child.
  void stateWindowComesBackAtItsPlace() {
    testing::TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    QVERIFY(frame.Execute(cmd::kWindowCpu));
    CChildFrame* cpu = frame.FindWindowKind(kRegisterWindow);
    QVERIFY(cpu);
    QVERIFY(dynamic_cast<RegisterWindow*>(cpu->widget()));
    QVERIFY(frame.Execute(cmd::kWindowCpu));  // a second use activates the same window
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
    // Closing writes the profile at once, which is why the QSettings read right after it already
    // sees the entry.
    cpu->setGeometry(30, 40, 220, 160);
    cpu->close();
    QSettings ini(bench.profile_path(), QSettings::IniFormat);
    // The last four numbers are left, top, right and bottom: 30 + 220 = 250 and 40 + 160 = 200, so
    // the recorded width and height come back unchanged on reopening.
    QCOMPARE(ini.value("WindowPos/Register").toString(), QStringLiteral("0,1,-1,-1,-1,-1,30,40,250,200"));
    QVERIFY(frame.Execute(cmd::kWindowCpu));
    cpu = frame.FindWindowKind(kRegisterWindow);
    QCOMPARE(cpu->geometry(), QRect(30, 40, 220, 160));
    // A maximised child is recorded so and comes back maximised.
    cpu->showMaximized();
    cpu->close();
    QVERIFY(frame.Execute(cmd::kWindowCpu));
    QVERIFY(frame.FindWindowKind(kRegisterWindow)->isMaximized());
  }

  void minimisedMainWindowPlacementIsIgnored() {
    // Show code 1 is applied and show code 2 counts as minimised (see IsMinimizedShow below), so
    // only the first pass may take the recorded rectangle.
    for (unsigned show : {1u, 2u}) {
      testing::TestWorkbench bench;
      QSettings(bench.profile_path(), QSettings::IniFormat)
          .setValue("WindowPos/MainFrm", QStringLiteral("0,%1,-1,-1,-1,-1,50,60,750,560").arg(show));
      QVERIFY(bench.Start());
      // (a size apart from the default, which fills the 800x600 offscreen screen)
      const bool applied = bench.frame().geometry().size() == QSize(700, 500);
      QCOMPARE(applied, show == 1u);
    }
  }

  // Stopping the workbench records the main window's normal rectangle and the bar layout; the
  // flags field stays 0 for a frame that was only resized.
  void closingRecordsTheMainWindow() {
    testing::TestWorkbench bench;
    QVERIFY(bench.Start());
    bench.frame().setGeometry(20, 30, 700, 500);
    bench.Stop();
    QSettings ini(bench.profile_path(), QSettings::IniFormat);
    std::optional<WindowPlacementFields> p =
        ParsePlacement10(ini.value("WindowPos/MainFrm").toString().toStdString());
    QVERIFY(p);
    QCOMPARE(NormalRectOf(*p).size(), QSize(700, 500));
    QCOMPARE(p->flags, 0u);
    QVERIFY(!ini.value("General/BarState").toByteArray().isEmpty());
  }

  // Two editors and the machine-state windows come back in the same stacking order, each at its
  // recorded place; an editor whose file went away is skipped.
  void reopensInStackingOrder() {
    QTemporaryDir sources;
    const QString a = WriteSource(sources, "a.c");
    const QString b = WriteSource(sources, "b.asm");
    const QString gone = WriteSource(sources, "gone.c");
    testing::TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    // gone.c is opened first so it lies at the bottom of the stack, and its file is deleted only
    // after the profile is written, so the restore list still names it.
    frame.OpenSourceFile(gone);
    // The editor's widget sits inside its sub-window, and the sub-window's geometry is what gets
    // recorded.
    frame.OpenSourceFile(a)->widget()->parentWidget()->setGeometry(10, 10, 300, 200);
    const std::pair<int, QRect> state_windows[] = {{cmd::kWindowCpu, QRect(400, 10, 420, 190)},
                                                   {cmd::kWindowStack, QRect(420, 210, 200, 300)},
                                                   {cmd::kWindowBit, QRect(630, 210, 300, 330)},
                                                   {cmd::kWindowPeripheral, QRect(5, 300, 400, 250)}};
    for (const auto& [command, rect] : state_windows) {
      frame.Execute(command);
      frame.FindWindowKind(TemplateOfCommand(command)->window_kind)->setGeometry(rect);
      // Opening b.asm right after the CPU window puts it between CPU and Stack in the stacking
      // order.
      if (command == cmd::kWindowCpu) frame.OpenSourceFile(b);
    }
    frame.FindSourceFrame(b)->setGeometry(60, 50, 320, 210);
    // Opening a file that is already open activates its window, which moves a.c from second-lowest
    // to the top.
    frame.OpenSourceFile(a);  // brought to the top again
    const QStringList before = StackingTitles(frame);
    QCOMPARE(before, (QStringList{"gone.c", "CPU", "b.asm", "Stack", "Bit", "Peripheral", "a.c"}));
    bench.Stop();
    QFile::remove(gone);

    // A second bench takes over the first one's program folder and profile, so its start reads
    // exactly what the first one wrote when it stopped.
    testing::TestWorkbench again;
    QDir(again.program_dir()).removeRecursively();
    QDir().rename(bench.program_dir(), again.program_dir());
    QFile::copy(bench.profile_path(), again.profile_path());
    QVERIFY(again.Start());
    // The same order as before, less gone.c, whose file no longer exists.
    QCOMPARE(StackingTitles(again.frame()),
             (QStringList{"CPU", "b.asm", "Stack", "Bit", "Peripheral", "a.c"}));
    QCOMPARE(again.frame().FindSourceFrame(b)->geometry(), QRect(60, 50, 320, 210));
    for (const auto& [command, rect] : state_windows)
      QCOMPARE(again.frame().FindWindowKind(TemplateOfCommand(command)->window_kind)->geometry(),
               rect);
    // Each restored state window must hold its own view class, not merely a frame of the right
    // kind.
    QVERIFY(dynamic_cast<RegisterWindow*>(again.frame().FindWindowKind(kRegisterWindow)->widget()));
    QVERIFY(dynamic_cast<BitWindow*>(again.frame().FindWindowKind(kBitWindow)->widget()));
    QVERIFY(dynamic_cast<StackWindow*>(again.frame().FindWindowKind(kStackWindow)->widget()));
    QVERIFY(dynamic_cast<PeripheralWindow*>(
        again.frame().FindWindowKind(kPeripheralWindow)->widget()));
    QCOMPARE(again.frame().FindSourceFrame(a)->geometry(), QRect(10, 10, 300, 200));
  }

  // A rectangle survives the ten-field text, an editor's five view numbers survive the
  // fifteen-field text, a three-field text fails, a ten-field text is not taken for fifteen, and
  // show code 2 counts as minimised while 3 does not.
  void placementTextsRoundTrip() {
    QWidget window;
    window.setGeometry(100, 120, 400, 300);
    WindowPlacementFields p = PlacementOfTopLevel(&window);
    const std::string text = FormatPlacement10(p);
    std::optional<WindowPlacementFields> back = ParsePlacement10(text);
    QVERIFY(back);
    QCOMPARE(NormalRectOf(*back), QRect(100, 120, 400, 300));
    EditorPlacementFields editor{p, {1, 2, 3, 4, 5}};
    std::optional<EditorPlacementFields> editor_back =
        ParsePlacement15(FormatPlacement15(editor));
    QVERIFY(editor_back);
    QCOMPARE(editor_back->view[4], 5);
    QVERIFY(!ParsePlacement10("0,1,2"));
    QVERIFY(!ParsePlacement15(text));
    QVERIFY(IsMinimizedShow(2));
    QVERIFY(!IsMinimizedShow(3));
  }
};

TARX_GUI_TEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
