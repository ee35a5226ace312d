// The character encoding of source files. 8051 sources are often written in a local code page
// (GB2312/GBK for Chinese comments) rather than UTF-8: a file is read as UTF-8 when its bytes are
// valid UTF-8, else in the user's chosen code page, and written back in the encoding it was read
// in, so that an unchanged file is saved byte for byte as it was.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarx {

class AppProfile;

struct SourceEncoding {
  QByteArray codec;  // "UTF-8", or a code page such as "GB18030"
  bool bom = false;  // the UTF-8 file started with a byte-order mark
};

struct DecodedSource {
  QString text;
  SourceEncoding encoding;
};

// UTF-8 when the bytes are valid UTF-8 (a leading BOM is remembered, not kept in the text);
// otherwise the fallback code page when it decodes the bytes without loss; otherwise ISO-8859-1,
// which maps every byte to one character and back. Line ends are kept as they are.
DecodedSource DecodeSource(const QByteArray& bytes, const QByteArray& fallback = "GB18030");

// The text in the given encoding (with the BOM when remembered). A character the code page has
// no code for cannot be written: it comes out as the code page's substitute, and *lossless
// (when given) is set false so that the caller can warn or choose UTF-8 instead.
QByteArray EncodeSource(const QString& text, const SourceEncoding& encoding,
                        bool* lossless = nullptr);

// The line-end style of a text: the first line end found ("\r\n", "\n" or "\r"); "\n" if none.
QString DetectLineEnd(const QString& text);

// The code pages offered for sources that are not UTF-8, the default first.
QList<QByteArray> SourceCodePages();

// The user's code page for sources that are not UTF-8 (profile section "Editor", key
// "SourceCodePage"); "GB18030" when unset or not a code page this system can convert.
QByteArray FallbackCodec(const AppProfile& profile);
void SetFallbackCodec(AppProfile& profile, const QByteArray& codec);

}  // namespace tarx
