// CRevavariDoc: the document of a source editor window. It knows the file's path, its
// DocumentType (assembler, the two listings, C source or header, PL/M-51 or other), the encoding
// and line-end style it was read in, and loads, reloads and saves the text of the editor that
// holds it. Listings are always read-only; sources are while the target is started.
#pragma once

#include <QFont>
#include <QString>
#include <string>

#include "workbench/editor/text_encoding.h"

class QsciScintilla;

namespace tarx {

// DocumentType values.
enum DocumentKind : int {
  kOtherDocument = -1,
  kAssemblerSource = 0,
  kDisassemblyListing = 1,
  kMixedListing = 2,
  kCSource = 3,
  kCHeader = 4,
  kPlmSource = 5,
};

// The type of a file: by extension (".asm" or ".a51", ".c", ".h", ".plm", any case), else the two listing
// files in the program directory, else -1.
int DocumentTypeOf(const QString& path, const std::string& program_dir);

// The font of every editor view: fixed pitch, 16 pixels high, normal weight.
QFont DocumentFont();

class CRevavariDoc {
 public:
  // `fallback_codec` is the code page of sources that are not UTF-8.
  CRevavariDoc(QsciScintilla& buffer, std::string program_dir, QByteArray fallback_codec);

  int DocumentType = kOtherDocument;
  const QString& path() const { return path_; }
  bool IsListing() const {
    return DocumentType == kDisassemblyListing || DocumentType == kMixedListing;
  }

  // Open: sets the type and the path and loads the text; read-only when the target is started
  // or the file is a listing. False (and an empty text) when the file cannot be read.
  bool Open(const QString& path, bool target_started);
  // Reload: reads the file again (after a listing was regenerated), same read-only rule.
  bool Reload(bool target_started);
  // Save: writes the text under `path` in the encoding it was read in and clears the modified
  // flag; the type follows the new path. `path_changed` tells whether the path differs (without
  // regard to case) from the one before; `encoding_switched` that the text held characters the
  // file's code page cannot write, so it was written (and is kept from now on) as UTF-8. False
  // when the file cannot be written (the text stays modified and the old path stays).
  bool Save(const QString& path, bool* path_changed = nullptr, bool* encoding_switched = nullptr);
  const SourceEncoding& encoding() const { return encoding_; }
  bool IsModified() const;
  // "DisAssemble", "Source and DisAssemble" or the full path.
  QString Title() const;
  // Sources follow the debugging mode; listings stay read-only.
  void SetDebuggingMode(bool on);

 private:
  bool Load(bool target_started);

  QsciScintilla& buffer_;
  std::string program_dir_;
  QByteArray fallback_codec_;
  QString path_;
  SourceEncoding encoding_;
};

}  // namespace tarx
