// Breakpoints of the example project: set in the margins of two modules, they stay set — in the
// map, in the margin and, on the software pod, in its breakpoint memory — through a second build,
// a second load and a Download CODE, and still stop the program; the Set Break sheet then removes
// one, and its mark goes, and Work Online's download after detecting the pod puts the rest back.
// On the simulator, breakpoints below a line added to the source move with their lines through
// the build that compiles the change; removed (by the sheet, by Remove All) from a source edited
// since, their marks go for good.
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "gui_test_support.h"
#include "image/debug_info.h"
#include "project/settings.h"
#include "target/pod/pod_station.h"
#include "workbench/dialogs/download_dialog.h"
#include "workbench/editor/edit_view.h"
#include "workbench/frame/build_view.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/breakpoint_marks.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/run_wiring.h"

using namespace tarx;
using testing::LoadAs;
using testing::OpenEditor;
using testing::TestWorkbench;
using testing::WaitIdle;
using testing::WhenModal;

namespace {

struct Mark {
  CMyEditView* view;
  int line;  // 0-based
};

QPoint MarginPoint(CMyEditView* view, int line) {
  view->setFirstVisibleLine(0);
  QCoreApplication::processEvents();
  const int height = view->textHeight(line);
  return QPoint(5, line * height + height / 2);
}

// Every mark with code is a breakpoint in the map and, online, in the pod's code-space breakpoint
// memory, and nothing else is; the comment line keeps its mark without code.
void ExpectBreakpoints(TestWorkbench& bench, const std::vector<Mark>& marks, Mark comment,
                       const char* phase) {
  CWorkbenchApp& app = *bench.app;
  SoftPod* pod = app.run.OnlineMode.load() ? app.pod_station->soft_pod() : nullptr;
  int with_code = 0;
  for (const Mark& mark : marks) {
    QTRY_VERIFY(mark.view->moduleNumber() >= 0);
    const int address = AddressOfLine(app.debug, mark.line, mark.view->moduleNumber());
    QVERIFY2(address >= 0, qPrintable(QStringLiteral("%1: line %2 of %3 has no code").arg(
                               phase).arg(mark.line + 1).arg(mark.view->FilePath())));
    ++with_code;
    QVERIFY2(mark.view->HasBreakpointFlag(mark.line), phase);
    QTRY_COMPARE(mark.view->MarkOfLine(mark.line), 134);
    QVERIFY2(app.breakpoints->ProgramBreakAt(address), phase);
    if (pod) QVERIFY2(pod->BreakBit(PodSpace::kCode, address), phase);
  }
  int in_map = 0;
  for (int a = 0; a < BreakpointMap::kSize; ++a) in_map += app.breakpoints->ProgramBreakAt(a);
  QCOMPARE(in_map, with_code);
  if (pod) QCOMPARE(pod->BreakBitCount(PodSpace::kCode), with_code);
  QTRY_COMPARE(comment.view->MarkOfLine(comment.line), 163);
}

// The counter example copied to `work` and opened as the project, built with the test toolchain.
void OpenExample(TestWorkbench& bench, const QTemporaryDir& work) {
  for (const char* name : {"counter.prj", "main.c", "util.c", "util.h", "led.asm"})
    QVERIFY(QFile::copy(QStringLiteral(TARX_EXAMPLES_DIR "/counter/") + name,
                        work.filePath(QString::fromLatin1(name))));
  Settings& s = bench.app->settings;
  s.assemblerPath = s.compilerPath = s.plmPath = s.linkerPath = TARX_TOOLCHAIN_DIR;
  bench.dialogs.answers = {work.filePath("counter.prj")};
  QVERIFY(bench.frame().Execute(cmd::kProjectOpen));
}

void Build(TestWorkbench& bench) {
  CMainFrame& frame = bench.frame();
  QVERIFY(frame.Execute(cmd::kBuild));
  QCoreApplication::sendPostedEvents(&frame, UM_RELOAD);  // build step 2
  const std::vector<std::string> lines = frame.buildView()->log().lines();
  QVERIFY(std::find(lines.begin(), lines.end(), "Loading File OK.") != lines.end());
  if (bench.app->run.OnlineMode.load())
    QVERIFY(std::find(lines.begin(), lines.end(), "DownLoading OK.") != lines.end());
  QVERIFY(bench.app->image.CodeSize > 0);
}

void DownloadScreenshot(CMainFrame& frame, QString& title) {
  QDir().mkpath(TARX_SCREENSHOT_DIR);
  // The download lets the interface run while it reports progress: grab it half way.
  auto* timer = new QTimer(&frame);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, &frame, &title] {
    auto* dialog = dynamic_cast<DownloadDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog->value() < 40 || dialog->value() >= 100) return;
    timer->stop();
    title = dialog->windowTitle();
    timer->deleteLater();
    QImage image = frame.grab().toImage();
    QPainter painter(&image);
    const QPoint at = frame.mapFromGlobal(dialog->mapToGlobal(QPoint(0, 0)));
    painter.fillRect(QRect(at - QPoint(1, 22), dialog->size() + QSize(2, 23)), QColor(0, 0, 128));
    painter.setPen(Qt::white);
    painter.drawText(at + QPoint(6, -6), dialog->windowTitle());
    painter.drawPixmap(at, dialog->grab());
    painter.end();
    image.save(QStringLiteral(TARX_SCREENSHOT_DIR "/download-progress.png"));
  });
  timer->start();
}

}  // namespace

class BreakpointSurvivalTest : public QObject {
  Q_OBJECT
 private slots:
  void breakpointsSurviveBuildLoadAndDownload() {
    TestWorkbench bench;
    bench.soft_pod = true;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    CWorkbenchApp& app = *bench.app;
    frame.resize(1000, 700);
    frame.show();
    QCOMPARE(app.run.OnlineMode.load(), 1);
    QTemporaryDir work;
    OpenExample(bench, work);
    Build(bench);

    CMyEditView* main_view = OpenEditor(bench, work.filePath("main.c"));
    CMyEditView* util_view = OpenEditor(bench, work.filePath("util.c"));
    QVERIFY(main_view && util_view);
    frame.OnTileVertically(0);
    // main.c lines 12 and 13, util.c line 5 (inside add); main.c line 1 is a comment.
    const std::vector<Mark> marks = {{main_view, 11}, {main_view, 12}, {util_view, 4}};
    const Mark comment{main_view, 0};
    for (const Mark& mark : marks)
      QTest::mouseDClick(mark.view->viewport(), Qt::LeftButton, {}, MarginPoint(mark.view, mark.line));
    QTest::mouseDClick(main_view->viewport(), Qt::LeftButton, {}, MarginPoint(main_view, 0));
    ExpectBreakpoints(bench, marks, comment, "set");

    Build(bench);
    ExpectBreakpoints(bench, marks, comment, "after the second build");

    LoadAs(bench, work.filePath("counter.omf"), "c1000");
    ExpectBreakpoints(bench, marks, comment, "after Load As");

    QString title;
    DownloadScreenshot(frame, title);
    QVERIFY(frame.Execute(cmd::kDownloadCode));
    QVERIFY(QFile::exists(TARX_SCREENSHOT_DIR "/download-progress.png"));
    QCOMPARE(title, QStringLiteral("DownLoad..."));
    ExpectBreakpoints(bench, marks, comment, "after Download CODE");
    QCOMPARE(bench.reporter.messages, std::vector<std::string>{});

    // Go stops at each breakpoint in the order the program reaches them.
    const std::pair<CMyEditView*, int> stops[] = {
        {main_view, 12}, {util_view, 5}, {main_view, 13}, {main_view, 12}};
    for (const auto& [view, line] : stops) {
      QVERIFY(frame.Execute(cmd::kGo));
      WaitIdle(bench);
      QTRY_COMPARE(view->pcLine(), line);
    }

    // The Set Break sheet removes the breakpoint of util.c: map, pod and margin lose it, and Go
    // passes there.
    const int removed = AddressOfLine(app.debug, 4, util_view->moduleNumber());
    WhenModal([removed](QWidget* sheet) {
      auto* list = sheet->findChild<QListWidget*>("c1009");
      const QString text = QString::asprintf("0x%04X", removed);
      list->setCurrentItem(list->findItems(text, Qt::MatchExactly).value(0));
      sheet->findChild<QPushButton*>("c1012")->click();
      sheet->findChild<QPushButton*>("IDOK")->click();
    }, "Dlg_SetBreakPoint");
    QVERIFY(frame.Execute(cmd::kSetBreak));
    QVERIFY(!app.breakpoints->ProgramBreakAt(removed));
    QVERIFY(!app.pod_station->soft_pod()->BreakBit(PodSpace::kCode, removed));
    QVERIFY(!util_view->HasBreakpointFlag(4));
    QTRY_COMPARE(util_view->MarkOfLine(4), 0);
    QVERIFY(main_view->HasBreakpointFlag(11));
    QVERIFY(frame.Execute(cmd::kGo));
    WaitIdle(bench);
    QTRY_COMPARE(main_view->pcLine(), 13);
    QCOMPARE(bench.reporter.messages, std::vector<std::string>{});
    QVERIFY(frame.Execute(cmd::kStop));

    // Work Online finds the pod again, and its detection clears the pod's breakpoint memory: the
    // download that follows gives back the program breakpoints and the XDATA one.
    QVERIFY(app.run_wiring()->breakpoints().ToggleXdataBreak(0x0040));
    QVERIFY(frame.Execute(cmd::kWorkOnline));
    QCOMPARE(app.run.OnlineMode.load(), 1);
    ExpectBreakpoints(bench, {{main_view, 11}, {main_view, 12}}, comment, "after Work Online");
    QVERIFY(app.pod_station->soft_pod()->BreakBit(PodSpace::kData, 0x0040));
    QCOMPARE(app.pod_station->soft_pod()->BreakBitCount(PodSpace::kData), 1);
    QCOMPARE(bench.reporter.messages, std::vector<std::string>{});
  }

  // The user fixes main.c above two breakpoints and builds again (the build saves the file): the
  // marks have moved with their lines, and the rebuilt program stops at the moved lines' code,
  // also after the program is loaded once more.
  void breakpointsFollowAnEditedSourceThroughABuild() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    bench.reporter.messages.clear();  // "No emulator connected." at the start
    CMainFrame& frame = bench.frame();
    CWorkbenchApp& app = *bench.app;
    frame.resize(1000, 700);
    frame.show();
    QTemporaryDir work;
    OpenExample(bench, work);
    Build(bench);
    CMyEditView* main_view = OpenEditor(bench, work.filePath("main.c"));
    QVERIFY(main_view);
    // main.c lines 12 and 13; line 1 is a comment.
    for (int line : {11, 12, 0})
      QTest::mouseDClick(main_view->viewport(), Qt::LeftButton, {}, MarginPoint(main_view, line));
    const Mark comment{main_view, 0};
    ExpectBreakpoints(bench, {{main_view, 11}, {main_view, 12}}, comment, "set");

    // A line added after "steps = 0;" (line 10) puts the two statements on lines 13 and 14.
    main_view->insertAt(QStringLiteral("\n  /* two counters */"), 9,
                        main_view->text(9).remove('\n').size());
    QVERIFY(main_view->HasBreakpointFlag(12) && main_view->HasBreakpointFlag(13));
    QVERIFY(!main_view->HasBreakpointFlag(11));
    Build(bench);
    QVERIFY(testing::ReadFile(work.filePath("main.c")).contains("/* two counters */"));
    const std::vector<Mark> moved = {{main_view, 12}, {main_view, 13}};
    ExpectBreakpoints(bench, moved, comment, "after the build of the edited file");

    LoadAs(bench, work.filePath("counter.omf"), "c1000");
    ExpectBreakpoints(bench, moved, comment, "after Load As");
    for (int line : {13, 14}) {
      QVERIFY(frame.Execute(cmd::kGo));
      WaitIdle(bench);
      QTRY_COMPARE(main_view->pcLine(), line);
    }
    QCOMPARE(bench.reporter.messages, std::vector<std::string>{});

    // Edited again (the statements now on lines 14 and 15): the Set Break sheet removes the
    // first breakpoint and its mark goes from the moved line; Remove All takes every other mark
    // (the comment line's too); the next build brings none back.
    QVERIFY(frame.Execute(cmd::kStop));
    const int removed = AddressOfLine(app.debug, 12, main_view->moduleNumber());
    main_view->insertAt(QStringLiteral("\n"), 9, main_view->text(9).remove('\n').size());
    WhenModal([removed](QWidget* sheet) {
      auto* list = sheet->findChild<QListWidget*>("c1009");
      list->setCurrentItem(list->findItems(QString::asprintf("0x%04X", removed),
                                           Qt::MatchExactly).value(0));
      sheet->findChild<QPushButton*>("c1012")->click();
      sheet->findChild<QPushButton*>("IDOK")->click();
    }, "Dlg_SetBreakPoint");
    QVERIFY(frame.Execute(cmd::kSetBreak));
    QVERIFY(!app.breakpoints->ProgramBreakAt(removed));
    QVERIFY(!main_view->HasBreakpointFlag(13));
    QVERIFY(main_view->HasBreakpointFlag(14) && main_view->HasBreakpointFlag(0));
    QVERIFY(frame.Execute(cmd::kRemoveAllBreakpoints));
    for (int line : {0, 14}) QVERIFY(!main_view->HasBreakpointFlag(line));
    Build(bench);
    QVERIFY(ProgramBreakpoints(*app.breakpoints).empty());
  }
};

TARX_GUI_TEST_MAIN(BreakpointSurvivalTest)
#include "breakpoint_survival_test.moc"
