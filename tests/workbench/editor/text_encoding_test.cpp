// Source-file encodings: byte-for-byte round trips of UTF-8, local code pages and junk, line-end
// detection, and the user's code-page choice in the profile and the Environment dialog.
#include "workbench/editor/text_encoding.h"

#include <QComboBox>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "gui_test_support.h"
#include "workbench/frame/app_profile.h"
#include "workbench/dialogs/environment_dialog.h"

using namespace tarx;

namespace {
// Builds test bytes by encoding a UTF-8 literal into the named code page with Qt's QStringEncoder,
// so each page's fixture comes from Qt's own tables rather than from bytes typed into the test.
QByteArray Encoded(const char* codec, const char* utf8) {
  return QStringEncoder(codec).encode(QString::fromUtf8(utf8));
}
}  // namespace

class TextEncodingTest : public QObject {
  Q_OBJECT

 private slots:
  void roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("fallback");
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QString>("text");  // null: not checked
    const char* chinese = "/* 注释 /* 中文 */ */\r\nmov a,#1 ; 中文\nend\r\n";
    // Empty input is valid UTF-8, so UTF-8 is reported even though the fallback is GB18030.
    QTest::newRow("empty") << QByteArray() << QByteArray("GB18030") << QByteArray("UTF-8")
                           << false << QString("");
    QTest::newRow("utf-8") << QByteArray(chinese) << QByteArray("GB18030")
                           << QByteArray("UTF-8") << false << QString::fromUtf8(chinese);
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + chinese << QByteArray("GB18030")
                               << QByteArray("UTF-8") << true << QString::fromUtf8(chinese);
    // Only the first BOM is taken as the marker; the second stays in the text as U+FEFF, so
    // encoding writes one BOM plus that character and gets both back.
    QTest::newRow("utf-8 two boms")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a") << QByteArray("GB18030")
        << QByteArray("UTF-8") << true << QString(QChar(0xFEFF)) + "a";
    QTest::newRow("only a bom") << QByteArray("\xEF\xBB\xBF") << QByteArray("GB18030")
                                << QByteArray("UTF-8") << true << QString("");
    // GB18030 bytes of the sample are not valid UTF-8, so the fallback is used, and the decoded
    // text keeps the mixed line ends exactly.
    QTest::newRow("gbk, mixed line ends")
        << Encoded("GB18030", chinese) << QByteArray("GB18030") << QByteArray("GB18030")
        << false << QString::fromUtf8(chinese);
    // The reported codec is the fallback name as given ("GBK"), not a wider page standing in for
    // it.
    QTest::newRow("gbk as gbk") << Encoded("GBK", "注释 /* 中文 */") << QByteArray("GBK")
                                << QByteArray("GBK") << false
                                << QString::fromUtf8("注释 /* 中文 */");
    QTest::newRow("big5") << Encoded("Big5", "// 中文註解\n") << QByteArray("Big5")
                          << QByteArray("Big5") << false << QString::fromUtf8("// 中文註解\n");
    // With a fallback Qt cannot find, decoding lands on ISO-8859-1, which maps each byte to one
    // character, so the round trip still holds though the text is not checked.
    QTest::newRow("gbk with an unknown code page")
        << Encoded("GB18030", chinese) << QByteArray("no-such-code-page")
        << QByteArray("ISO-8859-1") << false << QString();
    // A lone lead byte at the end fits neither UTF-8 nor GB18030, so the Latin-1 reading is
    // chosen, one character per byte.
    QTest::newRow("lead byte alone at the end")
        << QByteArray("a\xE4") << QByteArray("GB18030") << QByteArray("ISO-8859-1") << false
        << QString::fromLatin1("a\xE4");
    // The length 9 is passed explicitly so the embedded "\x00" is kept inside the array instead of
    // ending it.
    QTest::newRow("junk") << QByteArray("\x80\xFF\xFE\x81\r\n\x00\xC0\x80", 9)
                          << QByteArray("GB18030") << QByteArray("ISO-8859-1") << false
                          << QString();
    // A UTF-16 surrogate encoded in UTF-8 and an overlong form are refused as UTF-8 even when
    // UTF-8 is the fallback, leaving ISO-8859-1.
    QTest::newRow("utf-8 surrogate and overlong")
        << QByteArray("\xED\xA0\x80\xC0\xAF") << QByteArray("UTF-8")
        << QByteArray("ISO-8859-1") << false << QString();
  }

  // Decodes, then encodes with the encoding that was detected; the bytes must come back identical
  // and the lossless flag must be set.
  void roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, fallback);
    QFETCH(QByteArray, codec);
    QFETCH(bool, bom);
    QFETCH(QString, text);
    const DecodedSource decoded = DecodeSource(bytes, fallback);
    QCOMPARE(decoded.encoding.codec, codec);
    QCOMPARE(decoded.encoding.bom, bom);
    if (!text.isNull()) QCOMPARE(decoded.text, text);
    // Starts false so the test proves EncodeSource sets it to true, not that it was left alone.
    bool lossless = false;
    QCOMPARE(EncodeSource(decoded.text, decoded.encoding, &lossless), bytes);
    QVERIFY(lossless);
  }

  // Seed 8051 makes the 200 runs repeatable; each buffer is 1 to 64 bytes, all in 0x80..0xFF, so
  // no ASCII helps detection. Whichever of the three codecs is picked, encoding must restore the
  // exact bytes.
  void randomHighBytesRoundTrip() {
    QRandomGenerator random(8051);
    for (int run = 0; run < 200; ++run) {
      QByteArray bytes(1 + random.bounded(64), '\0');
      for (char& byte : bytes) byte = static_cast<char>(0x80 + random.bounded(0x80));
      const DecodedSource decoded = DecodeSource(bytes);
      QVERIFY(decoded.encoding.codec == "UTF-8" || decoded.encoding.codec == "GB18030" ||
              decoded.encoding.codec == "ISO-8859-1");
      QCOMPARE(EncodeSource(decoded.text, decoded.encoding), bytes);
    }
  }

  void encodingReportsCharactersTheCodePageLacks() {
    const QString text = QString::fromUtf8("x = 1; // 中文");
    bool lossless = true;
    // Starts true so the test proves EncodeSource clears it; ISO-8859-1 cannot hold the Chinese,
    // yet the ASCII prefix is still written.
    const QByteArray bytes = EncodeSource(text, {"ISO-8859-1", false}, &lossless);
    QVERIFY(!lossless);
    QVERIFY(bytes.startsWith("x = 1; // "));
    EncodeSource(text, {"GB18030", false}, &lossless);
    QVERIFY(lossless);
    QCOMPARE(EncodeSource(text, {"UTF-8", true}, &lossless), "\xEF\xBB\xBF" + text.toUtf8());
    QVERIFY(lossless);
    // An unknown code page is written as UTF-8, and reported, never as nothing.
    QCOMPARE(EncodeSource(text, {"no-such-code-page", false}, &lossless), text.toUtf8());
    QVERIFY(!lossless);
  }

  // The first line end in the text decides: "a\nb\r\n" gives "\n", "a\r\nb\n" gives "\r\n", and a
  // "\r" not followed by "\n" gives "\r", even at the very end. Text with no line end, or none at
  // all, gets "\n".
  void detectLineEnd_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("end");
    QTest::newRow("none") << "mov a,#1" << "\n";
    QTest::newRow("empty") << "" << "\n";
    QTest::newRow("lf") << "a\nb\r\n" << "\n";
    QTest::newRow("crlf first") << "a\r\nb\n" << "\r\n";
    QTest::newRow("cr") << "a\rb\r\n" << "\r";
    QTest::newRow("cr at the end") << "a\r" << "\r";
  }
  void detectLineEnd() {
    QFETCH(QString, text);
    QFETCH(QString, end);
    QCOMPARE(DetectLineEnd(text), end);
  }

  // The profile lives in a temporary ini file. It reports GB18030 by default, still reports
  // GB18030 after an unknown name is set, and keeps a valid name such as Big5.
  void codePageInProfileAndEnvironmentDialog() {
    QTemporaryDir dir;
    AppProfile profile(dir.filePath("tarx.ini"));
    QCOMPARE(FallbackCodec(profile), QByteArray("GB18030"));
    SetFallbackCodec(profile, "not a code page");
    QCOMPARE(FallbackCodec(profile), QByteArray("GB18030"));
    SetFallbackCodec(profile, "Big5");
    QCOMPARE(FallbackCodec(profile), QByteArray("Big5"));

    Settings settings;
    ProjectState project;
    EnvironmentDialog dialog(settings, project, nullptr, &profile);
    QComboBox* combo = dialog.code_page();
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QString("Big5"));
    QCOMPARE(combo->count(), 6);
    // Every offered page must be in the combo and survive a set-then-read through the profile (the
    // comma expression does the set first); the loop leaves the profile on the last page, but
    // accept below overwrites it.
    for (const QByteArray& codec : SourceCodePages())  // every offered page converts here
      QCOMPARE(combo->findText(QString::fromLatin1(codec)) >= 0 &&
                   (SetFallbackCodec(profile, codec), FallbackCodec(profile) == codec),
               true);
    // Accepting the dialog writes the combo's choice to the profile, and decoding Shift_JIS bytes
    // with that fallback gives the original text.
    combo->setCurrentText("Shift_JIS");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(FallbackCodec(profile), QByteArray("Shift_JIS"));
    QCOMPARE(DecodeSource(Encoded("Shift_JIS", "; 日本語\n"), FallbackCodec(profile)).text,
             QString::fromUtf8("; 日本語\n"));

    // Built without a profile, the dialog offers no code-page combo.
    EnvironmentDialog without(settings, project);
    QVERIFY(!without.code_page());
  }
};

TARX_GUI_TEST_MAIN(TextEncodingTest)
#include "text_encoding_test.moc"
