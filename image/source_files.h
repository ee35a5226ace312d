// Finding the files that debug records name: names compared without regard to case must be found
// whatever their case on disk, and Windows-style names (drive, backslashes) still resolve.
#pragma once

#include <string>
#include <vector>

namespace tarx {

struct SourceSearchPlaces;

// A name as the tool chain wrote it, split like a DOS path. Backslashes count as separators.
struct SplitName {
  std::string drive;      // "C:" or empty
  std::string directory;  // with a trailing '/' ("/SRC/" for "C:\SRC\"), or empty
  // The name says where it is: a drive, or a directory from the root.
  bool HasOwnPlace() const { return !drive.empty() || (!directory.empty() && directory[0] == '/'); }
  std::string file;       // file name without extension
  std::string extension;  // with its dot, or empty
};
SplitName SplitFileName(const std::string& name);

// Lower-case of A-Z only.
std::string LowerAscii(std::string text);
bool EqualNoCase(const std::string& a, const std::string& b);

// The directory part of a path with a trailing '/' ("./" when it has none).
std::string SourceDirectoryOf(const std::string& path);
// The parent of a directory given with or without its trailing '/', with a trailing '/'.
std::string ParentSourceDirectory(const std::string& directory);

// The path of an existing regular file that equals `path` with every component compared without
// regard to case (the exact path when it exists); empty when none exists.
std::string FindPathNoCase(const std::string& path);

// Where a file named by a debug record is looked for: `preferred` first (exactly as the reader
// forms it, found without regard to case), then the file name of `preferred` in the OMF file's
// directory, its parent, the project's directories and the user's source directories. Returns
// the first existing file (tidied, e.g. "Objects/../main.c" as "main.c"), or empty.
std::string FindSourceFile(const std::string& preferred, const std::string& omf_path,
                           const SourceSearchPlaces& places);

}  // namespace tarx
