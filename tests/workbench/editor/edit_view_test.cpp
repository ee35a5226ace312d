// The source editor view on the real C program: breakpoints by margin double click, Go, Step
// over and Run to Cursor moving the program-counter mark, value tips, the mixed listing, a header
// without marks, read-only debugging, Set New PC, the placement of a reopened window, the close
// question, a GBK file saved byte for byte, and a pipe or device refused as a source.
#include <sys/stat.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStringEncoder>

#include "gui_test_support.h"
#include "image/debug_info.h"
#include "project/settings.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/editor/edit_view.h"

using namespace tarx;
using testing::LoadAs;
using testing::OpenEditor;
using testing::Press;
using testing::ReadFile;
using testing::SaveScreenshot;
using testing::TestWorkbench;
using testing::WaitIdle;
using testing::WhenModal;
using testing::WriteFile;

namespace {

const QString kFixture = QStringLiteral(TARX_FIXTURES_DIR "/keil-c-stopwatch");

bool HaveFixtures() { return QFile::exists(kFixture + "/Objects/project"); }

// Rests the mouse on a word of a line (scrolled to `top`) and waits for the tip (the caller
// checks that it came).
void HoverOn(CMyEditView* view, int line, const QString& word, int top) {
  const int column = view->text(line).indexOf(word) + 1;
  QVERIFY(column > 0);
  view->setFirstVisibleLine(top);
  QCoreApplication::processEvents();
  const int height = view->textHeight(line);
  const long position = view->positionFromLineIndex(line, column);
  const QPoint at(int(view->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position)),
                  (line - view->firstVisibleLine()) * height + height / 2);
  QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &move);
  QTRY_VERIFY_WITH_TIMEOUT(view->tipWindow() != nullptr, 3000);
}

// Load As on the stopwatch module (OMF).
void LoadStopwatch(TestWorkbench& bench) {
  LoadAs(bench, kFixture + "/Objects/project", "c1000");
  QVERIFY(bench.app->image.CodeSize > 1000);
}

// The centre of a text line in the view's viewport (the line is scrolled to the top first).
QPoint LinePoint(CMyEditView* view, int line, int x) {
  view->setFirstVisibleLine(std::max(0, line - 3));
  QCoreApplication::processEvents();
  const int height = view->textHeight(line);
  return QPoint(x, (line - view->firstVisibleLine()) * height + height / 2);
}

void Screenshot(CMainFrame& frame, const char* name, QWidget* tip = nullptr) {
  QImage image = frame.grab().toImage();
  if (tip) {  // the tip is a window of its own: paint it where it stands over the frame
    QPainter painter(&image);
    painter.drawPixmap(frame.mapFromGlobal(tip->pos()), tip->grab());
  }
  QVERIFY(SaveScreenshot(image, QString::fromLatin1(name)));
}

}  // namespace

class EditViewTest : public QObject {
  Q_OBJECT
 private slots:
  void documentTypes() {
    const std::string dir = "/tmp/prog";
    const std::pair<const char*, int> cases[] = {
        {"/a/b/X.ASM", 0}, {"/a/init.a51", 0}, {"/a/main.c", 3},  {"/a/x.H", 4},  {"/a/p.plm", 5},
        {"/a/x.lst", -1},  {"/tmp/prog/MIXDISAS.TXT", 2}, {"/tmp/prog/disassam.txt", 1},
        {"/a/disassam.txt", -1}, {"/a/readme", -1}};
    for (const auto& [path, type] : cases)
      QCOMPARE(DocumentTypeOf(QString::fromLatin1(path), dir), type);
  }

  void debugTheStopwatchInItsSource() {
    if (!HaveFixtures()) QSKIP("fixtures not found (" TARX_FIXTURES_DIR ")");
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    frame.resize(1000, 700);
    frame.show();
    LoadStopwatch(bench);
    CMyEditView* view = OpenEditor(bench, kFixture + "/MAIN.C");  // found without regard to case
    QVERIFY(view);
    QCOMPARE(view->document().DocumentType, int(kCSource));
    QTRY_VERIFY(view->moduleNumber() >= 0);
    QVERIFY(view->windowTitle().endsWith("main.c"));
    frame.mdiArea()->activeSubWindow()->showMaximized();
    QVERIFY(!view->isReadOnly());

    // Line 49 "LCD_Init();": a double click in the margin sets the breakpoint.
    const int module = view->moduleNumber();
    const int address = AddressOfLine(bench.app->debug, 48, module);
    QVERIFY(address > 0);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, LinePoint(view, 48, 5));
    QVERIFY(bench.app->breakpoints->ProgramBreakAt(address));
    QVERIFY(view->HasBreakpointFlag(48));
    QTRY_COMPARE(view->MarkOfLine(48), 134);
    // A comment line gets the mark without code; a second double click takes it away again.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, LinePoint(view, 47, 5));
    QTRY_COMPARE(view->MarkOfLine(47), 163);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, LinePoint(view, 47, 5));
    QTRY_COMPARE(view->MarkOfLine(47), 0);
    // A double click in the text is the kit's (no breakpoint).
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, LinePoint(view, 49, 60));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, LinePoint(view, 49, 60));
    QVERIFY(!view->HasBreakpointFlag(49));

    // F5 stops on the breakpoint: PC mark on a breakpoint line; sources are read-only now.
    QVERIFY(frame.Execute(cmd::kGo));
    WaitIdle(bench);
    QCOMPARE(int(bench.app->machine->TargetPC), address);
    QTRY_COMPARE(view->pcLine(), 49);
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);  // the stop found the open window
    QTRY_COMPARE(view->MarkOfLine(48), 135);
    QVERIFY(view->isReadOnly());

    // F8 steps over the call to the next line.
    QVERIFY(frame.Execute(cmd::kStepOver));
    WaitIdle(bench);
    QTRY_COMPARE(view->pcLine(), 50);
    QCOMPARE(view->MarkOfLine(49), 133);
    QCOMPARE(view->MarkOfLine(48), 134);

    // Run to Cursor (Ctrl+F10) on line 53.
    view->setCursorPosition(52, 2);
    QVERIFY(frame.Execute(cmd::kRunToCursor));
    WaitIdle(bench);
    QTRY_COMPARE(view->pcLine(), 53);
    QCOMPARE(frame.ActiveSourceView(), static_cast<SourceView*>(view));

    // A tip on "Sec" in line 76 (LCD_ShowNum(2,7,Sec,2);) shows its value; so does one on
    // "PauseFlag" in line 60, with the breakpoint and the PC line in view.
    view->setCursorPosition(52, 0);
    HoverOn(view, 75, QStringLiteral("Sec"), 70);
    QVERIFY(view->tipWindow());
    QCOMPARE(view->tipWindow()->text(), QStringLiteral("Sec = 58  ':'"));
    QTest::keyClick(view, Qt::Key_Shift);  // any key closes it
    QVERIFY(view->tipWindow() == nullptr);
    HoverOn(view, 59, QStringLiteral("PauseFlag"), 44);
    QVERIFY(view->tipWindow());
    QVERIFY2(view->tipWindow()->text().startsWith("PauseFlag = "),
             qPrintable(view->tipWindow()->text()));
    QTRY_COMPARE(view->MarkOfLine(48), 134);
    QTRY_COMPARE(view->MarkOfLine(52), 133);
    Screenshot(frame, "editor-stopped-with-tip", view->tipWindow());
    QEvent leave(QEvent::Leave);  // the mouse leaves the text: the tip goes
    QCoreApplication::sendEvent(view->viewport(), &leave);
    QVERIFY(view->tipWindow() == nullptr);
    QTest::keyClick(view, Qt::Key_Shift);  // any key closes it
    QVERIFY(view->tipWindow() == nullptr);

    // The context menu: the display choices are offered while stopped in a module.
    std::unique_ptr<QMenu> menu(view->CreateContextMenu());
    QCOMPARE(menu->actions().size(), 5);
    QVERIFY(menu->actions()[0]->isEnabled());
    QVERIFY(!menu->actions()[4]->isChecked());

    // View > Source and Disassemble: the mixed listing shows the same stop.
    const int pc = bench.app->machine->TargetPC;
    QVERIFY(frame.Execute(cmd::kSourceAndDisassemble));
    auto* mixed = dynamic_cast<CMyEditView*>(frame.ActiveSourceView()->widget());
    QVERIFY(mixed && mixed != view);
    QCOMPARE(mixed->windowTitle(), QStringLiteral("Source and DisAssemble"));
    QTRY_COMPARE(mixed->moduleNumber(), -3);
    const int listing_line = LineOfAddress(bench.app->debug, pc, -3, false);
    QVERIFY(listing_line > 0);
    QTRY_COMPARE(mixed->pcLine(), listing_line);
    QTRY_COMPARE(mixed->MarkOfLine(listing_line - 1), 133);
    QVERIFY(mixed->text(listing_line - 1).trimmed().startsWith(QStringLiteral("%1").arg(pc, 4, 16, QChar('0')).toUpper()));
    QVERIFY(mixed->isReadOnly());
    // The breakpoint of line 49 shows in the listing too.
    const int bp_line = LineOfAddress(bench.app->debug, address, -3, true);
    mixed->setFirstVisibleLine(std::max(0, bp_line - 3));
    QTRY_COMPARE(mixed->MarkOfLine(bp_line - 1), 134);
    Screenshot(frame, "mixed-listing");

    // The context menu's "Source" brings the source window back after the stop.
    mixed->RunViewCommand(kViewSource);
    QTRY_COMPARE(frame.ActiveSourceView(), static_cast<SourceView*>(view));

    // A header is coloured as C but bound to no module: no marks, no breakpoints.
    CMyEditView* header = OpenEditor(bench, kFixture + "/Timer0.h");
    QVERIFY(header);
    QCOMPARE(header->document().DocumentType, int(kCHeader));
    QCOMPARE(header->moduleNumber(), -1);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, LinePoint(header, 0, 5));
    QCoreApplication::processEvents();
    for (int line = 0; line < header->lines(); ++line) QCOMPARE(header->MarkOfLine(line), 0);

    // Stop: no PC line, sources writable again.
    QVERIFY(frame.Execute(cmd::kStop));
    QTRY_COMPARE(view->pcLine(), -1);
    QTRY_COMPARE(view->MarkOfLine(52), 0);
    QVERIFY(!view->isReadOnly());
    QVERIFY(mixed->isReadOnly());

    // Remove All Breakpoints clears the map and, with it, the line's mark.
    bench.app->settings.emulator.removeAllProgram = 1;
    view->setFirstVisibleLine(45);
    QVERIFY(frame.Execute(cmd::kRemoveAllBreakpoints));
    QVERIFY(!bench.app->breakpoints->ProgramBreakAt(address));
    QTRY_COMPARE(view->MarkOfLine(48), 0);
    QVERIFY(!view->HasBreakpointFlag(48));
  }

  void traceAnAssemblerProgramInItsSource() {
    const QString dir = QStringLiteral(TARX_FIXTURES_DIR "/keil-a51-scheduler");
    if (!QFile::exists(dir + "/Objects/project")) QSKIP("fixtures not found (" TARX_FIXTURES_DIR ")");
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    frame.resize(1000, 700);
    frame.show();
    bench.dialogs.answers = {dir + "/Objects/project"};
    WhenModal([](QWidget* dialog) { Press(dialog, QDialogButtonBox::Ok); }, "FileType");
    QVERIFY(frame.Execute(cmd::kLoadAs));
    // The first F7 only resets; the stop opens the source of address 0000 with its PC line.
    QVERIFY(frame.Execute(cmd::kTraceInto));
    WaitIdle(bench);
    CMyEditView* view = nullptr;
    QTRY_VERIFY((view = dynamic_cast<CMyEditView*>(frame.ActiveSourceView()->widget())));
    QVERIFY(view->FilePath().endsWith("init.a51"));
    QCOMPARE(view->document().DocumentType, int(kAssemblerSource));
    frame.mdiArea()->activeSubWindow()->showMaximized();
    QTRY_COMPARE(view->pcLine(), 20);
    for (int expected : {30, 33, 34}) {
      QVERIFY(frame.Execute(cmd::kTraceInto));
      WaitIdle(bench);
      QTRY_COMPARE(view->pcLine(), expected);
      QCOMPARE(view->MarkOfLine(expected - 1), 133);
    }
    // "mov dptr,#consoleProcess" has run: the tip on "dptr" shows the register in hexadecimal.
    bench.app->settings.hexDisplay = 1;
    HoverOn(view, 32, QStringLiteral("dptr"), 20);
    QVERIFY(view->tipWindow());
    const QString expected = QStringLiteral("dptr = %1H").arg(
        bench.app->machine->InternalMemory[0x83] * 256 + bench.app->machine->InternalMemory[0x82],
        4, 16, QChar('0'));
    QCOMPARE(view->tipWindow()->text(), expected.toUpper().replace("DPTR", "dptr"));
    frame.Execute(cmd::kStop);
  }

  // The whole cycle on the example project: open, build with the tool chain, a breakpoint by
  // double click, F5, F8 over a call, F7 into another module, a value tip.
  void buildTheExampleAndDebugIt() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    frame.resize(1000, 700);
    frame.show();
    QTemporaryDir work;
    for (const char* name : {"counter.prj", "main.c", "util.c", "util.h", "led.asm"})
      QVERIFY(QFile::copy(QStringLiteral(TARX_EXAMPLES_DIR "/counter/") + name,
                          work.filePath(QString::fromLatin1(name))));
    Settings& s = bench.app->settings;
    s.assemblerPath = s.compilerPath = s.plmPath = s.linkerPath = TARX_TOOLCHAIN_DIR;
    bench.dialogs.answers = {work.filePath("counter.prj")};
    QVERIFY(frame.Execute(cmd::kProjectOpen));
    QVERIFY(frame.Execute(cmd::kBuild));
    QTRY_VERIFY_WITH_TIMEOUT(bench.app->image.CodeSize > 0, 60000);
    CMyEditView* main_view = OpenEditor(bench, work.filePath("main.c"));
    QVERIFY(main_view);
    QTRY_VERIFY(main_view->moduleNumber() >= 0);
    frame.mdiArea()->activeSubWindow()->showMaximized();
    QTest::mouseDClick(main_view->viewport(), Qt::LeftButton, {}, LinePoint(main_view, 11, 5));
    QTRY_COMPARE(main_view->MarkOfLine(11), 134);
    QVERIFY(frame.Execute(cmd::kGo));
    WaitIdle(bench);
    QTRY_COMPARE(main_view->pcLine(), 12);
    QCOMPARE(main_view->MarkOfLine(11), 135);
    QVERIFY(frame.Execute(cmd::kStepOver));
    WaitIdle(bench);
    QTRY_COMPARE(main_view->pcLine(), 13);
    QVERIFY(frame.Execute(cmd::kTraceInto));
    WaitIdle(bench);
    CMyEditView* util_view = nullptr;
    QTRY_VERIFY((util_view = dynamic_cast<CMyEditView*>(frame.ActiveSourceView()->widget())) &&
                util_view->FilePath().endsWith("util.c"));
    QTRY_COMPARE(util_view->pcLine(), 9);
    QCOMPARE(util_view->MarkOfLine(8), 133);
    QCOMPARE(main_view->pcLine(), -1);  // the PC is in no line of main.c now
    // Go over Return leaves count_step and stops at the caller's next line start (the return
    // lands inside line 13, which is not the start of a line).
    QVERIFY(frame.Execute(cmd::kGoOverReturn));
    WaitIdle(bench);
    QTRY_COMPARE(main_view->pcLine(), 14);
    QTRY_COMPARE(frame.ActiveSourceView(), static_cast<SourceView*>(main_view));
    // Trace into continually goes on stepping until Halt; the arrow follows the last stop.
    bench.app->run.ContinualDelay = 20;
    QVERIFY(frame.Execute(cmd::kTraceContinually));
    QTest::qWait(300);
    QVERIFY(bench.app->run.RepeatMode);
    QVERIFY(frame.Execute(cmd::kHalt));
    WaitIdle(bench);
    QTest::qWait(100);  // no further pass after the halt
    QCOMPARE(bench.app->run.RunState.load(), -1);
    auto* last = dynamic_cast<CMyEditView*>(frame.ActiveSourceView()->widget());
    QVERIFY(last);
    QTRY_COMPARE(last->pcLine(), LineOfAddress(bench.app->debug, bench.app->machine->TargetPC,
                                               last->moduleNumber(), false));
    QVERIFY(last->pcLine() > 0);
    QVERIFY(frame.Execute(cmd::kStop));
  }

  void setNewPcShowsItsLine() {
    if (!HaveFixtures()) QSKIP("fixtures not found (" TARX_FIXTURES_DIR ")");
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    LoadStopwatch(bench);
    CMyEditView* view = OpenEditor(bench, kFixture + "/main.c");
    QTRY_VERIFY(view->moduleNumber() >= 0);
    const int address = AddressOfLine(bench.app->debug, 57, view->moduleNumber());  // line 58
    QVERIFY(address > 0);
    bool rejected_once = false;
    WhenModal(
        [&](QWidget* dialog) {
          auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("1039"));
          edit->setText("not a number");
          Press(dialog, QDialogButtonBox::Ok);  // refused, the dialog stays
          rejected_once = dialog->isVisible();
          edit->setText(QStringLiteral("0x%1").arg(address, 4, 16, QChar('0')));
          Press(dialog, QDialogButtonBox::Ok);
        },
        "155");
    QVERIFY(frame.Execute(cmd::kSetNewPc));
    QVERIFY(rejected_once);
    QCOMPARE(bench.reporter.messages.back(), std::string("Not a valid type value."));
    QCOMPARE(int(bench.app->machine->TargetPC), address);
    QVERIFY(bench.app->run.TargetStarted.load());
    QTRY_COMPARE(view->pcLine(), 58);
    QTRY_COMPARE(view->MarkOfLine(57), 133);
    frame.Execute(cmd::kStop);
  }

  void placementAndCloseQuestion() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    QTemporaryDir dir;
    QByteArray text;
    for (int i = 1; i <= 200; ++i) text += "int line" + QByteArray::number(i) + ";\n";
    const QString path = WriteFile(dir.filePath("long.c"), text);
    CMyEditView* view = OpenEditor(bench, path);
    view->setSelection(120, 4, 120, 9);
    view->setFirstVisibleLine(110);
    const auto extras = view->PlacementExtras();
    QCOMPARE(extras, (std::array<int, 5>{4, 120, 9, 120, 110}));
    frame.ActiveSourceView()->widget()->parentWidget()->close();
    QCoreApplication::processEvents();
    QVERIFY(frame.mdiArea()->subWindowList().isEmpty());
    view = OpenEditor(bench, path);
    QCOMPARE(view->selectedText(), QStringLiteral("line1"));
    QCOMPARE(view->firstVisibleLine(), 110);
    // A record of a minimised window gives back the text position but not the window's place.
    const QString other = WriteFile(dir.filePath("other.c"), text);
    bench.app->windows.AddWindow(other.toStdString(),
                                 "0,2,-1,-1,-1,-1,5,6,305,206,4,120,9,120,110");
    CMyEditView* minimised = OpenEditor(bench, other);
    QVERIFY(!minimised->parentWidget()->isMinimized());
    QVERIFY(minimised->parentWidget()->geometry() != QRect(5, 6, 300, 200));
    QCOMPARE(minimised->selectedText(), QStringLiteral("line1"));
    minimised->parentWidget()->close();
    QCoreApplication::processEvents();
    // Insert switches to overtype, shown by the OVR indicator.
    auto* ovr = frame.findChild<QLabel*>(QStringLiteral("indicatorOVR"));
    QVERIFY(ovr && !ovr->isEnabled());
    QTest::keyClick(view, Qt::Key_Insert);
    QVERIFY(view->overwriteMode());
    QVERIFY(ovr->isEnabled());
    QTest::keyClick(view, Qt::Key_Insert);
    QVERIFY(!ovr->isEnabled());

    // A modified document asks before its window closes: Cancel keeps it, No drops the change.
    view->setReadOnly(false);
    view->insertAt("x", 0, 0);
    QMdiSubWindow* window = frame.mdiArea()->activeSubWindow();
    auto answer = [](QMessageBox::StandardButton which) {
      return [which](QWidget* box) { static_cast<QMessageBox*>(box)->button(which)->click(); };
    };
    WhenModal(answer(QMessageBox::Cancel), "SaveModified");
    window->close();
    QVERIFY(frame.mdiArea()->subWindowList().contains(window));
    WhenModal(answer(QMessageBox::No), "SaveModified");
    window->close();
    QCoreApplication::processEvents();
    QVERIFY(frame.mdiArea()->subWindowList().isEmpty());
    QCOMPARE(ReadFile(path), text);
  }

  // A pipe or a device named as a source (File > Open, or a module's source name) is not
  // opened: a read would never end.
  void aPipeOrDeviceIsNoSource() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.c");
    QCOMPARE(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    QVERIFY(QFile::link("/dev/zero", dir.filePath("zero.c")));
    for (const QString& path : {pipe, dir.filePath("zero.c")})
      QVERIFY2(!bench.frame().OpenSourceFile(path), qPrintable(path));
    QVERIFY(bench.frame().mdiArea()->subWindowList().isEmpty());
  }

  void gbkSourceRoundTripsAndSaveAsRebinds() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    QTemporaryDir dir;
    QStringEncoder gbk("GB18030");
    const QByteArray bytes =
        gbk.encode(QStringLiteral("/* 秒表：按键中断 */\r\nvoid main(){\r\n\tP2 = 0; // 清零\r\n}\r\n"));
    QVERIFY(!gbk.hasError());
    const QString path = WriteFile(dir.filePath("gbk.c"), bytes);
    CMyEditView* view = OpenEditor(bench, path);
    QVERIFY(view->text().contains(QStringLiteral("按键中断")));
    // Edit, undo, save: the bytes on disk are the original ones.
    view->insertAt(QStringLiteral("中"), 1, 0);
    QVERIFY(view->isModified());
    view->RunCommand(cmd::kUndo);
    view->RunCommand(cmd::kSaveFile);
    QVERIFY(!view->isModified());
    QCOMPARE(ReadFile(path), bytes);
    // Saved under another name the view re-binds and takes that file's type and title.
    const QString other = dir.filePath("gbk.txt");
    bench.dialogs.answers = {other};
    view->RunCommand(cmd::kSaveFileAs);
    QCOMPARE(ReadFile(other), bytes);
    QCOMPARE(view->document().DocumentType, int(kOtherDocument));
    QCOMPARE(view->windowTitle(), other);
    QCOMPARE(view->FilePath(), other);
  }
};

TARX_GUI_TEST_MAIN(EditViewTest)
#include "edit_view_test.moc"
