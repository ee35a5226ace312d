/*
 * Turns file names from debug records into paths of files that exist. Names are split the DOS way.
 * A path is walked one component at a time, taking each component exactly when it exists and
 * otherwise from a directory listing that ignores case. FindSourceFile tries the preferred path
 * first, then the bare file name in a list of directories, and normalizes what it finds. Nothing
 * is kept between calls.
 */
#include "image/source_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>

#include "image/debug_info.h"

namespace tarx {

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat info;
  // An empty path counts as no file, while IsDirectory below reads an empty path as the current
  // directory.
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of `directory` whose name equals `name` without regard to case; empty when none.
std::string MatchEntry(const std::string& directory, const std::string& name) {
  // The first entry in listing order wins, so when two names differ only in case either may be
  // chosen.
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* entry = readdir(dir)) {
    if (EqualNoCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::string FileNameOf(const std::string& path) {
  const SplitName split = SplitFileName(path);
  return split.file + split.extension;
}

}  // namespace

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

// Example: "C:\SRC\MAIN.C" gives drive "C:", directory "/SRC/", file "MAIN" and extension ".C".
// "lib.tar.gz" gives file "lib.tar" and extension ".gz", because only the last dot splits.
SplitName SplitFileName(const std::string& name) {
  std::string path = name;
  for (char& c : path)
    if (c == '\\') c = '/';
  SplitName split;
  size_t rest = 0;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    split.drive = path.substr(0, 2);
    rest = 2;
  }
  const size_t slash = path.rfind('/');
  size_t file_start = rest;
  if (slash != std::string::npos && slash >= rest) {
    split.directory = path.substr(rest, slash + 1 - rest);
    file_start = slash + 1;
  }
  const std::string file = path.substr(file_start);
  // The dot is searched for only in the file part, so a dot in a directory never makes an
  // extension. A name like ".cfg" gets an empty file and the whole name as its extension.
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos) {
    split.file = file;
  } else {
    split.file = file.substr(0, dot);
    split.extension = file.substr(dot);
  }
  return split;
}

std::string SourceDirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

std::string ParentSourceDirectory(const std::string& directory) {
  std::string dir = directory;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // Trailing slashes are dropped first. Then "src/obj/" gives "src/", "obj" gives "./", "." and ""
  // give "../", "/" stays "/", and "../" gives "../../", because a last component of "." or ".."
  // can only be climbed by adding another "..".
  if (dir.empty() || dir == ".") return "../";
  if (dir == "/") return "/";
  const std::string last = dir.substr(dir.rfind('/') == std::string::npos ? 0 : dir.rfind('/') + 1);
  if (last == "." || last == "..") return dir + "/../";
  const size_t slash = dir.rfind('/');
  if (slash == std::string::npos) return "./";
  return dir.substr(0, slash + 1);
}

std::string FindPathNoCase(const std::string& path) {
  if (path.empty()) return {};
  if (IsRegularFile(path)) return path;
  // Walk the components from the root (or the current directory), matching each one.
  std::string built;
  size_t pos = 0;
  if (path[0] == '/') {
    built = "/";
    pos = 1;
  }
  // Looping while pos equals the size lets a trailing '/' yield an empty last part, and that fails
  // below.
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(pos, slash - pos);
    const bool last = slash == path.size();
    pos = slash + 1;
    // Parts left empty by doubled slashes, and "." parts, are skipped, but a path that ends in one
    // of them names no file.
    if (part.empty() || part == ".") {
      if (last) return {};
      continue;
    }
    std::string next;
    if (part == "..") {
      next = built + part;
    } else {
      const std::string exact = built + part;
      struct stat info;
      if (stat(exact.c_str(), &info) == 0) {
        next = exact;
      } else {
        // The directory is listed only when the exact component is missing. Example: "Src/MAIN.c"
        // with "src/main.c" on disk matches "src" in the current directory, then "main.c" inside
        // it.
        const std::string match = MatchEntry(built, part);
        if (match.empty()) return {};
        next = built + match;
      }
    }
    // The last component must be a regular file, and every earlier one must be a directory.
    if (last) return IsRegularFile(next) ? next : std::string();
    if (!IsDirectory(next)) return {};
    built = next + "/";
  }
  return {};
}

std::string FindSourceFile(const std::string& preferred, const std::string& omf_path,
                           const SourceSearchPlaces& places) {
  auto tidy = [](const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
  };
  if (std::string found = FindPathNoCase(preferred); !found.empty()) return tidy(found);
  const std::string name = FileNameOf(preferred);
  // A preferred path that ends in a separator has no file name to look for elsewhere.
  if (name.empty()) return {};
  std::vector<std::string> dirs;
  if (!omf_path.empty()) {
    // A Windows drive path or a stale directory in a record: try the OMF file's own directory.
    dirs.push_back(SourceDirectoryOf(omf_path));
    dirs.push_back(ParentSourceDirectory(SourceDirectoryOf(omf_path)));
  }
  dirs.insert(dirs.end(), places.project_dirs.begin(), places.project_dirs.end());
  dirs.insert(dirs.end(), places.user_dirs.begin(), places.user_dirs.end());
  // Empty entries are skipped and a missing trailing '/' is added; the first directory holding the
  // name, ignoring case, wins.
  for (std::string dir : dirs) {
    if (dir.empty()) continue;
    if (dir.back() != '/') dir += '/';
    if (std::string found = FindPathNoCase(dir + name); !found.empty()) return tidy(found);
  }
  return {};
}

}  // namespace tarx
