#include "workbench/editor/text_encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

#include "workbench/frame/app_profile.h"

namespace tarx {
namespace {

constexpr char kUtf8[] = "UTF-8";
constexpr char kLatin1[] = "ISO-8859-1";
constexpr char kDefaultCodePage[] = "GB18030";
const QByteArray kBom("\xEF\xBB\xBF", 3);

// Stateless, and a byte-order mark is an ordinary character: the BOM is handled by the caller,
// so a second one at the start of the text survives.
constexpr auto kFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// The text of `bytes` in `codec` when decoding loses nothing: no decoding error and the text
// encodes back to exactly the same bytes (some converters substitute silently).
std::optional<QString> DecodeLossless(const QByteArray& bytes, const QByteArray& codec) {
  QStringDecoder decoder(codec.constData(), kFlags);
  if (!decoder.isValid()) return std::nullopt;
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  QStringEncoder encoder(codec.constData(), kFlags);
  const QByteArray back = encoder.encode(text);
  if (encoder.hasError() || back != bytes) return std::nullopt;
  return text;
}

bool IsConvertible(const QByteArray& codec) {
  return !codec.isEmpty() && QStringDecoder(codec.constData()).isValid() &&
         QStringEncoder(codec.constData()).isValid();
}

}  // namespace

DecodedSource DecodeSource(const QByteArray& bytes, const QByteArray& fallback) {
  const bool bom = bytes.startsWith(kBom);
  if (auto text = DecodeLossless(bom ? bytes.mid(kBom.size()) : bytes, kUtf8))
    return {*text, {kUtf8, bom}};
  if (fallback != kUtf8)
    if (auto text = DecodeLossless(bytes, fallback)) return {*text, {fallback, false}};
  // Every byte is one character here, so this cannot fail.
  return {QString::fromLatin1(bytes), {kLatin1, false}};
}

QByteArray EncodeSource(const QString& text, const SourceEncoding& encoding, bool* lossless) {
  const QByteArray codec = IsConvertible(encoding.codec) ? encoding.codec : QByteArray(kUtf8);
  QStringEncoder encoder(codec.constData(), kFlags);
  QByteArray bytes = encoder.encode(text);
  if (lossless) {
    QStringDecoder decoder(codec.constData(), kFlags);
    const QString back = decoder.decode(bytes);
    *lossless = codec == encoding.codec && !encoder.hasError() && !decoder.hasError() &&
                back == text;
  }
  if (codec == kUtf8 && encoding.bom) bytes.prepend(kBom);
  return bytes;
}

QString DetectLineEnd(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('\n')) return QStringLiteral("\n");
    if (text[i] == QLatin1Char('\r'))
      return i + 1 < text.size() && text[i + 1] == QLatin1Char('\n') ? QStringLiteral("\r\n")
                                                                     : QStringLiteral("\r");
  }
  return QStringLiteral("\n");
}

QList<QByteArray> SourceCodePages() {
  return {kDefaultCodePage, "Big5", "Shift_JIS", "EUC-KR", "windows-1252", kLatin1};
}

QByteArray FallbackCodec(const AppProfile& profile) {
  const QByteArray codec =
      profile.GetString(QStringLiteral("Editor"), QStringLiteral("SourceCodePage")).toLatin1();
  return IsConvertible(codec) ? codec : QByteArray(kDefaultCodePage);
}

void SetFallbackCodec(AppProfile& profile, const QByteArray& codec) {
  profile.WriteString(QStringLiteral("Editor"), QStringLiteral("SourceCodePage"),
                      QString::fromLatin1(codec));
}

}  // namespace tarx
