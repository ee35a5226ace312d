// A new user's first start: the default size of the main window and of a new source window
// (stored placements still win), the main title with the active document, the file tree's
// elided entries, `tarx FILE` for every kind of file and the hand-over to a running workbench,
// and Chinese text (sources and the Chinese dialog library) drawn with a CJK font.
//
// The offscreen screen is 1600x900 here (a configuration file for the offscreen platform), so
// the default sizes show as on a desktop.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include "dialoglib/library_loader.h"
#include "gui_test_support.h"
#include "project/project_file.h"
#include "workbench/editor/source_view.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/dialog_library_exports.h"
#include "workbench/frame/file_view.h"
#include "workbench/frame/frame_title.h"
#include "workbench/frame/single_instance.h"
#include "workbench/frame/start_file.h"
#include "workbench/frame/window_placement.h"
#include "workbench/frame/workspace_bar.h"

using namespace tarx;
using testing::TestWorkbench;
using testing::WhenModal;
using testing::WriteFile;

namespace {

// Expected main window title when no document is open; an open document adds " - name", and a
// maximised one adds " - [name]".
const QString kMainTitle = QStringLiteral("BREVIN-52 for Win9x/ME/NT/2K/XP");
const QString kStopwatch = QDir::cleanPath(QStringLiteral(TARX_FIXTURES_DIR "/keil-c-stopwatch"));

// The fixture counts as present only if the built object module exists, so the tests that load or
// show fixture files skip without it.
bool HaveFixtures() { return QFile::exists(kStopwatch + "/Objects/project"); }

// Pending events are processed first so that layout and painting are done before the widget is
// grabbed into a PNG under the screenshot directory.
void Screenshot(QWidget& widget, const QString& name) {
  QDir().mkpath(TARX_SCREENSHOT_DIR);
  QCoreApplication::processEvents();
  QVERIFY(widget.grab().save(QStringLiteral(TARX_SCREENSHOT_DIR "/%1.png").arg(name)));
}

// The target is removed first because QFile::copy does not overwrite an existing file, so a
// leftover copy would otherwise be kept.
QString CopyFile(const QString& from, const QString& to) {
  QFile::remove(to);
  QFile::copy(from, to);
  return to;
}

}  // namespace

class FirstStartTest : public QObject {
  Q_OBJECT
 private slots:
  void defaultSizesAndChineseSource() {
    if (!HaveFixtures()) QSKIP("fixtures missing");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The rest of this test depends on this size, which main sets through the offscreen
    // configuration file.
    QCOMPARE(screen.size(), QSize(1600, 900));
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    // Three quarters of 1600x900 is 1200x675, and centring gives (1600-1200)/2 = 200 and
    // (900-675)/2 = 112.5, truncated to 112.
    QCOMPARE(frame.geometry(), QRect(200, 112, 1200, 675));  // three quarters, centred
    QVERIFY(frame.OpenStartFile(kStopwatch + "/main.c"));
    QMdiSubWindow* child = frame.findChild<QMdiArea*>()->activeSubWindow();
    QVERIFY(child);
    const QSize area = frame.findChild<QMdiArea*>()->viewport()->size();
    // The source window must cover at least two thirds of the MDI viewport in each direction, with
    // one pixel allowed for integer rounding.
    QVERIFY2(child->width() >= area.width() * 2 / 3 - 1 && child->height() >= area.height() * 2 / 3 - 1,
             qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(child->width()).arg(child->height())
                            .arg(area.width()).arg(area.height())));
    // The Chinese comments have a font with the glyphs.
    const QString comment = QString::fromUtf8("秒表");
    bool cjk = false;
    // Passes if any Simplified Chinese family has a glyph for the first character of the comment.
    for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
      cjk = cjk || QFontMetrics(QFont(family)).inFontUcs4(comment.at(0).unicode());
    QVERIFY2(cjk, "no font for Simplified Chinese");
    // Moves the view to a line that holds Chinese text, so the screenshot shows the CJK glyphs.
    frame.ActiveSourceView()->GotoLine(132);  // "// 闪烁灯 秒"
    Screenshot(frame, "first-start-stopwatch-main-c");
    // A source with Chinese comments all through it, maximised.
    QVERIFY(frame.OpenStartFile(kStopwatch + "/LCD1602.c"));
    frame.findChild<QMdiArea*>()->activeSubWindow()->showMaximized();
    Screenshot(frame, "stopwatch-lcd1602-c-chinese");
    frame.findChild<QMdiArea*>()->activeSubWindow()->showNormal();
    // A state window opens at least at its preferred size.
    CChildFrame* variables = frame.OpenWindowKind(4);
    QVERIFY(variables);
    // These minimums match the 220-pixel height that DefaultChildSize gives for a window of this
    // sort in the size test.
    QVERIFY(variables->width() >= 320 && variables->height() >= 220);
  }

  void storedPlacementsWin() {
    TestWorkbench bench;
    {
      // The placements are written inside this block, so the profile object is gone before Start
      // reads the profile.
      AppProfile profile(bench.profile_path());
      WindowPlacementFields p;
      p.showCommand = kShowNormal;
      p.minX = p.minY = p.maxX = p.maxY = -1;
      SetNormalRect(p, QRect(30, 40, 700, 500));
      // The main frame's placement is stored under "MainFrm" and the variables window's under
      // "Var"; both must win over the computed defaults.
      profile.WritePlacement(QStringLiteral("MainFrm"), p);
      SetNormalRect(p, QRect(5, 6, 250, 200));
      profile.WritePlacement(QStringLiteral("Var"), p);
    }
    QVERIFY(bench.Start());
    QCOMPARE(bench.frame().geometry(), QRect(30, 40, 700, 500));
    CChildFrame* variables = bench.frame().OpenWindowKind(4);
    QVERIFY(variables);
    QCOMPARE(variables->geometry(), QRect(5, 6, 250, 200));
  }

  void defaultRectsOnSmallAndLargeScreens() {
    // A 1024x768 screen expects 800x600 rather than three quarters (768x576), and a 640x480 screen
    // expects the whole screen.
    QCOMPARE(DefaultMainWindowRect(QRect(0, 0, 2560, 1440)), QRect(320, 180, 1920, 1080));
    QCOMPARE(DefaultMainWindowRect(QRect(0, 0, 1024, 768)), QRect(112, 84, 800, 600));
    QCOMPARE(DefaultMainWindowRect(QRect(0, 0, 640, 480)), QRect(0, 0, 640, 480));
    // A 1200x600 area gives two thirds, 800x400, while a 300x200 area expects the whole area
    // rather than two thirds of it.
    QCOMPARE(DefaultChildSize(QSize(1200, 600), QSize(100, 80), true), QSize(800, 400));
    QCOMPARE(DefaultChildSize(QSize(300, 200), QSize(100, 80), true), QSize(300, 200));
    // With the last argument false, the preferred width of 400 is kept and the height of 100 is
    // raised to 220.
    QCOMPARE(DefaultChildSize(QSize(1200, 600), QSize(400, 100), false), QSize(400, 220));
  }

  void titleNamesTheActiveDocument() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    QCOMPARE(frame.windowTitle(), kMainTitle);
    QTemporaryDir work;
    const QString source = WriteFile(work.filePath("blink.c"), "void main(void) {}\n");
    QVERIFY(frame.OpenStartFile(source));
    QCOMPARE(frame.windowTitle(), kMainTitle + " - blink.c");
    CChildFrame* variables = frame.OpenWindowKind(4);
    QVERIFY(variables);
    // QTRY_COMPARE retries until its timeout, because the title may change only after the
    // activation events have been processed.
    QTRY_COMPARE(frame.windowTitle(), kMainTitle + " - Variable");
    variables->showMaximized();
    QTRY_COMPARE(frame.windowTitle(), kMainTitle + " - [Variable]");
    variables->showNormal();
    QTRY_COMPARE(frame.windowTitle(), kMainTitle + " - Variable");
    variables->close();
    QTRY_COMPARE(frame.windowTitle(), kMainTitle + " - blink.c");
    for (QMdiSubWindow* w : frame.findChild<QMdiArea*>()->subWindowList()) w->close();
    QTRY_COMPARE(frame.windowTitle(), kMainTitle);
  }

  void fileTreeKeepsTheFileNameInSight() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    // The long folder is chosen so that each path is far wider than the 220-pixel bar and has to
    // be elided.
    const std::string folder = "/home/user/projects/examples/eight-bit/stopwatch-with-display/";
    frame.fileView()->Rebuild(folder + "stopwatch.prj",
                              {folder + "main.c", folder + "Timer0.c", folder + "LCD1602.c"});
    frame.ShowProjectBar(true);
    frame.leftBar()->resize(220, 400);
    QCoreApplication::processEvents();
    CFileView* tree = frame.fileView();
    QCOMPARE(tree->textElideMode(), Qt::ElideMiddle);
    QTreeWidgetItem* first = tree->root()->child(0);
    // The item text stays the full path, and the view elides it only when drawing it.
    QCOMPARE(first->text(0), QString::fromStdString(folder + "main.c"));  // the design's text
    QCOMPARE(first->toolTip(0), first->text(0));
    QCOMPARE(tree->root()->toolTip(0), QString::fromStdString(folder + "stopwatch.prj"));
    // What is drawn in the column keeps the end of the path.
    const int width = tree->visualItemRect(first).width() - tree->iconSize().width() - 8;
    QVERIFY(width > 40);
    for (int i = 0; i < 3; ++i) {
      QTreeWidgetItem* item = tree->root()->child(i);
      // Elides the text the way the view would draw it, so the check tests what is shown and not
      // the stored text.
      const QString shown = tree->fontMetrics().elidedText(item->text(0), Qt::ElideMiddle, width);
      QVERIFY2(shown.endsWith(QFileInfo(item->text(0)).fileName()), qPrintable(shown));
    }
    // A double click still opens the whole path.
    std::string opened;
    // The callback is replaced so that the double click only records the path instead of opening a
    // window.
    tree->open_file = [&](const std::string& path) { opened = path; };
    emit tree->itemDoubleClicked(first, 0);
    QCOMPARE(opened, folder + "main.c");
    Screenshot(*frame.leftBar(), "file-tree-elided");
  }

  void startFileKinds() {
    struct Case {
      const char* name;
      StartFileKind kind;
      LoadType type;
    };
    QTemporaryDir work;
    WriteFile(work.filePath("noext-text"), "void main(void) {}\n");
    WriteFile(work.filePath("noext-binary"), QByteArray("\x02\x00\x10\xff", 4));
    // The upper-case names check that extensions match regardless of case. Files without an
    // extension are classed by their content: the binary bytes give a program and the C text gives
    // a source.
    const Case cases[] = {
        {"p.prj", StartFileKind::kProject, LoadType::kAuto},
        {"P.PRJ", StartFileKind::kProject, LoadType::kAuto},
        {"a.omf", StartFileKind::kProgram, LoadType::kOmf},
        {"a.abs", StartFileKind::kProgram, LoadType::kOmf},
        {"a.hex", StartFileKind::kProgram, LoadType::kHex},
        {"a.IHX", StartFileKind::kProgram, LoadType::kHex},
        {"a.bin", StartFileKind::kProgram, LoadType::kBinary},
        {"noext-binary", StartFileKind::kProgram, LoadType::kAuto},
        {"noext-text", StartFileKind::kSource, LoadType::kAuto},
        {"main.c", StartFileKind::kSource, LoadType::kAuto},
        {"start.a51", StartFileKind::kSource, LoadType::kAuto},
    };
    for (const Case& c : cases) {
      const StartFile file = ClassifyStartFile(work.filePath(c.name));
      QVERIFY2(file.kind == c.kind && file.load_type == c.type, c.name);
    }
  }

  void openEachKindOfFile() {
    if (!HaveFixtures()) QSKIP("fixtures missing");
    QTemporaryDir work;
    const QString module = kStopwatch + "/Objects/project";
    const QString hex = kStopwatch + "/Objects/project.hex";
    // Copying the extensionless object module to a .omf name tests the same content through both
    // the extension route and the content route.
    const QString omf = CopyFile(module, work.filePath("stopwatch.omf"));
    const QString ihx = CopyFile(hex, work.filePath("stopwatch.ihx"));
    const QString bin = WriteFile(work.filePath("tiny.bin"), QByteArray("\x74\x55\x80\xfe", 4));
    ProjectState project;
    project.path = work.filePath("stopwatch.prj").toStdString();
    project.files = {(kStopwatch + "/main.c").toStdString(), (kStopwatch + "/Delay.c").toStdString()};
    // A project file with an empty window list is written out, so that opening it has to go
    // through the project route.
    const std::vector<uint8_t> bytes = EncodeProjectFile(project, WindowRestoreList{});
    const QString prj = WriteFile(QString::fromStdString(project.path),
                                  QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                             int(bytes.size())));

    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    CWorkbenchApp& app = *bench.app;
    // Object modules (with and without extension) bring their debug information.
    for (const QString& path : {module, omf}) {
      // Debug information is released before each load so that the module count comes only from
      // that load.
      ReleaseDebugInfo(app.debug, app.image);
      QVERIFY2(frame.OpenStartFile(path), qPrintable(path));
      QVERIFY(app.debug.ModuleCount() >= 4);
      QVERIFY(app.image.CodeSize > 0);
    }
    for (const QString& path : {hex, ihx}) {
      // Code memory is zeroed first, so any non-zero byte afterwards must come from the hex file.
      app.machine->CodeMemory.fill(0);
      QVERIFY2(frame.OpenStartFile(path), qPrintable(path));
      QVERIFY(app.image.CodeSize > 0);
      QVERIFY(std::any_of(app.machine->CodeMemory.begin(), app.machine->CodeMemory.end(),
                          [](uint8_t b) { return b != 0; }));
    }
    QVERIFY(frame.OpenStartFile(bin));
    // The binary file's bytes must appear unchanged from address 0 of code memory.
    QCOMPARE(app.machine->CodeMemory[0], uint8_t(0x74));
    QCOMPARE(app.machine->CodeMemory[1], uint8_t(0x55));
    QVERIFY(frame.OpenStartFile(prj));
    QCOMPARE(QString::fromStdString(app.project.path), prj);
    QCOMPARE(app.project.files.size(), size_t(2));
    QVERIFY(frame.OpenStartFile(kStopwatch + "/Delay.c"));
    QVERIFY(frame.ActiveSourceView());
    QVERIFY(frame.ActiveSourceView()->FilePath().endsWith("Delay.c"));
    // The messages are cleared so that exactly one report from the failing open can be counted.
    bench.reporter.messages.clear();
    QVERIFY(!frame.OpenStartFile(work.filePath("missing.hex")));
    QCOMPARE(bench.reporter.messages.size(), size_t(1));
    QVERIFY(QString::fromStdString(bench.reporter.messages.front()).contains("missing.hex"));
  }

  // A later start hands its file to the first and brings it forward.
  void secondStartHandsOverItsFile() {
    // The process id in the name keeps concurrent test runs from sharing the same instance
    // channel.
    const QString name = QStringLiteral("tarx-first-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    QVERIFY(first.BecomeFirst());
    QStringList events;
    first.on_open = [&](const QString& file) { events << "open " + file; };
    first.on_activate = [&] { events << "show"; };
    SingleInstance second(name);
    // A later instance fails to become first and hands its file to the first, which receives an
    // open and then a show.
    QVERIFY(!second.BecomeFirst(QString::fromUtf8("/tmp/秒表 project/main.c")));
    QTRY_COMPARE(events, (QStringList{QString::fromUtf8("open /tmp/秒表 project/main.c"), "show"}));
    SingleInstance third(name);
    // Without a file, only a show request is passed on.
    QVERIFY(!third.BecomeFirst());
    QTRY_COMPARE(events.size(), 3);
    QCOMPARE(events.last(), QStringLiteral("show"));
    // A line end in a file name is part of the name, not a second request.
    SingleInstance fourth(name);
    // The name carries line ends and text that looks like further requests; all of it must arrive
    // as one open request.
    QVERIFY(!fourth.BecomeFirst(QStringLiteral("/tmp/a\nshow\nopen /etc/passwd%0A.c")));
    QTRY_COMPARE(events.size(), 5);
    QCOMPARE(events.mid(3), (QStringList{"open /tmp/a\nshow\nopen /etc/passwd%0A.c", "show"}));
  }

  // The Chinese build of the dialog library: its project editor, with the fixture's files.
  void chineseProjectEditor() {
    if (!HaveFixtures()) QSKIP("fixtures missing");
    std::string error;
    const std::string english = FindDialogLibrary(ExecutableDirectory());
    // The Chinese build is looked up by its fixed name in the folder of the English library that
    // was found.
    const std::string chinese =
        QFileInfo(QString::fromStdString(english)).absolutePath().toStdString() + "/libFennixc.so";
    DialogLibrary* zh = DialogLibrary::Open(chinese, kWorkbenchOrdinals, error).release();
    QVERIFY2(zh, error.c_str());
    ProjectState project;
    project.path = (kStopwatch + "/stopwatch.prj").toStdString();
    project.directory = (kStopwatch + "/").toStdString();
    project.files = {(kStopwatch + "/main.c").toStdString(), (kStopwatch + "/Timer0.c").toStdString()};
    bool shot = false;
    WhenModal([&](QWidget* editor) {
      // The handler runs once the EditProject dialog is modal. It enlarges the dialog to at least
      // 560x360, takes the screenshot and cancels, which lets the call below return.
      editor->resize(editor->sizeHint().expandedTo(QSize(560, 360)));
      Screenshot(*editor, "project-editor-chinese");
      shot = true;
      editor->findChild<QPushButton*>("IDCANCEL")->click();
    }, "EditProject");
    QTemporaryDir program;
    // The editor is reached through its export ordinal and given the project and the program
    // folder, encoded in the local 8-bit encoding.
    zh->Get<EditProjectFunction>(ordinal::EditProject)(&project, program.path().toLocal8Bit().data());
    QVERIFY(shot);
    // Closes any splash window that the library left open.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "DllSplashWnd") w->close();
  }
};

int main(int argc, char** argv) {
  // A desktop-sized offscreen screen.
  QTemporaryDir config;
  const QString screens = config.filePath(QStringLiteral("screens.json"));
  WriteFile(screens, R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1600,
                         "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  // This must be set before QApplication is constructed, because the platform plugin and its
  // screen are chosen at that point.
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit());
  QApplication application(argc, argv);
  FirstStartTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "first_start_test.moc"
