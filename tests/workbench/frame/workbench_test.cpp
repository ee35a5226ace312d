// The workbench as a whole: start and exit order, the single-instance rule, the project
// commands through their dialogs, Load As in its four types, a build, and screenshots.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "dialoglib/library_loader.h"
#include "gui_test_support.h"
#include "project/path_names.h"
#include "workbench/frame/dialog_library_exports.h"
#include "project/settings_store.h"
#include "workbench/frame/build_view.h"
#include "workbench/dialogs/code_file_dialogs.h"
#include "workbench/frame/command_ids.h"
#include "workbench/dialogs/environment_dialog.h"
#include "workbench/dialogs/file_dialogs.h"
#include "workbench/frame/file_view.h"
#include "workbench/frame/single_instance.h"
#include "workbench/frame/workspace_bar.h"

using namespace tarx;
using testing::TestWorkbench;
using testing::Press;
using testing::WhenModal;
using testing::WriteFile;

namespace {


// Returns a copy of the build view's log lines, so callers see the log as it stood at the call.
std::vector<std::string> Lines(CMainFrame& frame) { return frame.buildView()->log().lines(); }

// Every picture is taken at 1000x700; processing events first lets the resize lay out before the
// grab.
void Screenshot(CMainFrame& frame, const char* name) {
  QDir().mkpath(TARX_SCREENSHOT_DIR);
  frame.resize(1000, 700);
  QCoreApplication::processEvents();
  QVERIFY(frame.grab().save(QStringLiteral(TARX_SCREENSHOT_DIR "/%1.png").arg(name)));
}

// Tests that need the Keil sample check for its OMF module and skip when it is absent.
bool HaveFixtures() { return QFile::exists(TARX_FIXTURES_DIR "/keil-c-stopwatch/Objects/project"); }

}  // namespace

class WorkbenchTest : public QObject {
  Q_OBJECT
 private slots:
  // Checks that start steps and exit steps run in their fixed order. A fresh xdata byte reads 0xFF
  // after start, and saving settings leaves ice.ini in the program folder.
  void startAndExitOrder() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    QCOMPARE(bench.app->start_log,
             (std::vector<std::string>{"splash", "ProgramDirectory", "current module none",
                                       "load settings", "GetCPUPara", "profile", "templates",
                                       "allocate", "detect emulator", "main frame",
                                       "reopen windows", "show", "emulator message"}));
    QCOMPARE(bench.reporter.messages, (std::vector<std::string>{"No emulator connected."}));
    QVERIFY(bench.frame().isVisible());
    QVERIFY(!bench.frame().leftBar()->isVisible());  // shown once a project opens
    QVERIFY(bench.frame().bottomBar()->isVisible());
    QCOMPARE(bench.app->machine->XdataMemory[0x1234], 0xFF);
    Screenshot(bench.frame(), "workbench-empty");
    CWorkbenchApp* app = bench.app.get();
    // The main frame is closed before ExitInstance runs by hand, so exit_log holds just that
    // exit's four steps; the app is destroyed right after.
    app->main_frame()->close();
    app->ExitInstance();
    QCOMPARE(app->exit_log, (std::vector<std::string>{"ReleaseDebugInfo", "close port link",
                                                      "free buffers", "save settings"}));
    QVERIFY(QFile::exists(bench.program_dir() + "/ice.ini"));
    bench.app.reset();
  }

  // A profile holding device index 99 is saved before Start, so the start reads it. Start still
  // succeeds, but its first message is the fatal error.
  void badDeviceIndexGivesInitFatalError() {
    TestWorkbench bench;
    Settings settings;
    settings.SetDefaults(bench.program_dir().toStdString());
    settings.emulator.cpuIndex = 99;
    WindowRestoreList windows;
    ProjectState project;
    RecordingReporter reporter;
    QVERIFY(SaveSettings(bench.program_dir().toStdString(), settings, windows, project, reporter));
    QVERIFY(bench.Start());
    QCOMPARE(bench.reporter.messages.front(), std::string("Init Fatal Error!"));
  }

  // Exit only calls stop_target, once, and leaves the main frame shown.
  void exitCommandLeavesTheWorkbenchOpen() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    int stops = 0;
    bench.app->stop_target = [&] { ++stops; };
    QVERIFY(bench.frame().Execute(cmd::kExit));
    QCOMPARE(stops, 1);
    QVERIFY(bench.frame().isVisible());
  }

  void secondInstanceBringsTheFirstForward() {
    // The process id keeps the name apart from other test runs. The second instance fails to
    // become first and activates the first one; that arrives through the event loop, hence
    // QTRY_COMPARE.
    const QString name = QStringLiteral("tarx-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    QVERIFY(first.BecomeFirst());
    int activations = 0;
    first.on_activate = [&] { ++activations; };
    SingleInstance second(name);
    QVERIFY(!second.BecomeFirst());
    QTRY_COMPARE(activations, 1);
  }

  void projectNewEditCloseOpen() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    bench.reporter.messages.clear();
    QTemporaryDir work;
    const QString source = WriteFile(work.filePath("main.c"), "void main(void) {}\n");
    WriteFile(work.filePath("notes.txt"), "x");
    const QString typed = work.filePath("demo.txt");
    // New: a relative name and a folder that does not exist keep the dialog open.
    WhenModal([&](QWidget* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>("c1007");
      edit->setText("relative");
      Press(dialog, QDialogButtonBox::Ok);
      edit->setText("/no/such/folder/p.prj");
      Press(dialog, QDialogButtonBox::Ok);
      QVERIFY(dialog->isVisible());
      edit->setText(typed);
      Press(dialog, QDialogButtonBox::Ok);
      // Then the project editor of the dialog library: add main.c and press OK.
      WhenModal([&](QWidget* editor) {
        auto* files = editor->findChild<QListWidget*>("c1001");
        // Only main.c is offered; notes.txt in the same folder is not a source.
        QCOMPARE(files->count(), 1);  // only the sources of the project's folder
        files->setCurrentRow(0);
        editor->findChild<QPushButton*>("c1004")->click();
        editor->findChild<QPushButton*>("c1004")->click();  // the same path only once
        QCOMPARE(editor->findChild<QListWidget*>("c1003")->count(), 1);
        editor->findChild<QPushButton*>("IDOK")->click();
      }, "EditProject");
    }, "NewProject");
    QVERIFY(bench.frame().Execute(cmd::kProjectNew));
    QCOMPARE(bench.reporter.messages,
             (std::vector<std::string>{"Enter the filename includes the entire directory path.",
                                       "File create error."}));
    const std::string prj = work.filePath("demo.prj").toStdString();
    QCOMPARE(bench.app->project.path, prj);
    QCOMPARE(bench.app->project.files, (std::vector<std::string>{source.toStdString()}));
    QVERIFY(bench.frame().leftBar()->isVisible());
    QTreeWidgetItem* root = bench.frame().fileView()->root();
    QCOMPARE(root->text(0), QString::fromStdString("Project_Name:" + prj));
    QCOMPARE(root->childCount(), 1);
    Screenshot(bench.frame(), "workbench-project");

    // Edit, then Cancel: nothing changes.
    WhenModal([](QWidget* editor) { editor->findChild<QPushButton*>("IDCANCEL")->click(); },
              "EditProject");
    QVERIFY(bench.frame().Execute(cmd::kProjectEdit));
    QCOMPARE(bench.app->project.files.size(), size_t(1));

    // Close saves; Open reads it back.
    QVERIFY(bench.frame().Execute(cmd::kProjectClose));
    QVERIFY(!bench.app->project.IsOpen());
    QVERIFY(!bench.frame().leftBar()->isVisible());
    QVERIFY(!bench.frame().action(cmd::kProjectClose)->isEnabled());
    // Closing writes the project file, so it has grown past 14 bytes before it is opened again.
    QVERIFY(QFileInfo(work.filePath("demo.prj")).size() > 14);
    // Two answers are queued for two Open commands: the first gets notes.txt and is refused, the
    // second gets demo.prj and reads back the one file.
    bench.dialogs.answers = {work.filePath("notes.txt"), work.filePath("demo.prj")};
    QVERIFY(bench.frame().Execute(cmd::kProjectOpen));
    QCOMPARE(bench.reporter.messages.back(), std::string("Not project file"));
    QVERIFY(bench.frame().Execute(cmd::kProjectOpen));
    QCOMPARE(bench.app->project.path, prj);
    QCOMPARE(bench.app->project.files, (std::vector<std::string>{source.toStdString()}));
    QCOMPARE(bench.dialogs.titles.back(), QStringLiteral("Open Project"));
  }

  // Work Online with no pod on the port: the simulator stays in charge with the program, its
  // debug information and its breakpoints, and the user is told.
  void workOnlineWithoutPod() {
    // Work Online without a pod reports one message and changes nothing that was loaded: the code
    // size, module count, breakpoint and offline mode all stay. Go stays usable and the pod-only
    // xdata refresh stays disabled.
    if (!HaveFixtures()) QSKIP("fixtures not found (" TARX_FIXTURES_DIR ")");
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    bench.dialogs.answers = {QStringLiteral(TARX_FIXTURES_DIR "/keil-c-stopwatch/Objects/project")};
    WhenModal([](QWidget* dialog) { Press(dialog, QDialogButtonBox::Ok); }, "FileType");
    QVERIFY(frame.Execute(cmd::kLoadAs));
    const int32_t code_size = bench.app->image.CodeSize;
    QVERIFY(code_size > 0);
    const int modules = bench.app->debug.ModuleCount();
    (*bench.app->breakpoints)[0x000E] |= BreakpointMap::kProgramBreak;
    bench.reporter.messages.clear();
    QVERIFY(frame.action(cmd::kWorkOnline)->isEnabled());
    QVERIFY(frame.Execute(cmd::kWorkOnline));
    QCOMPARE(bench.reporter.messages, (std::vector<std::string>{"No emulator connected."}));
    QCOMPARE(bench.app->image.CodeSize, code_size);
    QCOMPARE(bench.app->debug.ModuleCount(), modules);
    QVERIFY(bench.app->breakpoints->ProgramBreakAt(0x000E));
    QCOMPARE(bench.app->run.OnlineMode.load(), 0);
    frame.UpdateCommands();
    QVERIFY(frame.action(cmd::kGo)->isEnabled());
    QVERIFY(!frame.action(cmd::kWorkOnline)->isChecked());
    QVERIFY(!frame.action(cmd::kRefreshXdata)->isEnabled());
  }

  void loadAsInEveryType() {
    if (!HaveFixtures()) QSKIP("fixtures not found (" TARX_FIXTURES_DIR ")");
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    const QString omf = TARX_FIXTURES_DIR "/keil-c-stopwatch/Objects/project";
    const QString hex = TARX_FIXTURES_DIR "/keil-c-stopwatch/Objects/project.hex";
    QTemporaryDir work;
    const QString bin = WriteFile(work.filePath("image.bin"), QByteArray("\x02\x01\x00\x22", 4));
    // Loads a file through the type dialog, with radio buttons c1000 + type: 0 OMF, 1 HEX, 2
    // BINARY and 3 AUTO. Before choosing, it clicks through every type to check that only HEX and
    // BINARY enable the start address.
    auto load = [&](const QString& path, int type, const QString& start) {
      bench.reporter.messages.clear();
      bench.dialogs.answers = {path};
      WhenModal([&](QWidget* dialog) {
        auto* start_edit = dialog->findChild<QLineEdit*>("c1007");
        for (int t : {1, 0, 2, 3}) {  // the start address is for HEX and BINARY only
          dialog->findChild<QRadioButton*>(QStringLiteral("c%1").arg(1000 + t))->click();
          QCOMPARE(start_edit->isEnabled(), t == 1 || t == 2);
        }
        dialog->findChild<QRadioButton*>(QStringLiteral("c%1").arg(1000 + type))->click();
        if (start_edit->isEnabled()) start_edit->setText(start);
        Press(dialog, QDialogButtonBox::Ok);
      }, "FileType");
      QVERIFY(frame.Execute(cmd::kLoadAs));
    };

    load(omf, 0, "");
    const int32_t omf_size = bench.app->image.CodeSize;
    // The sample has 1153 bytes of code, so CodeSize, one past the highest address, is at least
    // that.
    QVERIFY(omf_size >= 1153);  // 1153 bytes of code; CodeSize is one past the highest
    QCOMPARE(Lines(frame), (std::vector<std::string>{"Loading File...", "Disassemble...",
                                                     "Loading File OK."}));
    QVERIFY(bench.reporter.messages.empty());
    QVERIFY(frame.action(cmd::kGo)->isEnabled());
    // auto deduces a copy of the memory, so the HEX load that follows is compared against the OMF
    // contents rather than against itself.
    const auto omf_code = bench.app->machine->CodeMemory;

    load(hex, 1, "0000");
    QCOMPARE(bench.app->image.CodeSize, omf_size);
    QVERIFY(bench.app->machine->CodeMemory == omf_code);

    // The four bytes land at 0xFFF0, so CodeSize is 0xFFF0 + 4 = 0xFFF4 and the last byte, 0x22,
    // sits at 0xFFF3.
    load(bin, 2, "FFFF0");  // typed as five hex digits, masked to 0xFFF0
    QCOMPARE(bench.app->image.CodeSize, 0xFFF4);
    QCOMPARE(bench.app->machine->CodeMemory[0xFFF3], 0x22);

    load(hex, 3, "");  // AUTO: not OMF, so the HEX reader
    QCOMPARE(bench.app->image.CodeSize, omf_size);
    load(omf, 3, "");  // AUTO on the module
    QCOMPARE(bench.app->image.CodeSize, omf_size);

    // A HEX file forced to OMF fails after disassembly starts, so the log lacks "Loading File OK."
    load(hex, 0, "");  // explicitly OMF on a HEX file
    QCOMPARE(bench.reporter.messages, (std::vector<std::string>{"Invalid type file"}));
    QCOMPARE(Lines(frame), (std::vector<std::string>{"Loading File...", "Disassemble..."}));

    // A file that does not exist fails at opening with its own message; the profile path is still
    // set afterwards.
    load(work.filePath("missing.hex"), 1, "0");
    QCOMPARE(bench.reporter.messages, (std::vector<std::string>{"File open error."}));
    QCOMPARE(bench.profile_path().isEmpty(), false);
    QCOMPARE(bench.dialogs.titles.back(), QStringLiteral("Load as..."));
  }

  // Load As offers the Intel HEX files SDCC writes (.ihx) beside .hex, and loads one.
  void loadAsOffersSdccHex() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    // With no answer queued, the file dialog is cancelled but its filter is still recorded. The
    // HEX(INTEL) entry's patterns are the text between its last '(' and the closing ')'.
    QVERIFY(frame.Execute(cmd::kLoadAs));  // cancelled: no answer queued
    QString hex_patterns;
    for (const QString& filter : QtFilterOf(bench.dialogs.filters.back()).split(";;"))
      if (filter.startsWith(QStringLiteral("HEX(INTEL)")))
        hex_patterns = filter.mid(filter.lastIndexOf('(') + 1).chopped(1);
    for (const char* name : {"main.ihx", "main.hex"})
      QVERIFY2(QDir::match(hex_patterns.split(' '), QString::fromLatin1(name)), name);

    QTemporaryDir work;
    // One data record of 03 bytes at address 0000, namely 02 01 00 with checksum FA, then the end
    // record. That gives CodeSize 3 and the first two bytes checked below.
    const QString ihx = WriteFile(work.filePath("main.ihx"), ":03000000020100FA\n:00000001FF\n");
    bench.dialogs.answers = {ihx};
    WhenModal([](QWidget* dialog) {
      dialog->findChild<QRadioButton*>(QStringLiteral("c1001"))->click();
      dialog->findChild<QLineEdit*>("c1007")->setText(QStringLiteral("0"));
      Press(dialog, QDialogButtonBox::Ok);
    }, "FileType");
    QVERIFY(frame.Execute(cmd::kLoadAs));
    QCOMPARE(bench.app->image.CodeSize, 3);
    QCOMPARE(bench.app->machine->CodeMemory[0], 0x02);
    QCOMPARE(bench.app->machine->CodeMemory[1], 0x01);
  }

  // The run cycle through the window messages: F7 posts UM_RUN, the worker ends with UM_RUN_END,
  // the stop brings the module's source forward and the indicator back to Ready.
  void traceIntoShowsTheSource() {
    // Go runs until Halt. While it runs, Halt is enabled and Load As is not; after the halt, the
    // target counts as started and a source view comes forward. Stop clears the started flag.
    if (!HaveFixtures()) QSKIP("fixtures not found (" TARX_FIXTURES_DIR ")");
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    bench.dialogs.answers = {TARX_FIXTURES_DIR "/keil-c-stopwatch/Objects/project"};
    WhenModal([](QWidget* dialog) { Press(dialog, QDialogButtonBox::Ok); }, "FileType");
    QVERIFY(frame.Execute(cmd::kLoadAs));
    QVERIFY(frame.Execute(cmd::kGo));  // runs until it is halted
    QTRY_VERIFY(bench.app->run.RunState.load() != -1);
    frame.UpdateCommands();
    QVERIFY(frame.action(cmd::kHalt)->isEnabled());
    QVERIFY(!frame.action(cmd::kLoadAs)->isEnabled());
    QVERIFY(frame.Execute(cmd::kHalt));
    QTRY_COMPARE(bench.app->run.RunState.load(), -1);
    QVERIFY(bench.app->run.TargetStarted.load() != 0);
    QTRY_VERIFY(frame.ActiveSourceView() != nullptr);
    QVERIFY(frame.Execute(cmd::kStop));
    QCOMPARE(bench.app->run.TargetStarted.load(), 0);
  }

  void failedBuildShowsItsErrors() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    QTemporaryDir work;
    // The missing semicolon after "int x" makes the compiler fail, so the build ends with errors
    // and loads nothing.
    const QString source = WriteFile(work.filePath("main.c"),
                                     "void main(void)\n{\n  int x\n  x = 1;\n}\n");
    Settings& s = bench.app->settings;
    s.assemblerPath = s.compilerPath = s.plmPath = s.linkerPath = TARX_TOOLCHAIN_DIR;
    ProjectState& project = bench.app->project;
    ResetProject(project, bench.program_dir().toStdString());
    project.path = work.filePath("demo.prj").toStdString();
    project.directory = work.path().toStdString() + "/";
    project.files = {source.toStdString()};
    frame.RebuildFileTree();
    frame.ShowProjectBar(true);
    frame.OpenSourceFile(source);
    QVERIFY(frame.Execute(cmd::kBuild));
    // The build runs in the background. rfind at position 0 tests for a line that starts with
    // "Compile  -", which is the end mark awaited for up to 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(!Lines(frame).empty() &&
                                 Lines(frame).back().rfind("Compile  -", 0) == 0, 20000);
    const std::vector<std::string> lines = Lines(frame);
    QCOMPARE(lines.front(), std::string("Compile..."));
    QVERIFY(frame.buildView()->log().error_count() >= 1);
    QCOMPARE(bench.app->image.CodeSize, 0);  // nothing loaded
    // The error line opens the source at its line.
    frame.buildView()->OpenErrorAt(1);
    QVERIFY(frame.ActiveSourceView());
    Screenshot(frame, "workbench-failed-build");
  }

  // Both builds of the dialog library: the splash shows once at a time; the Chinese build's
  // project editor speaks Chinese.
  void dialogLibraryBuilds() {
    std::string error;
    // The Chinese build is looked up in the same folder as the English library found beside the
    // executable.
    const std::string english = FindDialogLibrary(ExecutableDirectory());
    const std::string chinese = DirectoryOf(english) + "libFennixc.so";
    // Stays loaded for the process, as the workbench keeps its library.
    DialogLibrary* zh = DialogLibrary::Open(chinese, kWorkbenchOrdinals, error).release();
    QVERIFY2(zh, error.c_str());
    // Splashes left by earlier workbenches are closed and their deferred deletes flushed, so the
    // count below sees only this library's splash.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "DllSplashWnd") w->close();  // left by the workbenches before
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(zh->language(), std::string("zh_CN"));
    auto splash = zh->Get<DllSplashWndFunction>(ordinal::DllSplashWnd);
    // Two calls still leave a single visible splash.
    splash();
    splash();
    int splashes = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      splashes += w->objectName() == "DllSplashWnd" && w->isVisible();
    QCOMPARE(splashes, 1);
    ProjectState project;
    project.files = {"/w/a.c"};
    QString title;
    WhenModal([&](QWidget* editor) {
      title = editor->windowTitle();
      editor->findChild<QPushButton*>("IDCANCEL")->click();
    }, "EditProject");
    // Cancel makes EditProject return 0; the handler keeps the editor's title for the language
    // check.
    QCOMPARE(zh->Get<EditProjectFunction>(ordinal::EditProject)(&project, "/nonexistent"), 0);
    QCOMPARE(title, QString::fromUtf8("项目编辑"));
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "DllSplashWnd") w->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void environmentRangesAndOptions() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    // Without a project, field 1012 shows the default options and is disabled. 65 in field 1045 is
    // out of range: a message box, closed by the inner handler registered before accept, appears
    // and the dialog stays open. 4 is then accepted.
    WhenModal([](QWidget* dialog) {
      auto* env = static_cast<EnvironmentDialog*>(dialog);
      QVERIFY(!env->edit(1012)->isEnabled());  // no project: defaults, disabled
      QCOMPARE(env->edit(1012)->text(), QStringLiteral("NOREGPARMS OE OT(0) DB PR RB(0) LARGE"));
      env->edit(1045)->setText("65");
      WhenModal([](QWidget* box) { box->close(); });  // the range message
      env->accept();
      QVERIFY(env->isVisible());
      env->edit(1045)->setText("4");
      env->edit(1042)->setText("250");
      env->edit(1028)->setText("/opt/a51/");
      env->clear_code()->setChecked(false);
      env->accept();
    }, "Environment");
    QVERIFY(bench.frame().Execute(cmd::kEnvironment));
    QCOMPARE(bench.app->settings.tabSize, 4);
    QCOMPARE(bench.app->settings.ContinualDelay, 250);
    // The typed trailing slash is dropped from the stored path, and unticking clear_code turns off
    // clearing code memory on load.
    QCOMPARE(bench.app->settings.assemblerPath, std::string("/opt/a51"));
    QVERIFY(!bench.app->image.ClearCodeOnLoad);
  }
};

TARX_GUI_TEST_MAIN(WorkbenchTest)
#include "workbench_test.moc"
