// The output window: every event code, the counting rule, the view showing the end of the
// list, and the double click that opens the erring line.
#include <QFile>
#include <QMdiArea>
#include <QScrollBar>
#include <QTextStream>

#include "gui_test_support.h"
#include "workbench/frame/build_view.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/error_line.h"
#include "workbench/editor/edit_view.h"
#include "workbench/editor/source_view.h"

using namespace tarx;

namespace {
// Truncates the file and writes one line per entry. A failing QVERIFY here returns only from this
// helper, not from the calling test.
void WriteLines(const QString& path, const QStringList& lines) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QTextStream out(&file);
  for (const QString& line : lines) out << line << "\n";
}
}  // namespace

class OutputWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void eventCodes() {
    QTemporaryDir dir;
    CMyBuildView view(dir.path().toStdString());
    view.resize(400, 200);
    struct Case {
      int code;
      const char* line;
    };
    // Each code adds its fixed line to the end of the list and highlights that last line.
    const Case cases[] = {{1, "Compile..."},       {2, "Linker fatal error!"},
                          {9, "DownLoading..."},   {10, "DownLoading OK."},
                          {11, "Loading File..."}, {12, "Loading File OK."},
                          {13, "Disassemble..."}};
    for (const Case& c : cases) {
      QCOMPARE(SendUserMessage(&view, UM_REFRESH, c.code), 1LL);
      QCOMPARE(view.log().lines().back(), std::string(c.line));
      QCOMPARE(view.highlighted(), view.line_count() - 1);
    }
    QCOMPARE(view.line_count(), 7);
    // Code 0 empties the list.
    QCOMPARE(SendUserMessage(&view, UM_REFRESH, 0), 1LL);
    QCOMPARE(view.line_count(), 0);
  }

  void errorFileCountsAndSummary() {
    QTemporaryDir dir;
    CMyBuildView view(dir.path().toStdString());
    view.resize(400, 80);
    view.show();
    // Missing files return 0 and do not move the view.
    QCOMPARE(SendUserMessage(&view, UM_REFRESH, 3), 0LL);
    QCOMPARE(SendUserMessage(&view, UM_REFRESH, 14), 0LL);
    SendUserMessage(&view, UM_REFRESH, 0);
    WriteLines(dir.filePath("error51.txt"),
               {"File 0 : WARNING C280 IN LINE 3 OF MAIN.C: 'x': unreferenced local variable",
                "File 1 : ERROR C202 IN LINE 7 OF UTIL.C: 'y': undefined identifier",
                "Can't find compiler files(A51.EXE or PLM51.EXE or C51.EXE).",
                "Can't compile file /w/other/x.c:File path error."});
    // The warning line counts as a warning, and the other three lines, the error plus the two
    // compiler-file messages, count as errors. That gives the summary of 3 errors and 1 warning,
    // and any error makes code 3 return 0.
    QCOMPARE(SendUserMessage(&view, UM_REFRESH, 3), 0LL);  // errors were counted
    SendUserMessage(&view, UM_REFRESH, 4);
    QCOMPARE(view.log().lines().back(), std::string("Compile  - 3 error(s),1 warning(s)"));
    WriteLines(dir.filePath("L51out.txt"), {"LINK/LOCATE RUN COMPLETE.  0 WARNING(S),  0 ERROR(S)"});
    // The linker file is listed after a "Link output:" heading, which ends up second to last here
    // because the file has one line.
    QCOMPARE(SendUserMessage(&view, UM_REFRESH, 14), 1LL);
    QCOMPARE(view.log().lines()[view.line_count() - 2], std::string("Link output:"));
    // The end of the list is in view and highlighted.
    QCOMPARE(view.last_visible(), view.line_count() - 1);
    QCOMPARE(view.highlighted(), view.line_count() - 1);
    QVERIFY2(view.first_visible() > 0, qPrintable(QStringLiteral("rows %1 lines %2 height %3").arg(view.visible_rows()).arg(view.line_count()).arg(view.viewport()->height())));
    QCOMPARE(view.verticalScrollBar()->value(), 100);
    // A warnings-only error file lets the build go on.
    SendUserMessage(&view, UM_REFRESH, 0);
    WriteLines(dir.filePath("error51.txt"), {"File 0 : WARNING A1 IN LINE 1"});
    // With no errors counted, code 3 returns 1.
    QCOMPARE(SendUserMessage(&view, UM_REFRESH, 3), 1LL);
  }

  void errorLineParse_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("number");
    // The file index is the number after "File" and the line number is the number after "LINE",
    // which may be preceded by "#".
    QTest::newRow("C form") << "File 12 : ERROR C202 IN LINE 7 OF MAIN.C: 'x'" << 12 << 7;
    QTest::newRow("assembler #") << "File 3 : ERROR #A45 IN 9 (X.ASM, LINE #9) SYMBOL" << 3 << 9;
    // Here the line number ends at the closing parenthesis instead of at a blank.
    QTest::newRow("ends at paren") << "File 0 : WARNING (LINE 15) x" << 0 << 15;
    QTest::newRow("no LINE") << "File 0 : ERROR L1 UNRESOLVED" << -1 << -1;
    QTest::newRow("not a File line") << "Compile  - 1 error(s),0 warning(s)" << -1 << -1;
    // An over-long index with no blank after it yields no location.
    QTest::newRow("index without blank") << "File 1234567890123456789012345678901234 LINE 3"
                                         << -1 << -1;
    // A line number of 31 digits is rejected instead of being read.
    QTest::newRow("number too long")
        << "File 1 : LINE 1234567890123456789012345678901" << -1 << -1;
  }
  void errorLineParse() {
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(int, number);
    std::optional<ErrorLocation> where = ParseErrorLocation(line.toStdString());
    QCOMPARE(where.has_value(), index >= 0);
    if (where) {
      QCOMPARE(where->file_index, index);
      QCOMPARE(where->line, number);
    }
  }

  // A double click on an error line of a project file opens it at that line; an index past the
  // list and a line while the target runs do nothing.
  void doubleClickOpensTheLine() {
    testing::TestWorkbench bench;
    QVERIFY(bench.Start());
    QTemporaryDir sources;
    const QString source = sources.filePath("main.c");
    QStringList text;
    for (int i = 1; i <= 40; ++i) text << QStringLiteral("int line%1;").arg(i);
    WriteLines(source, text);
    // Index 0 names a file that does not exist and index 1 is the real source, so "File 1" points
    // to main.c.
    bench.app->project.files = {"/nowhere/first.c", source.toStdString()};
    WriteLines(bench.program_dir() + "/error51.txt",
               {"File 1 : ERROR C202 IN LINE 7 OF MAIN.C: 'x'", "File 5 : ERROR C1 IN LINE 2 OF X"});
    CMyBuildView* view = bench.frame().buildView();
    SendUserMessage(view, UM_REFRESH, 0);
    SendUserMessage(view, UM_REFRESH, 3);
    // Row 1 refers to file index 5, but the project lists only two files, so no window opens.
    view->OpenErrorAt(1);  // index 5 is not in the list
    QCOMPARE(bench.frame().mdiArea()->subWindowList().size(), 0);
    // With RunState set to 1 the double click is ignored, and after it is set to -1 the same click
    // opens the file.
    bench.app->run.RunState = 1;
    // Double-clicks the middle of the first row, which holds the "File 1" error.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, view->row_height() / 2));
    QCOMPARE(bench.frame().mdiArea()->subWindowList().size(), 0);
    bench.app->run.RunState = -1;
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, view->row_height() / 2));
    QCOMPARE(bench.frame().mdiArea()->subWindowList().size(), 1);
    SourceView* opened = bench.frame().ActiveSourceView();
    QVERIFY(opened);
    QCOMPARE(opened->FilePath(), source);
    QTRY_COMPARE(opened->CaretLine() + 1, 7);
    QCOMPARE(view->highlighted(), 0);
  }
};

TARX_GUI_TEST_MAIN(OutputWindowTest)
#include "output_window_test.moc"
