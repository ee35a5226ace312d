// Hover tips of the source editor: the character under a display column, the word under the
// mouse or the selection, the value of registers, variables and CODE symbols (on a hand-built
// program and on the real C fixture run to main), and where the tip window goes on the screen.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "gui_test_support.h"
#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/omf_reader.h"
#include "target/core/reporter.h"
#include "target/core/simulator.h"
#include "tests/values/value_fixture.h"
#include "workbench/editor/hover_tip.h"
#include "workbench/editor/tip_window.h"

using namespace tarx;

namespace {

// Paths of the two OMF fixture programs under TARX_FIXTURES_DIR; the tests that load them skip
// when the file is absent.
const std::string kStopwatch = std::string(TARX_FIXTURES_DIR) + "/keil-c-stopwatch/Objects/project";
const std::string kScheduler =
    std::string(TARX_FIXTURES_DIR) + "/keil-a51-scheduler/Objects/project";

}  // namespace

class HoverTipTest : public QObject {
  Q_OBJECT

 private slots:
  void TipWordAtTable_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("character");
    QTest::addColumn<int>("selection_start");
    QTest::addColumn<int>("selection_end");
    QTest::addColumn<QString>("word");
    // Indices: x at 2, Hour at 6 to 9, * at 10, 60 at 11 and 12, + at 13, Min_2 at 14 to 18, the
    // semicolon at 19.
    const QString c_line = QStringLiteral("  x = Hour*60+Min_2;");
    QTest::newRow("inside a word") << c_line << 7 << -1 << -1 << "Hour";
    QTest::newRow("first character of a word") << c_line << 6 << -1 << -1 << "Hour";
    QTest::newRow("digits and underscore") << c_line << 15 << -1 << -1 << "Min_2";
    // Character 3 is the blank after x; a word ending just before the character counts, so x is
    // returned.
    QTest::newRow("blank right after a word") << c_line << 3 << -1 << -1 << "x";
    QTest::newRow("operator right after a word") << c_line << 10 << -1 << -1 << "Hour";
    QTest::newRow("blank after a blank") << c_line << 1 << -1 << -1 << "";
    // Character 5 is the blank before Hour; only a word ending right before the character is
    // taken, not one starting after it.
    QTest::newRow("blank before a word only") << c_line << 5 << -1 << -1 << "";
    QTest::newRow("end of the line after a word") << "Sec" << 3 << -1 << -1 << "Sec";
    // A word of 49 characters is returned, while one of 50 is too long and gives nothing.
    QTest::newRow("49 characters") << QString(49, 'a') + " b" << 10 << -1 << -1
                                   << QString(49, 'a');
    QTest::newRow("50 characters") << QString(50, 'a') + " b" << 10 << -1 << -1 << "";
    // The selection 6 to 19 contains character 11, so the selected characters 6 to 18 are returned
    // in place of a word.
    QTest::newRow("selection containing the character")
        << c_line << 11 << 6 << 19 << "Hour*60+Min_2";
    QTest::newRow("selection made leftwards") << c_line << 11 << 19 << 6 << "Hour*60+Min_2";
    // Character 2 lies outside the selection, so the word under it is used.
    QTest::newRow("selection elsewhere on the line") << c_line << 2 << 6 << 19 << "x";
    // The selection end is exclusive, so character 10 lies outside and the word just before it,
    // Hour, is returned.
    QTest::newRow("character just past the selection") << c_line << 10 << 6 << 10 << "Hour";
    QTest::newRow("empty selection ignored") << c_line << 7 << 7 << 7 << "Hour";
    // 60 a characters, 40 plus signs, a blank and zz: 103 characters.
    const QString long_line = QString(60, 'a') + QString(40, '+') + QStringLiteral(" zz");
    // From 1 to 100 is 99 characters, still short enough to be returned.
    QTest::newRow("99-character selection") << long_line << 70 << 1 << 100
                                            << long_line.mid(1, 99);
    // 100 characters is too many; character 70 is a plus sign after another, so the fallback finds
    // no word.
    QTest::newRow("100-character selection falls back to the word")
        << long_line << 70 << 0 << 100 << "";
    // Same length, and character 102 is the second z, so the fallback gives zz.
    QTest::newRow("100-character selection, word under the mouse")
        << long_line << 102 << 3 << 103 << "zz";
    // A negative character index gives an empty word.
    QTest::newRow("character before the line") << c_line << -1 << -1 << -1 << "";
  }
  void TipWordAtTable() {
    QFETCH(QString, line);
    QFETCH(int, character);
    QFETCH(int, selection_start);
    QFETCH(int, selection_end);
    QFETCH(QString, word);
    QCOMPARE(TipWordAt(line, character, selection_start, selection_end), word);
  }

  // Register names in an assembler source, in decimal and in hexadecimal display.
  void RegisterValues() {
    MachineState machine;
    DebugInfo debug;
    RunVariables run;
    run.TargetStarted = 1;
    auto& ram = machine.InternalMemory;
    // DPTR combines DPH and DPL: 0x1234, 4660 in decimal.
    ram[sfr::DPH] = 0x12;
    ram[sfr::DPL] = 0x34;
    ram[sfr::ACC] = 200;
    ram[sfr::SP] = 0x07;
    ram[sfr::RCAP2H] = 0xAB;
    machine.TargetPC = 0x0ABC;
    ram[0x03] = 11;   // R3 of bank 0
    ram[0x13] = 77;   // R3 of bank 2
    ram[sfr::PSW] = 0x10;  // bank 2
    machine.RefreshRegisterBank();

    // The fourth field picks hexadecimal display; both contexts share one machine and debug data.
    const TipContext hex{machine, debug, run, true};
    const TipContext dec{machine, debug, run, false};
    // TipText joins name and value; hex register values carry an H suffix, two digits for byte
    // registers and four for DPTR and PC.
    QCOMPARE(TipText("DPTR", TipValue(hex, "DPTR", 0)), QStringLiteral("DPTR = 1234H"));
    QCOMPARE(TipValue(dec, "dptr", 0), QStringLiteral("4660"));
    QCOMPARE(TipValue(dec, "ACC", 0), QStringLiteral("200"));
    // Register names match in any case, and A is accepted as ACC.
    QCOMPARE(TipValue(dec, "a", 0), QStringLiteral("200"));
    QCOMPARE(TipValue(hex, "A", 0), QStringLiteral("C8H"));
    QCOMPARE(TipValue(hex, "PC", 0), QStringLiteral("0ABCH"));
    QCOMPARE(TipValue(dec, "PC", 0), QStringLiteral("2748"));
    QCOMPARE(TipValue(hex, "SP", 0), QStringLiteral("07H"));
    QCOMPARE(TipValue(hex, "Dpl", 0), QStringLiteral("34H"));
    QCOMPARE(TipValue(hex, "DPH", 0), QStringLiteral("12H"));
    QCOMPARE(TipValue(hex, "rcap2h", 0), QStringLiteral("ABH"));
    // PSW 0x10 selects bank 2, whose R3 is at 0x13, so 77 (4DH) rather than bank 0's 11.
    QCOMPARE(TipValue(dec, "R3", 0), QStringLiteral("77"));
    QCOMPARE(TipValue(hex, "r3", 0), QStringLiteral("4DH"));

    // A window changed PSW since the last instruction: R0-R7 follow PSW as they are read.
    ram[sfr::PSW] = 0x00;
    // PSW now selects bank 0 without another RefreshRegisterBank call, and R3 reads address 0x03.
    QCOMPARE(TipValue(dec, "R3", 0), QStringLiteral("11"));

    // Register names are an assembler source's only; elsewhere they are ordinary words.
    QCOMPARE(TipValue(dec, "ACC", 3), QString());
    QCOMPARE(TipValue(dec, "DPTR", 1), QString());
    // R8 is no register, and an empty word also gives nothing.
    QCOMPARE(TipValue(dec, "R8", 0), QString());
    QCOMPARE(TipValue(dec, "", 0), QString());
  }

  // Scalars, pointers, arrays and structures of the hand-built program of the value tests.
  void VariableForms() {
    testing::ValueFixture fixture;
    const TipContext dec{fixture.machine, fixture.debug, fixture.run, false};
    const TipContext hex{fixture.machine, fixture.debug, fixture.run, true};
    // Here hexadecimal uses the C form 0x1234 rather than the H suffix.
    QCOMPARE(TipValue(dec, "word", 3), QStringLiteral("4660"));
    QCOMPARE(TipValue(hex, "word", 3), QStringLiteral("0x1234"));
    // A pointer shows its own value followed by {pointer}.
    QCOMPARE(TipValue(dec, "ps", 3), QStringLiteral("512{pointer}"));
    QCOMPARE(TipValue(hex, "ps", 3), QStringLiteral("0x0200{pointer}"));
    // Structures and whole arrays are not expanded; a single element is.
    QCOMPARE(TipValue(dec, "s", 3), QStringLiteral("{......}"));
    QCOMPARE(TipValue(dec, "a", 3), QStringLiteral("{......}"));
    QCOMPARE(TipValue(dec, "a[1][2]", 3), QStringLiteral("70"));
    // Computed values and literals have no address: no tip.
    QCOMPARE(TipValue(dec, "word+1", 3), QString());
    QCOMPARE(TipValue(dec, "7", 3), QString());
    // A CODE symbol; an assembler source looks it up in upper case.
    QCOMPARE(TipValue(dec, "main", 3), QStringLiteral("0100H(CODE)"));
    QCOMPARE(TipValue(dec, "nothing", 3), QString());
    // A pointer whose bytes lie past the end of XDATA holds no readable target: no tip.
    fixture.debug.ModuleTable[0].symbols.push_back(testing::Symbol("edge", 1, 0xFFFF, 36));
    QCOMPARE(TipValue(dec, "edge", 3), QString());
  }

  // The real C program run to main: a variable, a literal, a function.
  void StopwatchAtMain() {
    // A missing fixture skips the test instead of failing it.
    if (!std::filesystem::exists(kStopwatch))
      QSKIP(qPrintable(QStringLiteral("fixture keil-c-stopwatch not found at ") +
                       QString::fromStdString(kStopwatch)));
    auto machine = std::make_unique<MachineState>();
    RunVariables run;
    ProgramImage image;
    DebugInfo debug;
    RecordingReporter reporter;
    QVERIFY(LoadOmfFile(kStopwatch, *machine, image, debug, reporter) > 0);
    SymbolLookup main_symbol;
    // main's address is where the run below stops.
    QVERIFY(FindSymbol(debug, machine->InternalMemory.data(), true, "main", false, main_symbol));
    machine->ResetForStart();
    run.TargetStarted = 1;
    Simulator simulator(*machine, run);
    // Executes the startup code up to main; the cap of 200000 instructions ends the loop if main
    // is never reached, and the comparison after it then fails.
    for (int i = 0; i < 200000 && machine->TargetPC != main_symbol.address; ++i)
      simulator.ExecuteInstruction();
    QCOMPARE(machine->TargetPC, main_symbol.address);
    // Setting the current module and procedure from PC lets names in main's scope resolve.
    const SourcePosition position = FindSourcePosition(debug, machine->TargetPC);
    debug.CurrentModule = position.module;
    debug.CurrentProcedure = position.procedure;

    const TipContext dec{*machine, debug, run, false};
    const TipContext hex{*machine, debug, run, true};
    // 58 is also the code of ':', so the tip adds the character after two blanks.
    QCOMPARE(TipText("Sec", TipValue(dec, "Sec", 3)), QStringLiteral("Sec = 58  ':'"));
    // Only the first four characters are compared, so whatever follows the number does not matter.
    QCOMPARE(TipValue(hex, "Min", 3).left(4), QStringLiteral("0x3B"));
    QCOMPARE(TipValue(dec, "PauseFlag", 3), QStringLiteral("1"));
    QCOMPARE(TipValue(dec, "5", 3), QString());
    QCOMPARE(TipValue(dec, "Hour*60+Min", 3), QString());
    // The expected text is built from main's address in four hex digits, as CODE symbols are
    // shown.
    const QString main_text =
        QString::asprintf("%04XH(CODE)", unsigned(main_symbol.address));
    QCOMPARE(TipValue(dec, "main", 3), main_text);
    // Only the suffix is checked, since Timer0Init's address is not looked up here.
    QCOMPARE(TipValue(dec, "Timer0Init", 3).endsWith(QStringLiteral("H(CODE)")), true);
    QCOMPARE(TipValue(dec, "NoSuchName", 3), QString());
  }

  // The real assembler program: labels are kept in upper case, so a label hovered in an
  // assembler source is found as written there.
  void SchedulerLabels() {
    if (!std::filesystem::exists(kScheduler))
      QSKIP(qPrintable(QStringLiteral("fixture keil-a51-scheduler not found at ") +
                       QString::fromStdString(kScheduler)));
    auto machine = std::make_unique<MachineState>();
    RunVariables run;
    ProgramImage image;
    DebugInfo debug;
    RecordingReporter reporter;
    QVERIFY(LoadOmfFile(kScheduler, *machine, image, debug, reporter) > 0);
    run.TargetStarted = 1;
    const TipContext dec{*machine, debug, run, false};
    // With 0, the name is upper-cased before the lookup, so the mixed-case label is found.
    QCOMPARE(TipValue(dec, "consoleProcess", 0), QStringLiteral("0A97H(CODE)"));
    QCOMPARE(TipValue(dec, "CONSOLEPROCESS", 3), QStringLiteral("0A97H(CODE)"));
    // With 3, the name is used as written, so only the upper-case spelling matches.
    QCOMPARE(TipValue(dec, "consoleProcess", 3), QString());
  }

  void TipPositionTable_data() {
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<QSize>("tip");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QPoint>("corner");
    // Screen (0,0)-(799,599); tip 100 x 20.
    const QSize tip(100, 20);
    // Default place: 10 pixels right of and below the mouse, 5 + 10 = 15.
    QTest::newRow("top-left: right-below") << QPoint(5, 5) << tip << true << QPoint(15, 15);
    // Too far right, so the tip goes left of the mouse: 795 - 10 - 100 = 685.
    QTest::newRow("top-right: left-below") << QPoint(795, 5) << tip << true << QPoint(685, 15);
    // Also too low, so above it: 595 - 10 - 20 = 565.
    QTest::newRow("bottom-right: left-above")
        << QPoint(795, 595) << tip << true << QPoint(685, 565);
    QTest::newRow("bottom-left: right-above")
        << QPoint(5, 595) << tip << true << QPoint(15, 565);
    // 690 + 10 + 100 = 800 and 570 + 10 + 20 = 600 reach exactly the screen's right and bottom
    // bounds, which still fit.
    QTest::newRow("exactly touching the right and bottom edges")
        << QPoint(690, 570) << tip << true << QPoint(700, 580);
    // One more pixel gives 801, so the tip moves left: 691 - 10 - 100 = 581.
    QTest::newRow("one pixel over the right edge")
        << QPoint(691, 570) << tip << true << QPoint(581, 580);
    // 500 wide: to the right it ends at 910, to the left it starts at -110, so no position fits.
    QTest::newRow("too big for any position")
        << QPoint(400, 300) << QSize(500, 20) << false << QPoint();
    // 300 high: below it ends at 610, above it starts at -10.
    QTest::newRow("too high for any position")
        << QPoint(400, 300) << QSize(100, 300) << false << QPoint();
  }
  void TipPositionTable() {
    QFETCH(QPoint, mouse);
    QFETCH(QSize, tip);
    QFETCH(bool, fits);
    QFETCH(QPoint, corner);
    // QRect(0, 0, 800, 600) covers 0 to 799 by 0 to 599.
    const std::optional<QPoint> position = TipPosition(mouse, tip, QRect(0, 0, 800, 600));
    QCOMPARE(position.has_value(), fits);
    if (fits) QCOMPARE(*position, corner);
  }

  // The window: text extent plus 14 by 4, beside the mouse, not active; nothing when it cannot
  // fit on the screen.
  void TipWindowShown() {
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // The owner is active, so the check that the tip did not take activation means something.
    owner.activateWindow();
    QFont font(QStringLiteral("Monospace"));
    font.setPixelSize(16);
    const QString text = QStringLiteral("DPTR = 1234H");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint mouse = screen.center();

    // Show returns the window or null; the unique_ptr, declared after owner, deletes the tip
    // first, which removes it from owner's children.
    std::unique_ptr<TipWindow> tip(TipWindow::Show(&owner, text, font, mouse));
    QVERIFY(tip);
    const QSize extent = QFontMetrics(font).size(Qt::TextSingleLine, text);
    QCOMPARE(tip->size(), QSize(extent.width() + 14, extent.height() + 4));
    // At the screen centre the default placement applies, 10 pixels right and below.
    QCOMPARE(tip->pos(), mouse + QPoint(10, 10));
    QVERIFY(tip->isVisible());
    QVERIFY(tip->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(tip->windowFlags() & Qt::ToolTip);
    QVERIFY(!tip->isActiveWindow());
    QCOMPARE(tip->text(), text);
    const QImage image = tip->grab().toImage();
    // A pixel in the left margin, away from the text, shows the pale yellow background.
    QCOMPARE(image.pixelColor(2, image.height() / 2), QColor(255, 255, 220));

    // One W per screen pixel is far wider than the screen, so no position exists and Show returns
    // null.
    const QString wide(screen.width(), QLatin1Char('W'));
    QVERIFY(!TipWindow::Show(&owner, wide, font, mouse));
    // The failed call leaves no window behind: the only tip among owner's children is the first.
    QCOMPARE(owner.findChildren<TipWindow*>().size(), 1);
  }
};

TARX_GUI_TEST_MAIN(HoverTipTest)
#include "hover_tip_test.moc"
