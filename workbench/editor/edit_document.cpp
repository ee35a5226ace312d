/*
 * Classifies files by extension or by being one of the two listings in the program directory,
 * supplies the editor font, and ties a QsciScintilla buffer to a file. Open sets the type and path
 * and then Load reads and decodes the file (falling back to the given codec), sets the line-end
 * mode and text, empties the undo history and applies the read-only rule. Save encodes in the
 * remembered encoding, switching to UTF-8 when characters would be lost, writes through QSaveFile,
 * and updates path, encoding and type only once the commit succeeds.
 */
#include "workbench/editor/edit_document.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSaveFile>

#include "image/disassembly_listing.h"

namespace tarx {

int DocumentTypeOf(const QString& path, const std::string& program_dir) {
  // The suffix is lowercased, so "X.ASM" counts as an assembler source.
  const QString suffix = QFileInfo(path).suffix().toLower();
  // ".a51" is the other common name of an assembler source; such modules are debugged in
  // their source like ".asm" ones.
  if (suffix == QLatin1String("asm") || suffix == QLatin1String("a51")) return kAssemblerSource;
  if (suffix == QLatin1String("c")) return kCSource;
  if (suffix == QLatin1String("h")) return kCHeader;
  if (suffix == QLatin1String("plm")) return kPlmSource;
  // The listing check comes after the extension checks and compares absolute paths without regard
  // to case, so a file with one of the source extensions is never taken for a listing.
  const QString dir = QString::fromLocal8Bit(program_dir.c_str());
  const QString absolute = QFileInfo(path).absoluteFilePath();
  auto same = [&](const char* name) {
    return absolute.compare(QFileInfo(dir + QLatin1Char('/') + QLatin1String(name))
                                .absoluteFilePath(),
                            Qt::CaseInsensitive) == 0;
  };
  if (same(kMixedListingFile)) return kMixedListing;
  if (same(kDisassemblyListingFile)) return kDisassemblyListing;
  return kOtherDocument;
}

QFont DocumentFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // 16 pixels on a 96-dot screen; the editor kit sizes its styles in points.
  font.setPointSize(12);
  font.setWeight(QFont::Normal);
  return font;
}

CRevavariDoc::CRevavariDoc(QsciScintilla& buffer, std::string program_dir,
                           QByteArray fallback_codec)
    : buffer_(buffer), program_dir_(std::move(program_dir)),
      fallback_codec_(std::move(fallback_codec)) {
  // UTF-8 until a load supplies the file's own encoding.
  encoding_.codec = QByteArrayLiteral("UTF-8");
}

bool CRevavariDoc::Open(const QString& path, bool target_started) {
  DocumentType = DocumentTypeOf(path, program_dir_);
  path_ = path.left(255);
  return Load(target_started);
}

bool CRevavariDoc::Reload(bool target_started) { return Load(target_started); }

bool CRevavariDoc::Load(bool target_started) {
  // Made writable first, since Scintilla refuses to change the text of a read-only buffer.
  buffer_.setReadOnly(false);
  QFile file(path_);
  bool ok = file.open(QIODevice::ReadOnly);
  DecodedSource decoded;
  if (ok) {
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself, so the file's error state is checked afterwards.
    ok = file.error() == QFileDevice::NoError;
    if (ok) decoded = DecodeSource(bytes, fallback_codec_);
  }
  // On a failed read decoded keeps its defaults, so the buffer gets an empty text and the encoding
  // falls back to UTF-8 below.
  encoding_ = decoded.encoding;
  if (encoding_.codec.isEmpty()) encoding_.codec = QByteArrayLiteral("UTF-8");
  const QString eol = DetectLineEnd(decoded.text);
  // "\r\n" selects Windows line ends, "\r" Mac, and anything else Unix.
  buffer_.setEolMode(eol == QLatin1String("\r\n") ? QsciScintilla::EolWindows
                     : eol == QLatin1String("\r") ? QsciScintilla::EolMac
                                                  : QsciScintilla::EolUnix);
  buffer_.setText(decoded.text);
  // setText marks the buffer modified, so the flag is cleared afterwards.
  buffer_.setModified(false);
  // A fresh text has nothing to undo.
  buffer_.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  // Read-only only after a successful read; a failed load leaves an empty, writable buffer.
  if (ok && (target_started || IsListing())) buffer_.setReadOnly(true);
  return ok;
}

bool CRevavariDoc::Save(const QString& path, bool* path_changed, bool* encoding_switched) {
  const QString text = buffer_.text();
  bool lossless = true;
  QByteArray bytes = EncodeSource(text, encoding_, &lossless);
  // A working copy, so encoding_ changes only once the file is committed.
  SourceEncoding encoding = encoding_;
  if (!lossless) {
    // Characters the file's code page has no code for: UTF-8 keeps them all.
    encoding = SourceEncoding{QByteArrayLiteral("UTF-8"), false};
    bytes = EncodeSource(text, encoding);
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
  // leaves the old file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(bytes);
  if (!file.commit()) return false;
  // The out-flags are written only on success; a failed save leaves them as the caller set them.
  if (encoding_switched) *encoding_switched = !lossless;
  encoding_ = encoding;
  // Compared before path_ is overwritten: a save to the same path with different case counts as
  // unchanged.
  const bool changed = path.compare(path_, Qt::CaseInsensitive) != 0;
  if (path_changed) *path_changed = changed;
  path_ = path.left(255);
  buffer_.setModified(false);
  // The type follows the new name, so saving under a ".c" name makes the document a C source.
  DocumentType = DocumentTypeOf(path_, program_dir_);
  return true;
}

bool CRevavariDoc::IsModified() const { return buffer_.isModified(); }

QString CRevavariDoc::Title() const {
  if (DocumentType == kDisassemblyListing) return QStringLiteral("DisAssemble");
  if (DocumentType == kMixedListing) return QStringLiteral("Source and DisAssemble");
  return path_;
}

void CRevavariDoc::SetDebuggingMode(bool on) {
  // Listings are skipped and stay read-only; sources become read-only while debugging is on.
  if (!IsListing()) buffer_.setReadOnly(on);
}

}  // namespace tarx
