// The variable (watch) window and the project-parameters browser: the profile text of the
// watch list; watching the real C program's variables while it runs to lines, against the
// memory they live in, writing one, hexadecimal display, the list across a restart and a name
// dragged in from the browser; and a small hand-built program with a structure, arrays, a
// pointer and a float for unfolding, forced types and the browser's type texts.
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QCheckBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QDrag>
#include <cstdlib>
#include <cstring>

#include "gui_test_support.h"
#include "image/value_fetch.h"
#include "image/value_format.h"
#include "project/window_restore_list.h"
#include "target/pod/pod_station.h"
#include "target/pod/soft_pod.h"
#include "tests/image/omf_builder.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/editor/edit_view.h"
#include "workbench/windows/project_parameters_window.h"
#include "workbench/windows/variable_window.h"
#include "workbench/windows/watch_list_text.h"

using namespace tarx;
using testing::LoadAs;
using testing::OpenEditor;
using testing::Press;
using testing::ReadFile;
using testing::SaveScreenshot;
using testing::TestWorkbench;
using testing::WaitIdle;
using testing::WhenModal;
using testing::WindowView;

namespace {

const QString kFixture = QStringLiteral(TARX_FIXTURES_DIR "/keil-c-stopwatch");

bool HaveFixtures() { return QFile::exists(kFixture + "/Objects/project"); }

VariableWindow* Watch(TestWorkbench& bench) {
  return WindowView<VariableWindow>(bench.frame(), kVariableWindow);
}

ProjectParametersWindow* Parameters(TestWorkbench& bench) {
  return WindowView<ProjectParametersWindow>(bench.frame(), kProjectParametersWindow);
}

QTreeWidgetItem* Entry(VariableWindow* watch, const QString& text) {
  const QList<QTreeWidgetItem*> found =
      watch->tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
  return found.isEmpty() ? nullptr : found.first();
}

QString Value(VariableWindow* watch, const QString& text) {
  QTreeWidgetItem* item = Entry(watch, text);
  return item ? item->text(1) : QStringLiteral("<no entry %1>").arg(text);
}

QStringList RootTexts(VariableWindow* watch) {
  QStringList texts;
  for (int i = 0; i < watch->tree()->topLevelItemCount(); ++i)
    texts << watch->tree()->topLevelItem(i)->text(0);
  return texts;
}

// What the window must show for an entry: the value read from memory where the entry says
// the variable lives, in its type.
QString Expected(TestWorkbench& bench, QTreeWidgetItem* item) {
  const WatchEntryData& data = VariableWindow::EntryData(item);
  ValueDescriptor value;
  value.type = data.ShownType();
  value.address = data.address;
  value.memoryClass = data.memoryClass;
  if (!FetchValue(*bench.app->machine, value)) return QStringLiteral("<unreadable>");
  return QString::fromLatin1(FormatValue(value, bench.app->settings.hexDisplay).c_str());
}

// Runs the Modify command on an entry, typing `text` into the new-value edit; returns the
// messages the dialog gave. With `cancel_after` the dialog is cancelled after its first OK.
QStringList Modify(TestWorkbench& bench, VariableWindow* watch, QTreeWidgetItem* item,
                   const QString& text, bool cancel_after = false) {
  watch->tree()->setCurrentItem(item);
  const size_t before = bench.reporter.messages.size();
  QStringList seen;
  WhenModal(
      [&, text, cancel_after](QWidget* dialog) {
        seen << dialog->findChild<QLabel*>(QStringLiteral("1036"))->text()
             << dialog->findChild<QLabel*>(QStringLiteral("1038"))->text();
        dialog->findChild<QLineEdit*>(QStringLiteral("1039"))->setText(text);
        Press(dialog, QDialogButtonBox::Ok);
        if (cancel_after && dialog->isVisible()) Press(dialog, QDialogButtonBox::Cancel);
      },
      "154");
  watch->RunCommand(kWatchModify);
  for (size_t i = before; i < bench.reporter.messages.size(); ++i)
    seen << QString::fromStdString(bench.reporter.messages[i]);
  return seen;
}

// Drops `mime` on the window as a drag from another window would; true when it was taken.
bool Drop(VariableWindow* watch, QMimeData* mime) {
  const QPoint at(40, 40);
  QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(watch, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(watch, &drop);
  return drop.isAccepted();
}

void Screenshot(CMainFrame& frame, const char* name) {
  QVERIFY(SaveScreenshot(frame, QString::fromLatin1(name)));
}

// Run to Cursor on a 0-based line of a source file (of the fixture when the path is relative).
void RunToLine(TestWorkbench& bench, const QString& file, int line) {
  CMyEditView* view = OpenEditor(bench, QDir::isAbsolutePath(file) ? file : kFixture + "/" + file);
  QVERIFY(view);
  QTRY_VERIFY(view->moduleNumber() >= 0);
  view->setCursorPosition(line, 0);
  QVERIFY(bench.frame().Execute(cmd::kRunToCursor));
  WaitIdle(bench);
  QTRY_COMPARE(view->pcLine(), line + 1);
}

// A small program of one module: a structure, a two-dimensional int array, a pointer to the
// structure, a float, an int and an array of 3000 bytes, with the code "SJMP $" at 0.
QString WriteShapesProgram(const QString& dir) {
  using B = test::OmfBuilder::Bytes;
  B types;
  const auto add = [&types](std::initializer_list<uint8_t> bytes) {
    types.insert(types.end(), bytes.begin(), bytes.end());
  };
  // 32: members of point: x int @0, c uchar @2, arr uchar[3] @3
  add({0x20, 3, 0, 0, 0, 4, 1, 'x', 2, 0, 3, 1, 'c', 3, 0, 34, 3, 'a', 'r', 'r'});
  add({0x25, 6, 0, 32, 35});                     // 33: struct point, 6 bytes
  add({0x22, 1, 3, 0, 3});                       // 34: unsigned char[3]
  add({0x24, 0, 5, 'p', 'o', 'i', 'n', 't'});    // 35: tag "point"
  add({0x22, 2, 2, 0, 3, 0, 4});                 // 36: int[2][3]
  add({0x21, 33});                               // 37: struct point *
  add({0x22, 1, 0xB8, 0x0B, 3});                 // 38: unsigned char[3000]
  test::OmfBuilder omf;
  omf.Header().BeginModule("SHAPES").Content(0, {0x80, 0xFE});
  omf.Record(0x20, types);
  omf.Symbols(0x22, 1,
              {test::OmfBuilder::Symbol(1, 0x0100, {33}, "pt"),
               test::OmfBuilder::Symbol(1, 0x0200, {36}, "grid"),
               test::OmfBuilder::Symbol(1, 0x0300, {37}, "pp"),
               test::OmfBuilder::Symbol(2, 0x0034, {8}, "ratio"),
               test::OmfBuilder::Symbol(2, 0x0038, {4}, "counter"),
               test::OmfBuilder::Symbol(1, 0x1000, {38}, "big"),
               test::OmfBuilder::Symbol(0, 0x0000, {0}, "start")});
  omf.EndModule().End();
  const QString path = dir + "/shapes.omf";
  omf.Write(path.toStdString());
  return path;
}

// Compiles `source` with sdcc in `dir` as prog.c and loads prog.ihx with its debug information.
void LoadSdccProgram(TestWorkbench& bench, const QTemporaryDir& dir, const char* source) {
  testing::WriteFile(dir.filePath("prog.c"), source);
  const QString compile =
      QStringLiteral("cd '%1' && sdcc --debug prog.c >sdcc.log 2>&1").arg(dir.path());
  QCOMPARE(std::system(compile.toLocal8Bit().constData()), 0);
  bench.dialogs.answers = {dir.filePath("prog.ihx")};
  WhenModal(
      [](QWidget* dialog) {
        dialog->findChild<QRadioButton*>(QStringLiteral("c1001"))->click();  // HEX
        dialog->findChild<QLineEdit*>(QStringLiteral("c1007"))->setText(QStringLiteral("0"));
        Press(dialog, QDialogButtonBox::Ok);
      },
      "FileType");
  QVERIFY(bench.frame().Execute(cmd::kLoadAs));
  QVERIFY(bench.app->debug.ModuleCount() > 0);
}

void FillShapesMemory(MachineState& m) {
  const uint8_t point[] = {0x01, 0x02, 'z', 7, 8, 9};
  std::memcpy(&m.XdataMemory[0x100], point, sizeof point);
  for (int i = 0; i < 6; ++i) m.XdataMemory[0x200 + 2 * i] = 0, m.XdataMemory[0x201 + 2 * i] = uint8_t(10 * i);
  m.XdataMemory[0x300] = 0x01, m.XdataMemory[0x301] = 0x01, m.XdataMemory[0x302] = 0x00;
  const uint8_t ratio[] = {0x3F, 0xC0, 0x00, 0x00};  // 1.5, most significant byte first
  std::memcpy(&m.InternalMemory[0x34], ratio, sizeof ratio);
  m.InternalMemory[0x38] = 0x00, m.InternalMemory[0x39] = 0x2A;
}

}  // namespace

class VariableWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void profileText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");  // text/flag/type
    const QString long_name(986, QLatin1Char('v'));
    QTest::newRow("two pieces") << "count;1;4,x;0;3," << QStringList{"count/1/4", "x/0/3"};
    QTest::newRow("last piece without comma") << "a;1;0,b;0;8" << QStringList{"a/1/0", "b/0/8"};
    QTest::newRow("expressions") << "Hour*60+Min;1;0,pt.arr[2];1;0,X:0100;0;4,"
                                 << QStringList{"Hour*60+Min/1/0", "pt.arr[2]/1/0", "X:0100/0/4"};
    QTest::newRow("damaged pieces passed over")
        << "nosemicolon,a;1,b;1;,c;12;3,;1;0,d;0;x,e;0;9,f;1;4,g;x;5,"
        << QStringList{"f/1/4", "g/1/5"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("commas only") << ",,," << QStringList{};
    QTest::newRow("990 characters kept") << long_name + ";1;0," << QStringList{long_name + "/1/0"};
    QTest::newRow("991 characters cut into damage")
        << long_name + "v;1;0,next;1;0," << QStringList{"next/1/0"};
    QTest::newRow("very long piece") << QString(5000, QLatin1Char('w')) + ";1;0,ok;0;2,"
                                     << QStringList{"ok/0/2"};
  }
  void profileText() {
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QStringList got;
    for (const WatchListItem& item : ParseWatchList(text.toStdString()))
      got << QStringLiteral("%1/%2/%3")
                 .arg(QString::fromStdString(item.text))
                 .arg(item.useDefaultType ? 1 : 0)
                 .arg(item.forcedType);
    QCOMPARE(got, entries);
  }

  void profileTextWritten() {
    const std::vector<WatchListItem> items = {
        {"Sec", true, 3}, {"X:0100", false, 4}, {"pt", true, 33}, {"f", true, 12},
        {"a,b", true, 0}, {"c;d", true, 0},    {"", true, 0},    {"w", true, -5}};
    const std::string text = FormatWatchList(items);
    QCOMPARE(QString::fromStdString(text),
             QStringLiteral("Sec;1;3,X:0100;0;4,pt;1;0,f;1;12,w;1;0,"));
    // What is written reads back (types outside the saved range as 0).
    const std::vector<WatchListItem> back = ParseWatchList(text);
    QCOMPARE(int(back.size()), 5);
    QCOMPARE(back[1], (WatchListItem{"X:0100", false, 4}));
  }

  void watchTheStopwatch() {
    if (!HaveFixtures()) QSKIP("fixtures not found (" TARX_FIXTURES_DIR ")");
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    frame.resize(1100, 760);
    frame.show();
    LoadAs(bench, kFixture + "/Objects/project", "c1000");

    // Window > Variable opens the window once; a second use activates it.
    QVERIFY(frame.Execute(cmd::kWindowVariable));
    VariableWindow* watch = Watch(bench);
    QVERIFY(watch);
    QVERIFY(frame.Execute(cmd::kWindowVariable));
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(watch->tree()->headerItem()->text(0), QStringLiteral("Symbol"));
    QCOMPARE(watch->tree()->header()->sectionSize(0), 150);

    for (const char* name : {"Sec", "Min", "Hour", "Hour*60+Min", "String",
                             "PauseFlag", "X:0100", "nosuchname"})
      watch->AddWatch(QString::fromLatin1(name));
    // Before debugging has started symbols are not looked up; the absolute form still reads.
    QCOMPARE(Value(watch, "Sec"), QStringLiteral("Invalid"));
    QCOMPARE(Value(watch, "X:0100"), QStringLiteral("-1"));  // XDATA starts as 0xFF
    watch->tree()->setCurrentItem(Entry(watch, "Sec"));
    QCOMPARE(watch->statusPane(1)->text(), QString());

    // Run into LCD_ShowString: its pointer parameter is watched there.
    RunToLine(bench, "LCD1602.c", 113);
    QTreeWidgetItem* string = Entry(watch, "String");
    QVERIFY(VariableWindow::EntryData(string).type >= 0);
    QVERIFY(VariableWindow::EntryData(string).isPointer);
    {
      const WatchEntryData& data = VariableWindow::EntryData(string);
      QCOMPARE(data.memoryClass, uint8_t(memclass::kData));
      // The address it holds: the two bytes after its memory-type byte, high byte first.
      const auto& ram = bench.app->machine->InternalMemory;
      QCOMPARE(string->text(1),
               QString::number(ram[size_t(data.address + 1)] << 8 | ram[size_t(data.address + 2)]));
      watch->tree()->setCurrentItem(string);
      QCOMPARE(watch->statusPane(2)->text(), QStringLiteral("Local"));
      QCOMPARE(watch->statusPane(3)->text(), QStringLiteral("Type: {Pointer}"));
      QVERIFY(!watch->CommandEnabled(kWatchModify));  // a pointer is not written here
    }

    // Run to "LCD_ShowNum(2,7,Sec,2);" in the main loop: the parameter is out of scope, the
    // globals read what their memory holds.
    RunToLine(bench, "main.c", 75);
    QCOMPARE(Value(watch, "String"), QStringLiteral("Invalid"));
    for (const char* name : {"Sec", "Min", "Hour", "PauseFlag"}) {
      QTreeWidgetItem* item = Entry(watch, QString::fromLatin1(name));
      QVERIFY2(VariableWindow::EntryData(item).type >= 0, name);
      QCOMPARE(item->text(1), Expected(bench, item));
    }
    QTreeWidgetItem* sec = Entry(watch, "Sec");
    const int sec_address = VariableWindow::EntryData(sec).address;
    QCOMPARE(VariableWindow::EntryData(sec).memoryClass, uint8_t(memclass::kData));
    QCOMPARE(Value(watch, "Sec"),
             QStringLiteral("%1  '%2'").arg(bench.app->machine->InternalMemory[sec_address])
                 .arg(QChar(bench.app->machine->InternalMemory[sec_address])));
    const int hour = Value(watch, "Hour").section(' ', 0, 0).toInt();
    const int min = Value(watch, "Min").section(' ', 0, 0).toInt();
    QCOMPARE(Value(watch, "Hour*60+Min"), QString::number(hour * 60 + min));
    QCOMPARE(Value(watch, "nosuchname"), QStringLiteral("Invalid"));
    watch->tree()->setCurrentItem(sec);
    QCOMPARE(watch->statusPane(1)->text(),
             QStringLiteral("Address: (DATA)0x") +
                 QStringLiteral("%1").arg(sec_address, 4, 16, QChar('0')).toUpper());
    QCOMPARE(watch->statusPane(2)->text(), QStringLiteral("Global"));
    QCOMPARE(watch->statusPane(3)->text(), QStringLiteral("Type: unsigned char"));
    watch->tree()->setCurrentItem(Entry(watch, "Hour*60+Min"));
    QCOMPARE(watch->statusPane(1)->text(), QStringLiteral("Address: Unknown"));
    QVERIFY(!watch->CommandEnabled(kWatchModify));  // a computed value has no place

    // The menu while stopped: everything but Modify on a computed value.
    watch->tree()->setCurrentItem(sec);
    {
      std::unique_ptr<QMenu> menu(watch->CreateContextMenu());
      QCOMPARE(menu->actions().size(), 6);
      for (QAction* action : menu->actions()) QVERIFY2(action->isEnabled(), qPrintable(action->text()));
      QVERIFY(!menu->actions()[5]->isChecked());
    }

    // Modify: Sec becomes 5, at its DATA address; 1.5 is refused for an unsigned char.
    QStringList seen = Modify(bench, watch, sec, QStringLiteral("1.5"), true);
    QCOMPARE(seen, (QStringList{"Sec", "unsigned char", "Not a valid type value."}));
    seen = Modify(bench, watch, sec, QStringLiteral("5"));
    QCOMPARE(bench.app->machine->InternalMemory[sec_address], uint8_t(5));
    QCOMPARE(Value(watch, "Sec"), QStringLiteral("5  '\\x05'"));
    QTreeWidgetItem* flag = Entry(watch, "PauseFlag");
    const QString flag_was = flag->text(1);
    Modify(bench, watch, flag, flag_was == "1" ? "0" : "1");
    QVERIFY(Value(watch, "PauseFlag") != flag_was);

    // Hexadecimal display changes the texts; the source view's tips share the flag.
    watch->RunCommand(kWatchHexadecimalDisplay);
    QCOMPARE(bench.app->settings.hexDisplay, 1);
    QCOMPARE(Value(watch, "Sec"), QStringLiteral("0x05  '\\x05'"));
    QCOMPARE(Value(watch, "Min"), Expected(bench, Entry(watch, "Min")));
    QCOMPARE(Value(watch, "Hour*60+Min"),  // a signed int
             QStringLiteral("0x") + QStringLiteral("%1").arg(hour * 60 + min, 4, 16, QChar('0')).toUpper());
    QCOMPARE(Value(watch, "X:0100"), QStringLiteral("0xFF"));
    watch->RunCommand(kWatchHexadecimalDisplay);
    QCOMPARE(Value(watch, "Sec"), QStringLiteral("5  '\\x05'"));

    // The project-parameters window: a name dragged from it is watched; CODE is not dragged.
    QVERIFY(frame.Execute(cmd::kWindowProjectParameters));
    ProjectParametersWindow* parameters = Parameters(bench);
    QVERIFY(parameters);
    // It opens with its three columns in view, the Address column whole.
    QCoreApplication::processEvents();
    QVERIFY(parameters->tree()->header()->sectionPosition(2) +
                parameters->tree()->header()->sectionSize(2) <=
            parameters->tree()->viewport()->width());
    const QList<QTreeWidgetItem*> found = parameters->tree()->findItems(
        QStringLiteral("KeyPauseEventP3_0"), Qt::MatchExactly | Qt::MatchRecursive, 0);
    QVERIFY(!found.isEmpty());
    QCOMPARE(found.first()->text(1), QStringLiteral("bit"));
    QVERIFY(found.first()->text(2).startsWith("BIT:"));
    std::unique_ptr<QMimeData> mime(parameters->DragData(found.first()));
    QVERIFY(mime);
    QCOMPARE(mime->text(), QStringLiteral("KeyPauseEventP3_0"));
    const QList<QTreeWidgetItem*> code = parameters->tree()->findItems(
        QStringLiteral("main"), Qt::MatchExactly | Qt::MatchRecursive, 0);
    QVERIFY(!code.isEmpty());
    QVERIFY(code.first()->text(2).startsWith("CODE:"));
    QVERIFY(!parameters->DragData(code.first()));
    QVERIFY(!parameters->DragData(parameters->tree()->topLevelItem(0)));  // a module
    // A module's name is its source path: it runs across the row rather than being cut off.
    QVERIFY(parameters->tree()->isFirstColumnSpanned(0, QModelIndex()));
    QVERIFY(parameters->tree()->topLevelItem(0)->text(0).startsWith("MODULE NAME:"));
    {
      // The mouse drags the name out: a press on it, then a move out of the 10 x 10 square
      // starts a copy drag of its name (this platform ends it at once; the drop half is below).
      QTreeWidget* browser = parameters->tree();
      browser->scrollToItem(found.first());
      const QPoint start = browser->visualItemRect(found.first()).center();
      QTest::mousePress(browser->viewport(), Qt::LeftButton, {}, start);
      QCOMPARE(browser->currentItem(), found.first());
      const auto move_to = [browser](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at),
                         QPointF(browser->viewport()->mapToGlobal(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(browser->viewport(), &move);
      };
      move_to(start + QPoint(4, 4));  // inside the square: no drag yet
      QVERIFY(!parameters->findChild<QDrag*>());
      move_to(start + QPoint(7, 0));
      auto* drag = parameters->findChild<QDrag*>();
      QVERIFY(drag);
      QCOMPARE(drag->mimeData()->text(), QStringLiteral("KeyPauseEventP3_0"));
      QCOMPARE(drag->supportedActions(), Qt::DropActions(Qt::CopyAction));
      QTest::mouseRelease(browser->viewport(), Qt::LeftButton, {}, start + QPoint(7, 0));
      delete drag;
    }
    QVERIFY(Drop(watch, mime.get()));
    QCOMPARE(RootTexts(watch).last(), QStringLiteral("KeyPauseEventP3_0"));
    QCOMPARE(Value(watch, "KeyPauseEventP3_0"), Expected(bench, Entry(watch, "KeyPauseEventP3_0")));
    QCOMPARE(frame.mdiArea()->activeSubWindow()->widget(), static_cast<QWidget*>(watch));
    // A name dragged out of a source view arrives as plain text too.
    QMimeData source_text;
    source_text.setText(QStringLiteral("Hour"));
    QVERIFY(Drop(watch, &source_text));
    QCOMPARE(RootTexts(watch).last(), QStringLiteral("Hour"));
    watch->RunCommand(kWatchDelete);  // the selected (new) entry
    QCOMPARE(RootTexts(watch).count(QStringLiteral("Hour")), 1);

    // The browser lists every module with its procedures and their locals.
    QStringList modules;
    for (int i = 0; i < parameters->tree()->topLevelItemCount(); ++i)
      modules << parameters->tree()->topLevelItem(i)->text(0);
    QVERIFY2(modules.size() >= 4, qPrintable(modules.join('|')));
    QVERIFY2(modules[0].startsWith("MODULE NAME:") && modules[0].endsWith("main.c", Qt::CaseInsensitive),
             qPrintable(modules[0]));
    const QList<QTreeWidgetItem*> procedure = parameters->tree()->findItems(
        QStringLiteral("PROCEDURE NAME:_LCD_SHOWSTRING"),
        Qt::MatchFixedString | Qt::MatchRecursive, 0);
    QVERIFY(!procedure.isEmpty());
    QStringList locals;
    for (int i = 0; i < procedure.first()->childCount(); ++i)
      locals << procedure.first()->child(i)->text(0) + "=" + procedure.first()->child(i)->text(1);
    QVERIFY2(locals.filter(QRegularExpression("^String=.*\\*$")).size() == 1,
             qPrintable(locals.join('|')));
    parameters->tree()->expandItem(parameters->tree()->topLevelItem(0));
    parameters->tree()->expandItem(procedure.first()->parent());
    parameters->tree()->expandItem(procedure.first());
    parameters->tree()->header()->resizeSection(0, 320);  // as a user widens it
    auto* parameters_frame = qobject_cast<QMdiSubWindow*>(parameters->parentWidget());
    frame.mdiArea()->setActiveSubWindow(parameters_frame);
    parameters_frame->showMaximized();
    parameters->tree()->scrollToTop();
    QCoreApplication::processEvents();
    Screenshot(frame, "project-parameters");

    parameters_frame->showNormal();

    // Stop: the symbols are out of reach again.
    QVERIFY(frame.Execute(cmd::kStop));
    QTRY_COMPARE(Value(watch, "Sec"), QStringLiteral("Invalid"));

    // Restart: both windows come back, and so does the list.
    const QStringList texts = RootTexts(watch);
    auto* watch_frame = qobject_cast<QMdiSubWindow*>(watch->parentWidget());
    watch_frame->showNormal();
    watch_frame->setGeometry(30, 40, 400, 300);
    const QRect placement = watch_frame->geometry();
    parameters_frame->setGeometry(450, 40, 500, 350);
    const QRect parameters_placement = parameters_frame->geometry();
    bench.Stop();
    QVERIFY(QString::fromLatin1(ReadFile(bench.profile_path())).contains("Sec;1;3,Min;1;3,"));
    QVERIFY(bench.Start());
    watch = Watch(bench);
    QVERIFY(watch);
    QVERIFY(Parameters(bench));
    QCOMPARE(RootTexts(watch), texts);
    QCOMPARE(Value(watch, "Min"), QStringLiteral("Invalid"));  // nothing loaded, not started
    QCOMPARE(watch->parentWidget()->geometry(), placement);
    QCOMPARE(Parameters(bench)->parentWidget()->geometry(), parameters_placement);
  }

  void unfoldAndForceTypes() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    frame.resize(1000, 760);
    frame.show();
    // The browser, open before anything is loaded, fills when the program is loaded.
    QVERIFY(frame.Execute(cmd::kWindowProjectParameters));
    ProjectParametersWindow* parameters = Parameters(bench);
    QCOMPARE(parameters->tree()->topLevelItemCount(), 0);
    LoadAs(bench, WriteShapesProgram(bench.dir.path()), "c1000");
    FillShapesMemory(*bench.app->machine);

    // Type and address texts of the hand-built module.
    QCOMPARE(parameters->tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* module = parameters->tree()->topLevelItem(0);
    QVERIFY(module->text(0).startsWith("MODULE NAME:"));
    QStringList rows;
    for (int i = 0; i < module->childCount(); ++i)
      rows << module->child(i)->text(0) + "|" + module->child(i)->text(1) + "|" +
                  module->child(i)->text(2);
    QCOMPARE(rows, (QStringList{"pt|struct(union) point|XDATA:0100",
                                "grid|signed int[2][3]|XDATA:0200",
                                "pp|struct(union) point*|XDATA:0300", "ratio|float|DATA:0034",
                                "counter|signed int|DATA:0038",
                                "big|unsigned char[3000]|XDATA:1000", "start|untyped|CODE:0000",
                                "PROCEDURE NAME:||"}));
    QCOMPARE(module->child(7)->childCount(), 0);  // the placeholder procedure holds nothing
    QCOMPARE(parameters->parentWidget()->windowTitle(), QStringLiteral("Parameter of Project"));

    // Trace into starts debugging; the memory is set up again after the start's reset.
    QVERIFY(frame.Execute(cmd::kWindowVariable));
    VariableWindow* watch = Watch(bench);
    QVERIFY(frame.Execute(cmd::kTraceInto));
    WaitIdle(bench);
    FillShapesMemory(*bench.app->machine);
    for (const char* name : {"pt", "grid", "pp", "pp->x", "ratio", "counter", "big", "X:0100"})
      watch->AddWatch(QString::fromLatin1(name));

    // A structure unfolds into its members, an array member into its elements.
    QTreeWidgetItem* pt = Entry(watch, "pt");
    QCOMPARE(pt->childCount(), 3);
    QCOMPARE(pt->child(0)->text(0) + "=" + pt->child(0)->text(1), QStringLiteral("x=258"));
    QCOMPARE(pt->child(1)->text(1), QStringLiteral("122  'z'"));
    QTreeWidgetItem* arr = pt->child(2);
    QCOMPARE(arr->childCount(), 3);
    QCOMPARE(arr->child(2)->text(0), QStringLiteral("arr[2]"));
    QCOMPARE(arr->child(2)->text(1), QStringLiteral("9  '\\t'"));
    // A two-dimensional array: rows of elements.
    QTreeWidgetItem* grid = Entry(watch, "grid");
    QCOMPARE(grid->childCount(), 2);
    QCOMPARE(grid->child(1)->text(0), QStringLiteral("grid[1]"));
    QCOMPARE(grid->child(1)->child(2)->text(0), QStringLiteral("grid[1][2]"));
    QCOMPARE(grid->child(1)->child(2)->text(1), QStringLiteral("50"));
    QCOMPARE(VariableWindow::EntryData(grid->child(1)->child(2)).address, 0x20A);
    // A pointer to the structure shows where it points; expanded, it unfolds into the members
    // of the structure there, as its member reads through it.
    QTreeWidgetItem* pp = Entry(watch, "pp");
    QCOMPARE(pp->text(1), QStringLiteral("256"));
    QCOMPARE(pp->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QCOMPARE(pp->childCount(), 0);  // read when first expanded: structures may point at their kind
    watch->tree()->expandItem(pp);
    QCOMPARE(pp->childCount(), 3);
    QCOMPARE(pp->child(0)->text(0) + "=" + pp->child(0)->text(1), QStringLiteral("x=258"));
    QCOMPARE(Value(watch, "pp->x"), QStringLiteral("258"));
    QCOMPARE(VariableWindow::EntryData(pp->child(2)->child(1)).address, 0x104);
    watch->tree()->expandItem(pp->child(2));
    // A long array shows its first 1025 elements.
    QCOMPARE(Entry(watch, "big")->childCount(), 1025);

    // A stop with changed memory: the unfolded entries are read again and stay unfolded.
    watch->tree()->expandItem(pt);
    watch->tree()->expandItem(arr);
    watch->tree()->expandItem(grid);
    watch->tree()->expandItem(grid->child(1));
    bench.app->machine->XdataMemory[0x105] = 0x41;
    bench.app->machine->XdataMemory[0x20B] = 77;
    bench.app->machine->XdataMemory[0x302] = 0x06;  // pp now points at 0x0106
    bench.app->machine->XdataMemory[0x106] = 0x12, bench.app->machine->XdataMemory[0x107] = 0x34;
    frame.SendToDescendants(UM_UPDATE_STATE);
    QCOMPARE(Entry(watch, "pt"), pt);
    QVERIFY(pt->isExpanded() && arr->isExpanded());
    QCOMPARE(arr->child(2)->text(1), QStringLiteral("65  'A'"));
    QCOMPARE(grid->child(1)->child(2)->text(1), QStringLiteral("77"));
    QCOMPARE(Value(watch, "pp"), QStringLiteral("262"));
    // Its members moved with it, nested ones too.
    QCOMPARE(pp->child(0)->text(1), QStringLiteral("4660"));  // 0x1234
    QCOMPARE(VariableWindow::EntryData(pp->child(0)).address, 0x106);
    QCOMPARE(VariableWindow::EntryData(pp->child(2)->child(1)).address, 0x10A);
    QCOMPARE(pp->child(2)->child(1)->text(1), Expected(bench, pp->child(2)->child(1)));
    // A pointer whose tag names no space points nowhere: its members cannot be read, and come
    // back (the array member unfolded again) once it points somewhere.
    bench.app->machine->XdataMemory[0x300] = 0x55;
    frame.SendToDescendants(UM_UPDATE_STATE);
    QCOMPARE(pp->text(1), QStringLiteral("Invalid"));
    QCOMPARE(pp->child(0)->text(1) + pp->child(2)->text(1),
             QStringLiteral("InvalidInvalid"));
    QCOMPARE(pp->child(2)->childCount(), 0);
    bench.app->machine->XdataMemory[0x300] = 0x01;
    bench.app->machine->XdataMemory[0x302] = 0x00;
    frame.SendToDescendants(UM_UPDATE_STATE);
    QCOMPARE(pp->child(0)->text(1), QStringLiteral("258"));
    QCOMPARE(pp->child(2)->childCount(), 3);
    QCOMPARE(pp->child(2)->child(2)->text(1), QStringLiteral("65  'A'"));

    // Hexadecimal display reaches the children.
    watch->RunCommand(kWatchHexadecimalDisplay);
    QCOMPARE(pt->child(0)->text(1), QStringLiteral("0x0102"));
    QCOMPARE(Value(watch, "pp"), QStringLiteral("0x0100"));
    QCOMPARE(Value(watch, "ratio"), QStringLiteral("0x3FC00000"));
    watch->RunCommand(kWatchHexadecimalDisplay);

    // Modify a member in place, a float with an integer text, and refuse a float into an int.
    Modify(bench, watch, pt->child(0), QStringLiteral("-2"));
    QCOMPARE(bench.app->machine->XdataMemory[0x100], uint8_t(0xFF));
    QCOMPARE(bench.app->machine->XdataMemory[0x101], uint8_t(0xFE));
    QCOMPARE(pt->child(0)->text(1), QStringLiteral("-2"));
    QCOMPARE(pp->child(0)->text(1), QStringLiteral("-2"));  // the same structure, through pp
    QStringList seen = Modify(bench, watch, Entry(watch, "ratio"), QStringLiteral("12"));
    QCOMPARE(seen.mid(0, 2), (QStringList{"ratio", "float"}));
    QCOMPARE(bench.app->machine->InternalMemory[0x34], uint8_t(0x41));  // 12.0 = 0x41400000
    QCOMPARE(bench.app->machine->InternalMemory[0x35], uint8_t(0x40));
    QCOMPARE(bench.app->machine->InternalMemory[0x37], uint8_t(0x00));
    seen = Modify(bench, watch, Entry(watch, "counter"), QStringLiteral("1.5"), true);
    QCOMPARE(seen.last(), QStringLiteral("Not a valid type value."));
    QCOMPARE(bench.app->machine->InternalMemory[0x39], uint8_t(0x2A));
    watch->tree()->setCurrentItem(Entry(watch, "pt"));
    QVERIFY(!watch->CommandEnabled(kWatchModify));  // a structure as a whole is not written

    // Edit: an untyped absolute place shown as a signed int from then on.
    QTreeWidgetItem* absolute = Entry(watch, "X:0100");
    QCOMPARE(absolute->text(1), QStringLiteral("-1"));  // the first byte, 0xFF
    watch->tree()->setCurrentItem(absolute);
    WhenModal(
        [](QWidget* dialog) {
          QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit Variable"));
          QVERIFY(!dialog->findChild<QLineEdit*>(QStringLiteral("1007"))->isEnabled());
          auto* check = dialog->findChild<QCheckBox*>(QStringLiteral("1045"));
          QVERIFY(check->isEnabled() && check->isChecked());
          check->click();
          dialog->findChild<QRadioButton*>(QStringLiteral("1006"))->click();  // signed int
          Press(dialog, QDialogButtonBox::Ok);
        },
        "152");
    watch->RunCommand(kWatchEdit);
    absolute = Entry(watch, "X:0100");
    QCOMPARE(absolute->text(1), QStringLiteral("-2"));  // 0xFFFE
    QCOMPARE(watch->tree()->indexOfTopLevelItem(absolute), 7);
    QCOMPARE(watch->statusPane(3)->text(), QStringLiteral("Type: signed int"));
    QCOMPARE(watch->statusPane(1)->text(), QStringLiteral("Address: (XDATA)0x0100"));
    // A typed variable's display type cannot be changed.
    watch->tree()->setCurrentItem(Entry(watch, "counter"));
    WhenModal(
        [](QWidget* dialog) {
          QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("1045"))->isEnabled());
          QVERIFY(!dialog->findChild<QRadioButton*>(QStringLiteral("1006"))->isEnabled());
          Press(dialog, QDialogButtonBox::Ok);
        },
        "152");
    watch->RunCommand(kWatchEdit);
    QCOMPARE(Value(watch, "counter"), QStringLiteral("42"));

    // Add through the dialog; an empty text adds nothing.
    WhenModal(
        [](QWidget* dialog) {
          QCOMPARE(dialog->windowTitle(), QStringLiteral("Add Variable"));
          QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("1045"))->isEnabled());
          dialog->findChild<QLineEdit*>(QStringLiteral("1007"))->setText("pt.arr[1]");
          Press(dialog, QDialogButtonBox::Ok);
        },
        "152");
    watch->RunCommand(kWatchAdd);
    QCOMPARE(Value(watch, "pt.arr[1]"), QStringLiteral("8  '\\b'"));
    const int count = watch->tree()->topLevelItemCount();
    WhenModal([](QWidget* dialog) { Press(dialog, QDialogButtonBox::Ok); }, "152");
    watch->RunCommand(kWatchAdd);
    QCOMPARE(watch->tree()->topLevelItemCount(), count);

    // Screenshot with the structure and the array unfolded.
    watch->tree()->setCurrentItem(arr->child(1));
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(watch->parentWidget());
    frame.mdiArea()->setActiveSubWindow(sub);
    sub->setGeometry(10, 10, 440, frame.mdiArea()->viewport()->height() - 20);
    watch->tree()->collapseItem(Entry(watch, "big"));
    watch->tree()->scrollToTop();
    QCoreApplication::processEvents();
    Screenshot(frame, "variable-window");

    // Stop, then Work Online (no pod here): the program and its debug information stay, and so
    // does the browser's tree.
    QVERIFY(frame.Execute(cmd::kStop));
    QCOMPARE(Value(watch, "counter"), QStringLiteral("Invalid"));
    const int modules = parameters->tree()->topLevelItemCount();
    QVERIFY(modules > 0);
    QVERIFY(frame.Execute(cmd::kWorkOnline));
    QCOMPARE(parameters->tree()->topLevelItemCount(), modules);
    // A program without debug information releases the old one: the browser offers no names
    // that would no longer evaluate.
    LoadAs(bench, testing::WriteFile(bench.dir.filePath("plain.hex"),
                                     ":0200000080FE80\n:00000001FF\n"),
           "c1001");
    QCOMPARE(int(bench.app->image.CodeSize), 2);
    QCOMPARE(parameters->tree()->topLevelItemCount(), 0);

    // The forced type goes into the profile with the flag off.
    bench.Stop();
    const QString profile = QString::fromLatin1(ReadFile(bench.profile_path()));
    QVERIFY2(profile.contains("X:0100;0;4,"), qPrintable(profile));
    QVERIFY2(profile.contains("pt;1;0,grid;1;0,"), qPrintable(profile));

    // While running, only Delete All is offered.
    QVERIFY(bench.Start());
    watch = Watch(bench);
    QVERIFY(watch);
    QCOMPARE(VariableWindow::EntryData(Entry(watch, "X:0100")).useDefaultType, 0);
    QCOMPARE(Value(watch, "X:0100"), QStringLiteral("-1"));  // no load: 0xFFFF as signed int
    bench.app->run.RunState.store(1);
    watch->tree()->setCurrentItem(Entry(watch, "X:0100"));
    {
      std::unique_ptr<QMenu> menu(watch->CreateContextMenu());
      for (QAction* action : menu->actions())
        QCOMPARE(action->isEnabled(), action->text() == QStringLiteral("Delete All"));
    }
    QMimeData dropped;
    dropped.setText(QStringLiteral("counter"));
    QVERIFY(!Drop(watch, &dropped));
    bench.app->run.RunState.store(-1);
    watch->RunCommand(kWatchDeleteAll);
    QCOMPARE(watch->tree()->topLevelItemCount(), 0);
  }

  // A name selected on one line of a source is dragged out as a copy of its text (which the
  // window takes as above); a selection over two lines is not offered as a name.
  void aNameDraggedOutOfASource() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    bench.frame().resize(900, 600);
    bench.frame().show();
    const QString path = testing::WriteFile(bench.dir.filePath("names.c"),
                                            "int Counter;\nchar Flag;\n");
    CMyEditView* view = OpenEditor(bench, path);
    QVERIFY(view);
    QCoreApplication::processEvents();
    const auto point_of = [view](int line, int index) {
      const long position = view->positionFromLineIndex(line, index);
      return QPoint(int(view->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, position)),
                    int(view->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position)) + 3);
    };
    const auto press_and_move = [view](QPoint start) {
      QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
      for (QPoint at : {start + QPoint(3, 0), start + QPoint(8, 0)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at),
                         QPointF(view->viewport()->mapToGlobal(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
      }
      QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, start + QPoint(8, 0));
    };

    view->setSelection(0, 4, 0, 11);
    QCOMPARE(view->selectedText(), QStringLiteral("Counter"));
    press_and_move(point_of(0, 6));
    auto* drag = view->findChild<QDrag*>();
    QVERIFY(drag);
    QCOMPARE(drag->mimeData()->text(), QStringLiteral("Counter"));
    QCOMPARE(drag->supportedActions(), Qt::DropActions(Qt::CopyAction));
    delete drag;

    // Over two lines the press is the editor kit's own: its drag moves or copies text within
    // the editors; no name is offered.
    view->setSelection(0, 4, 1, 4);
    press_and_move(point_of(0, 6));
    for (QDrag* other : view->findChildren<QDrag*>())
      QVERIFY(other->supportedActions() != Qt::DropActions(Qt::CopyAction));
  }

  // Online, a value written in the window reaches the pod's chip: a byte and a bit.
  void modifyReachesTheSoftwarePod() {
    if (!HaveFixtures()) QSKIP("fixtures not found (" TARX_FIXTURES_DIR ")");
    TestWorkbench bench;
    bench.soft_pod = true;
    QVERIFY(bench.Start());
    QVERIFY(bench.app->run.OnlineMode.load());
    SoftPod* pod = bench.app->pod_station->soft_pod();
    QVERIFY(pod);
    LoadAs(bench, kFixture + "/Objects/project", "c1000");
    QVERIFY(bench.frame().Execute(cmd::kTraceInto));
    WaitIdle(bench);
    QVERIFY(bench.frame().Execute(cmd::kWindowVariable));
    VariableWindow* watch = Watch(bench);
    QVERIFY(watch);
    watch->AddWatch(QStringLiteral("Sec"));
    watch->AddWatch(QStringLiteral("PauseFlag"));

    const int sec = VariableWindow::EntryData(Entry(watch, "Sec")).address;
    QCOMPARE(Modify(bench, watch, Entry(watch, "Sec"), QStringLiteral("5")),
             (QStringList{"Sec", "unsigned char"}));
    QCOMPARE(int(pod->ChipInternal(sec)), 5);
    QCOMPARE(Value(watch, "Sec"), QStringLiteral("5  '\\x05'"));

    const WatchEntryData flag = VariableWindow::EntryData(Entry(watch, "PauseFlag"));
    QCOMPARE(flag.memoryClass, uint8_t(memclass::kBit));
    const int byte = 0x20 + flag.address / 8;
    const uint8_t mask = uint8_t(1u << (flag.address % 8));
    const uint8_t before = pod->ChipInternal(byte);
    Modify(bench, watch, Entry(watch, "PauseFlag"), (before & mask) ? "0" : "1");
    QCOMPARE(int(pod->ChipInternal(byte)), before ^ mask);
    QCOMPARE(Value(watch, "PauseFlag"), QString::fromLatin1((before & mask) ? "0" : "1"));
  }

  // A pointer to a structure in an SDCC program, moved by the program: its members follow it
  // from one structure to the next, and a member written in the window lands in the structure
  // it points at.
  void pointerChildrenFollowTheProgram() {
    if (std::system("command -v sdcc >/dev/null 2>&1") != 0) QSKIP("sdcc is not installed");
    TestWorkbench bench;
    QVERIFY(bench.Start());
    QTemporaryDir work;
    LoadSdccProgram(bench, work,
                    "struct point { int x; unsigned char c; };\n"
                    "__xdata struct point pts[2];\n"
                    "struct point *pp;\n"
                    "void main(void) {\n"
                    "  pts[0].x = 258;\n"
                    "  pts[1].x = -3;\n"
                    "  pp = &pts[0];\n"
                    "  pp->c = 'a';\n"  // line 7 (0-based)
                    "  pp = &pts[1];\n"
                    "  pp->c = 'b';\n"  // line 9
                    "  for (;;) ;\n"
                    "}\n");
    if (QTest::currentTestFailed()) return;
    QVERIFY(bench.frame().Execute(cmd::kWindowVariable));
    VariableWindow* watch = Watch(bench);
    QVERIFY(watch);
    watch->AddWatch(QStringLiteral("pp"));
    RunToLine(bench, work.filePath("prog.c"), 7);
    if (QTest::currentTestFailed()) return;

    QTreeWidgetItem* pp = Entry(watch, "pp");
    watch->tree()->expandItem(pp);
    QCOMPARE(pp->childCount(), 2);
    QTreeWidgetItem* x = pp->child(0);
    const WatchEntryData first = VariableWindow::EntryData(x);
    QCOMPARE(first.memoryClass, uint8_t(memclass::kXdata));
    QCOMPARE(pp->text(1), QString::number(first.address));
    QCOMPARE(x->text(1), QStringLiteral("258"));
    QCOMPARE(bench.app->machine->XdataMemory[first.address], uint8_t(0x02));  // low byte first
    QCOMPARE(bench.app->machine->XdataMemory[first.address + 1], uint8_t(0x01));

    RunToLine(bench, work.filePath("prog.c"), 9);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(Entry(watch, "pp"), pp);
    QCOMPARE(VariableWindow::EntryData(x).address, first.address + 3);  // pts[1]
    QCOMPARE(x->text(1), QStringLiteral("-3"));
    QCOMPARE(bench.app->machine->XdataMemory[first.address + 3], uint8_t(0xFD));
    QCOMPARE(bench.app->machine->XdataMemory[first.address + 2], uint8_t('a'));  // pts[0].c

    QCOMPARE(Modify(bench, watch, pp->child(1), QStringLiteral("7")),
             (QStringList{"c", "unsigned char"}));
    QCOMPARE(bench.app->machine->XdataMemory[first.address + 5], uint8_t(7));
    QCOMPARE(pp->child(1)->text(1), QStringLiteral("7  '\\a'"));
  }

  // Modify writes an SDCC program's variables low byte first, as SDCC keeps them (a value
  // written high byte first would read back with its bytes swapped).
  void modifyKeepsTheSdccByteOrder() {
    if (std::system("command -v sdcc >/dev/null 2>&1") != 0) QSKIP("sdcc is not installed");
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    QTemporaryDir work;
    LoadSdccProgram(bench, work,
                    "int counter = 1;\nunsigned long total = 2;\n"
                    "void main(void) { counter++; total++; for (;;) ; }\n");
    QVERIFY(frame.Execute(cmd::kWindowVariable));
    VariableWindow* watch = Watch(bench);
    QVERIFY(frame.Execute(cmd::kTraceInto));
    WaitIdle(bench);
    watch->AddWatch(QStringLiteral("counter"));
    watch->AddWatch(QStringLiteral("total"));

    struct Case {
      const char* name;
      const char* type;
      const char* typed;
      std::vector<uint8_t> bytes;  // at the variable's address, lowest address first
      const char* shown;
    };
    const Case cases[] = {
        {"counter", "signed int", "0x0102", {0x02, 0x01}, "258"},
        {"counter", "signed int", "-2", {0xFE, 0xFF}, "-2"},
        {"total", "unsigned long", "0x01020304L", {0x04, 0x03, 0x02, 0x01}, "16909060"}};
    for (const Case& c : cases) {
      QTreeWidgetItem* item = Entry(watch, QString::fromLatin1(c.name));
      QVERIFY(item);
      const WatchEntryData& data = VariableWindow::EntryData(item);
      QCOMPARE(data.memoryClass, uint8_t(memclass::kData));
      const QStringList seen = Modify(bench, watch, item, QString::fromLatin1(c.typed));
      QCOMPARE(seen, (QStringList{QString::fromLatin1(c.name), QString::fromLatin1(c.type)}));
      for (size_t i = 0; i < c.bytes.size(); ++i)
        QCOMPARE(bench.app->machine->InternalMemory[data.address + i], c.bytes[i]);
      QCOMPARE(item->text(1), QString::fromLatin1(c.shown));
    }
  }
};

TARX_GUI_TEST_MAIN(VariableWindowTest)
#include "variable_window_test.moc"
