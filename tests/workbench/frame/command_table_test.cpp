// Every command's enabling rule against the states that decide it, and the menu structure the
// table produces.
#include <QAction>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>
#include <map>

#include "gui_test_support.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/command_table.h"
#include "workbench/frame/document_templates.h"
#include "workbench/frame/status_indicator.h"

using namespace tarx;

namespace {

// The states that decide the rules, one column each in the table below.
std::vector<CommandState> DecidingStates() {
  // One state per column of kExpected; state 0 is default-constructed, and each of the others sets
  // only the fields that make it differ.
  std::vector<CommandState> states(9);
  // 0: fresh start: idle, nothing loaded, offline, no project, no editor.
  states[1].CodeSize = 0x100;                                      // 1: code loaded
  states[2].CodeSize = 0x100;                                      // 2: running
  states[2].RunState = 1;
  states[2].TargetStarted = true;
  states[3].CodeSize = 0x100;                                      // 3: started, stopped
  states[3].TargetStarted = true;
  // reverse_ready is set only here, which is why the reverse commands are expected enabled in
  // column 3 alone.
  states[3].reverse_ready = true;
  states[4].CodeSize = 0x100;                                      // 4: online, code loaded
  states[4].OnlineMode = true;
  // No CodeSize here, yet Go and the stepping commands are expected on in columns 5 and 8, so a
  // target ROM range stands in for loaded code.
  states[5].OnlineMode = true;                                     // 5: online, target ROM
  states[5].extRomOnTarget = true;
  states[5].TargetRomLast = 0x0FFF;
  states[6].project_open = true;                                   // 6: project open
  states[6].project_path = "/p/demo.prj";
  states[7].active_is_edit_view = true;                            // 7: C source active
  states[7].active_source_path = "/p/main.c";
  states[7].active_source_kind = 1;
  // Only the commands the editor reports as enabled turn on: Undo and Copy in column 7, while Cut
  // and Paste stay off.
  states[7].editor_enabled = {cmd::kUndo, cmd::kCopy};
  states[8].extRomOnTarget = true;                                 // 8: offline, target ROM read
  states[8].TargetRomLast = 0x1FFF;
  return states;
}

// Per command: 'E' where it must be enabled in states 0..8, '-' where it must not.
const std::map<int, const char*> kExpected = {
    {cmd::kNewFile, "EE--EEEEE"},        {cmd::kOpenFile, "EE-EEEEEE"},
    {cmd::kSaveFile, "-------E-"},       {cmd::kSaveFileAs, "-------E-"},
    {cmd::kLoadAs, "EE--EEEEE"},         {cmd::kSaveAs, "-E-EEE--E"},
    {cmd::kExit, "EEEEEEEEE"},           {cmd::kUndo, "-------E-"},
    {cmd::kRedo, "---------"},           {cmd::kCut, "---------"},
    {cmd::kCopy, "-------E-"},           {cmd::kPaste, "---------"},
    {cmd::kSelectAll, "---------"},      {cmd::kFind, "---------"},
    {cmd::kFindNext, "---------"},       {cmd::kFindPrevious, "---------"},
    {cmd::kReplace, "---------"},        {cmd::kProjectNew, "EEEEEEEEE"},
    {cmd::kProjectOpen, "EEEEEEEEE"},    {cmd::kProjectEdit, "------E--"},
    {cmd::kProjectClose, "------E--"},   {cmd::kBuild, "------EE-"},
    {cmd::kDownloadCode, "----E----"},   {cmd::kGo, "-E-EEE--E"},
    {cmd::kTraceInto, "-E-EEE--E"},      {cmd::kStepOver, "-E-EEE--E"},
    {cmd::kRunToCursor, "-E-EEE--E"},    {cmd::kGoOverReturn, "-E-EEE--E"},
    {cmd::kRun, "-E-EEE--E"},            {cmd::kTraceContinually, "-E-EEE--E"},
    {cmd::kStepContinually, "-E-EEE--E"}, {cmd::kSetNewPc, "-E-EEE--E"},
    {cmd::kHalt, "--E------"},           {cmd::kStop, "--EE-----"},
    {cmd::kToggleBreakpoint, "-------E-"}, {cmd::kRemoveAllBreakpoints, "EE-EEEEEE"},
    {cmd::kSelectCpu, "EE--EEEEE"},      {cmd::kSetEmulator, "EE--EEEEE"},
    {cmd::kSetBreak, "EE-EEEEEE"},       {cmd::kEnvironment, "EEEEEEEEE"},
    {cmd::kRefreshXdata, "----EE---"},   {cmd::kLoadTargetRom, "-----E---"},
    {cmd::kWorkOnline, "EE--EEEEE"},     {cmd::kToolbar1, "EEEEEEEEE"},
    {cmd::kToolbar2, "EEEEEEEEE"},       {cmd::kStatusBar, "EEEEEEEEE"},
    {cmd::kSourceAndDisassemble, "-E-EEE--E"}, {cmd::kDisassemble, "-E-EEE--E"},
    {cmd::kOutput, "EEEEEEEEE"},         {cmd::kCascade, "EEEEEEEEE"},
    {cmd::kTileHorizontally, "EEEEEEEEE"}, {cmd::kTileVertically, "EEEEEEEEE"},
    {cmd::kWindowCpu, "EEEEEEEEE"},      {cmd::kWindowBit, "EEEEEEEEE"},
    {cmd::kWindowStack, "EEEEEEEEE"},    {cmd::kWindowPeripheral, "EEEEEEEEE"},
    {cmd::kWindowVariable, "EEEEEEEEE"}, {cmd::kWindowInternalRam, "EEEEEEEEE"},
    {cmd::kWindowProjectParameters, "EEEEEEEEE"}, {cmd::kAbout, "EEEEEEEEE"},
    {cmd::kNextPane, "EEEEEEEEE"},       {cmd::kPrevPane, "EEEEEEEEE"},
    {cmd::kReverseGo, "---E-----"},      {cmd::kReverseTraceInto, "---E-----"},
    {cmd::kReverseStepOver, "---E-----"}, {cmd::kReverseGoOverReturn, "---E-----"},
    {cmd::kStepBack, "---E-----"},       {cmd::kRecordHistory, "EE-EEEEEE"},
    {cmd::kHistorySize, "EE-EEEEEE"},    {cmd::kWindowCallStack, "EEEEEEEEE"},
    {cmd::kSimulatePeripherals, "EE-E--EEE"}, {cmd::kResetStopwatch, "EE-E--EEE"},
    {cmd::kClockFrequency, "EEEEEEEEE"},
};

}  // namespace

class CommandTableTest : public QObject {
  Q_OBJECT
 private slots:
  // Each table row must have a column string, and the sizes must match, so a command added without
  // an expectation, or an expectation left for a removed one, fails here before enablingRules uses
  // at().
  void everyRowHasItsExpectation() {
    for (const CommandRow& row : CommandTable())
      QVERIFY2(kExpected.count(row.id), qPrintable(QString::number(row.id)));
    QCOMPARE(CommandTable().size(), kExpected.size());
  }

  // One data row per command, named by its menu text, so a failure names the command.
  void enablingRules_data() {
    QTest::addColumn<int>("id");
    for (const CommandRow& row : CommandTable())
      QTest::newRow(row.text) << row.id;
  }
  // Walks all nine states; the failure message gives the state index and the value CommandEnabled
  // actually returned.
  void enablingRules() {
    QFETCH(int, id);
    const CommandRow* row = FindCommand(id);
    const std::vector<CommandState> states = DecidingStates();
    const std::string expected = kExpected.at(id);
    for (size_t i = 0; i < states.size(); ++i) {
      const bool enabled = CommandEnabled(*row, states[i]);
      QVERIFY2(enabled == (expected[i] == 'E'),
               qPrintable(QStringLiteral("state %1: %2").arg(i).arg(enabled)));
    }
  }

  // Toolbar1 follows standard_visible and Output follows output_visible, both cleared here;
  // Toolbar2 stays checked because nothing hides it. Go never carries a mark, and Simulate
  // Peripherals is checked only once simulate_peripherals is set.
  void checkMarks() {
    CommandState s;
    s.OnlineMode = true;
    s.standard_visible = false;
    s.output_visible = false;
    QVERIFY(CommandChecked(*FindCommand(cmd::kWorkOnline), s));
    QVERIFY(!CommandChecked(*FindCommand(cmd::kToolbar1), s));
    QVERIFY(CommandChecked(*FindCommand(cmd::kToolbar2), s));
    QVERIFY(!CommandChecked(*FindCommand(cmd::kOutput), s));
    QVERIFY(!CommandChecked(*FindCommand(cmd::kGo), s));
    QVERIFY(!CommandChecked(*FindCommand(cmd::kSimulatePeripherals), s));
    s.simulate_peripherals = true;
    QVERIFY(CommandChecked(*FindCommand(cmd::kSimulatePeripherals), s));
  }

  // The text is "Build " + name + four spaces + "Ctrl+F7". With no project and no edited source
  // the name is empty, giving five spaces. The project stem "a_very_long_project_name" is cut to
  // its first 20 characters, and a C source gives its stem plus ".omf".
  void buildText() {
    CommandState s;
    QCOMPARE(BuildCommandText(s), std::string("Build     Ctrl+F7"));
    s.project_open = true;
    s.project_path = "/w/a_very_long_project_name.prj";
    QCOMPARE(BuildCommandText(s), std::string("Build a_very_long_project_    Ctrl+F7"));
    s = {};
    s.active_is_edit_view = true;
    s.active_source_path = "/w/main.c";
    s.active_source_kind = 1;
    QCOMPARE(BuildCommandText(s), std::string("Build main.omf    Ctrl+F7"));
    s.active_source_kind = 3;  // a header builds nothing
    QCOMPARE(BuildCommandText(s), std::string("Build     Ctrl+F7"));
  }

  // The frame's menus come out of the table: titles, order, texts, separators.
  void menusFollowTheTable() {
    // Starts a whole workbench, so these checks go through the frame's real menus and toolbars,
    // not just the table.
    testing::TestWorkbench bench;
    QVERIFY(bench.Start());
    QMenuBar* bar = bench.frame().menuBar();
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Project", " &Run ", "&Option", "&View",
                                  "&Window", "&Help"}));
    QStringList file;
    for (QAction* a : bench.frame().menu(0)->actions())
      file << (a->isSeparator() ? QStringLiteral("|") : a->text());
    // The expected texts list a shortcut after a tab, and "|" marks each separator.
    QCOMPARE(file, (QStringList{"&New File\tCtrl+N", "&Open File...\tCtrl+O",
                                "&Save File\tCtrl+O", "Save File as...", "|", "Load As...",
                                "Save As...", "|", "E&xit"}));
    // Counts separators in every QMenu found under the menu bar, across all menus.
    int separators = 0;
    for (QMenu* menu : bar->findChildren<QMenu*>())
      for (QAction* a : menu->actions()) separators += a->isSeparator();
    QCOMPARE(separators, 17);
    // The live update handler: nothing loaded, so Go is off; a load turns it on.
    bench.frame().UpdateCommands();
    QVERIFY(!bench.frame().action(cmd::kGo)->isEnabled());
    QVERIFY(!bench.frame().Execute(cmd::kGo));
    bench.app->image.CodeSize = 0x20;
    bench.frame().UpdateCommands();
    QVERIFY(bench.frame().action(cmd::kGo)->isEnabled());
    QCOMPARE(bench.frame().action(cmd::kBuild)->text(), QStringLiteral("Build     Ctrl+F7"));
    // Toolbars: the indicator first, then the buttons of the Standard and Debug lists.
    QCOMPARE(bench.frame().standardBar()->actions().size(), 2 + 14);
    QCOMPARE(bench.frame().debugBar()->actions().size(), 22);
  }

  // Every command of the Window menu does something: the three arrangements, and each other
  // item opens its window under its title (a second use opens no second one).
  void windowMenuOpensEveryWindow() {
    testing::TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    QMenu* window_menu = frame.menu(6);
    QCOMPARE(window_menu->title(), QStringLiteral("&Window"));
    int opened = 0;
    for (QAction* action : window_menu->actions()) {
      if (action->isSeparator()) continue;
      const int id = action->data().toInt();
      // Refreshes enabling before each check, since the previous item's trigger may have changed
      // the frame's state.
      frame.UpdateCommands();
      QVERIFY2(action->isEnabled(), qPrintable(action->text()));
      if (id == cmd::kCascade || id == cmd::kTileHorizontally || id == cmd::kTileVertically)
        continue;
      const DocTemplateInfo* info = TemplateOfCommand(id);
      QVERIFY2(info, qPrintable(action->text()));
      // Triggered twice; the sub-window count rising by exactly one per item shows that the second
      // use brings back the same window.
      action->trigger();
      action->trigger();
      CChildFrame* child = frame.FindWindowKind(info->window_kind);
      QVERIFY2(child && child->widget(), qPrintable(action->text()));
      QCOMPARE(child->windowTitle(), QString::fromLatin1(info->title));
      QCOMPARE(frame.mdiArea()->subWindowList().size(), ++opened);
    }
    // Eight items open windows; the three arrangements and the separators are skipped.
    QCOMPARE(opened, 8);
  }

  // Execute returns true for each toggle; Toolbar2 hides the Debug bar and clears its check, and
  // Output toggled twice comes back checked.
  void togglesAndChecks() {
    testing::TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    QVERIFY(frame.action(cmd::kToolbar2)->isChecked());
    QVERIFY(frame.Execute(cmd::kToolbar2));
    QVERIFY(!frame.debugBar()->isVisible());
    QVERIFY(!frame.action(cmd::kToolbar2)->isChecked());
    QVERIFY(frame.action(cmd::kOutput)->isChecked());
    QVERIFY(frame.Execute(cmd::kOutput));
    QVERIFY(!frame.action(cmd::kOutput)->isChecked());
    QVERIFY(frame.Execute(cmd::kOutput));
    QVERIFY(frame.action(cmd::kOutput)->isChecked());
  }

  // The indicator reads the run state from the lambda on each Tick: -1 shows a blue "Ready"; 1
  // alternates a red "Run..." with ten blanks so it blinks; going back to -1 restores "Ready".
  void statusIndicatorBlinks() {
    int run_state = -1;
    StatusIndicator indicator([&] { return run_state; });
    QCOMPARE(indicator.text(), QStringLiteral("  Ready   "));
    QCOMPARE(indicator.color(), QColor(Qt::blue));
    run_state = 1;
    indicator.Tick();
    QCOMPARE(indicator.text(), QStringLiteral("  Run... "));
    QCOMPARE(indicator.color(), QColor(Qt::red));
    indicator.Tick();
    QCOMPARE(indicator.text(), QString(10, QLatin1Char(' ')));
    run_state = -1;
    indicator.Tick();
    QCOMPARE(indicator.text(), QStringLiteral("  Ready   "));
    QCOMPARE(indicator.color(), QColor(Qt::blue));
  }
};

TARX_GUI_TEST_MAIN(CommandTableTest)
#include "command_table_test.moc"
