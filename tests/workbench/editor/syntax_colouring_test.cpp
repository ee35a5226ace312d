// Syntax colouring: the assembler, C and PL/M-51 line parsers on a table of lines, on the real
// C and assembler sources, and the editor's lexer carrying a "/*" comment to the lines below.
#include "workbench/editor/syntax_colouring.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QStringList>
#include <QTest>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "workbench/editor/syntax_lexer.h"

using namespace tarx;

namespace {

char Letter(ColourClass colour) {
  switch (colour) {
    case ColourClass::kNormal:
      return 'n';
    case ColourClass::kKeyword:
      return 'k';
    case ColourClass::kComment:
      return 'c';
    case ColourClass::kNumber:
      return 'd';
    case ColourClass::kString:
      return 's';
    case ColourClass::kPreprocessor:
      return 'p';
  }
  return '?';
}

// "0k 3n 7c": each block's start column and colour letter.
QString Describe(const std::vector<ColourBlock>& blocks) {
  QStringList parts;
  for (const ColourBlock& block : blocks) {
    parts << QString::number(block.start) + QLatin1Char(Letter(block.colour));
  }
  return parts.join(QLatin1Char(' '));
}

// The blocks are in order, inside the line, and each one changes the colour.
bool WellFormed(const std::vector<ColourBlock>& blocks, size_t length) {
  for (size_t k = 0; k < blocks.size(); ++k) {
    if (blocks[k].start < 0 || static_cast<size_t>(blocks[k].start) >= length) return false;
    if (k > 0 &&
        (blocks[k].start <= blocks[k - 1].start || blocks[k].colour == blocks[k - 1].colour)) {
      return false;
    }
  }
  return true;
}

QStringList FixtureLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines;
  for (QByteArray line : file.readAll().split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    lines << QString::fromLatin1(line);  // keep the bytes as they are
  }
  return lines;
}

int StyleAt(QsciScintilla& editor, int line, int column) {
  return static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                               editor.positionFromLineIndex(line, column)));
}

}  // namespace

class SyntaxColouringTest : public QObject {
  Q_OBJECT
 private slots:
  // Columns: document type, the lines (joined by "\n"), the cookie the first line starts with,
  // the blocks expected per line (joined by " | "), the cookie after the last line.
  void parsers_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<uint>("cookie_in");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<uint>("cookie_out");
    auto row = [](const char* name, int type, const char* lines, uint in, const char* expected,
                  uint out) {
      QTest::newRow(name) << type << QByteArray(lines) << in << QString::fromUtf8(expected) << out;
    };
    // Assembler: keywords without regard to case, ";" comments, nothing carried over.
    row("asm lower-case mnemonic and comment", 0, "\tmov a,#10 ; load", 0, "0n 1k 4n 11c", 0);
    row("asm ignores the cookie before", 0, "MOVX @DPTR,A;x", 0x04, "0k 4n 12c", 0);
    row("asm label and bit name", 0, "LOOP: DJNZ R7,LOOP\nsetb ACC.7", 0, "0n 6k 10n | 0k 4n", 0);
    row("listing uses the assembler", 1, "0000 020100 LJMP 0100H", 0, "0n 12k 16n", 0);
    row("mixed listing uses the assembler", 2, "  Org 0 ; start", 0, "0n 2k 5n 8c", 0);
    // C: numbers, keywords with regard to case, directives only at the line start.
    row("C numbers", 3, "x = 0x1F + 1e5 + x1;", 0, "0n 4d 8n 11d 14n", 0);
    row("C what is no number", 3, "1.5 .5 0x 0xG 100UL 0X1F", 0, "0d 3n", 0);
    row("C keywords case-sensitive", 3, "INT Int int", 0, "0n 8k", 0);
    row("C #include at line start", 3, "#include <REGX52.H>", 0, "0k 8p", 0);
    row("C #include after blanks", 4, "  #include \"Delay.h\"", 0, "0n 2k 10p 11s", 0);
    row("C #include inside a line", 3, "a #include x", 0, "0n", 0);
    row("C directive off the table", 3, "#ifndef X // guard", 0, "0p 10c", 0);
    row("C block comment over two lines", 3, "int a; /* open\nstill */ char b;", 0,
        "0k 3n 7c | 0c 8n 9k 13n", 0);
    row("C comment left open", 3, "int a; /* open\nmore\n\nend", 0, "0k 3n 7c | 0c |  | 0c", 0x04);
    row("C line comment", 3, "// all comment\nint", 0, "0c | 0k", 0);
    row("C escaped quotes in strings", 3, "s = \"a\\\"b\"; c = '\\'';", 0, "0n 4s 10n 16s 20n", 0);
    row("C escaped backslash ends a string", 3, "s = \"a\\\\\"; int", 0, "0n 4s 9n 11k", 0);
    row("C string left open", 3, "x = 'a\nint", 0, "0n 4s | 0k", 0);
    row("C backslash carries a string", 3, "p = \"abc\\\ndef\"; int", 0, "0n 4s | 0s 4n 6k", 0);
    row("C backslash carries a directive", 3, "#define MAX(a) \\\n  ((a) + 1)\nint", 0,
        "0k 7p | 0p 9d 10p | 0k", 0);
    row("C backslash carries a line comment", 3, "// note \\\nstill note\nint", 0, "0c | 0c | 0k",
        0);
    row("C51 sfr", 3, "sfr P0 = 0x80;", 0, "0k 3n 9d 13n", 0);
    row("C51 sbit", 3, "sbit LED = P1^0;", 0, "0k 4n 14d 15n", 0);
    row("C51 xdata", 3, "unsigned char xdata buf[10];", 0, "0k 8n 9k 13n 14k 19n 24d 26n", 0);
    row("C UTF-8 text in string and comment", 3, "s = \"启动\"; // 标志", 0, "0n 4s 12n 14c", 0);
    row("C GBK bytes in a comment", 3, "/* \xc6\xf4\xb6\xaf */ if", 0, "0c 10n 11k", 0);
    // PL/M-51: keywords without regard to case, "'" strings, no numbers, no "//" or "\"".
    row("PL/M comment over two lines", 5, "DECLARE x BYTE; /* count\n   of keys */ Call Go;", 0,
        "0k 7n 10k 14n 16c | 0c 13n 14k 18n 19k 21n", 0);
    row("PL/M strings and numbers", 5, "msg = 'IT''S DONE'; x = 0FFH + 10;", 0, "0n 6s 18n", 0);
    row("PL/M has no line comment or double quote", 5, "a = \"b\" // c", 0, "0n", 0);
    row("PL/M string not carried", 5, "x = 'abc\\\nend", 0, "0n 4s | 0k", 0);
    row("PL/M $include", 5, "$include (x.h)", 0, "0n 1k 8n", 0);
    // Any other file is not coloured.
    row("other file", -1, "int x; /* c", 0x04, "", 0);
    row("unknown type", 7, "int x;", 0, "", 0);
  }

  void parsers() {
    QFETCH(int, type);
    QFETCH(QByteArray, lines);
    QFETCH(uint, cookie_in);
    QFETCH(QString, expected);
    QFETCH(uint, cookie_out);
    uint32_t cookie = cookie_in;
    QStringList got;
    for (const QByteArray& line : lines.split('\n')) {
      std::vector<ColourBlock> blocks;
      cookie = ParseLine(type, std::string_view(line.constData(), line.size()), cookie, blocks);
      QVERIFY2(WellFormed(blocks, line.size()), line.constData());
      got << Describe(blocks);
    }
    QCOMPARE(got.join(QStringLiteral(" | ")).trimmed(), expected);
    QCOMPARE(cookie, cookie_out);
  }

  // The real sources parse line by line into well-formed blocks, end with no comment open, and
  // known lines get their keywords, numbers and comments.
  void fixtureSources() {
    const QString root = QStringLiteral(TARX_FIXTURES_DIR);
    if (root.isEmpty() || !QDir(root).exists()) QSKIP("fixtures folder absent");
    struct Source {
      const char* path;
      int type;
    };
    const Source sources[] = {
        {"keil-c-stopwatch/main.c", 3},         {"keil-c-stopwatch/Delay.c", 3},
        {"keil-c-stopwatch/LCD1602.c", 3},      {"keil-c-stopwatch/Timer0.c", 3},
        {"keil-c-stopwatch/LCD1602.h", 4},      {"keil-c-stopwatch/Delay.h", 4},
        {"keil-a51-scheduler/init.a51", 0},     {"keil-a51-scheduler/console.a51", 0},
        {"keil-a51-scheduler/scheduler.a51", 0}};
    QHash<QString, QString> seen;  // line text -> blocks, for the spot checks
    int parsed = 0;
    for (const Source& source : sources) {
      const QStringList lines = FixtureLines(root + QLatin1Char('/') + source.path);
      if (lines.isEmpty()) continue;
      uint32_t cookie = 0;
      for (const QString& text : lines) {
        const std::string line = text.toLatin1().toStdString();
        std::vector<ColourBlock> blocks;
        cookie = ParseLine(source.type, line, cookie, blocks);
        QVERIFY2(WellFormed(blocks, line.size()), line.c_str());
        seen.insert(text, Describe(blocks));
      }
      QCOMPARE(cookie, 0u);
      ++parsed;
    }
    if (parsed == 0) QSKIP("fixture sources absent");
    auto check = [&seen](const char* utf8_line, const char* blocks) {
      const QString key = QString::fromLatin1(QByteArray(utf8_line));
      QVERIFY2(seen.contains(key), utf8_line);
      QCOMPARE(seen.value(key), QString::fromLatin1(blocks));
    };
    check("#include <REGX52.H>", "0k 8p");
    check("unsigned char Sec=58,Min=59,Hour=23;", "0k 8n 9k 13n 18d 20n 25d 27n 33d 35n");
    check("bit PauseFlag = 1; // 启动标志", "0k 3n 16d 17n 19c");
    check("\tjmp waitloop", "0n 1k 4n");
  }

  // In the editor: a "/*" opened on line 1 colours line 2 as comment, and closing it on line 1
  // alone brings line 2 back, though only line 1 is asked to be styled.
  void lexerCarriesComments() {
    QsciScintilla editor;
    auto* lexer = new SyntaxLexer(3, QFont(QStringLiteral("Monospace"), 10), &editor);
    editor.setLexer(lexer);
    QCOMPARE(QString::fromLatin1(lexer->language()), QStringLiteral("tarx"));
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 1ul), 0xFF0000l);  // BGR
    editor.setText(QStringLiteral("int a; /* open\nint b = 10;\nchar c;"));
    editor.recolor();
    const int comment = static_cast<int>(ColourClass::kComment);
    const int keyword = static_cast<int>(ColourClass::kKeyword);
    QCOMPARE(StyleAt(editor, 0, 0), keyword);
    QCOMPARE(StyleAt(editor, 0, 8), comment);
    QCOMPARE(StyleAt(editor, 1, 0), comment);
    QCOMPARE(StyleAt(editor, 2, 1), comment);

    auto style_first_line_only = [&editor] {
      const long end = editor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 0ul);
      editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul, end);
    };
    editor.insertAt(QStringLiteral(" */"), 0, 14);
    style_first_line_only();
    QCOMPARE(StyleAt(editor, 1, 0), keyword);
    QCOMPARE(StyleAt(editor, 1, 3), static_cast<int>(ColourClass::kNormal));
    QCOMPARE(StyleAt(editor, 1, 8), static_cast<int>(ColourClass::kNumber));
    QCOMPARE(StyleAt(editor, 2, 1), keyword);

    editor.setSelection(0, 14, 0, 17);
    editor.removeSelectedText();
    style_first_line_only();
    QCOMPARE(StyleAt(editor, 1, 0), comment);
    QCOMPARE(StyleAt(editor, 2, 1), comment);

    lexer->setDocumentType(-1);
    QCOMPARE(lexer->documentType(), -1);
    for (int line = 0; line < 3; ++line) QCOMPARE(StyleAt(editor, line, 1), 0);
    lexer->setDocumentType(5);  // PL/M-51: "int" is no keyword there, the comment still is
    QCOMPARE(StyleAt(editor, 0, 0), static_cast<int>(ColourClass::kNormal));
    QCOMPARE(StyleAt(editor, 2, 1), comment);
  }
};

TARX_GUI_TEST_MAIN(SyntaxColouringTest)
#include "syntax_colouring_test.moc"
