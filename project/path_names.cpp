/*
 * Splits slash-separated paths at the last '/' and the last '.', and finds files by name
 * regardless of case. A lookup first stats each exact spelling, then scans the directory once and
 * returns the first entry, in readdir order, that matches any name and is a regular file.
 */
#include "project/path_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>

namespace tarx {

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string ToUpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtensionOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  // The dot is looked for in the name only, so "/a.b/main" has no extension, and ".profile" has
  // extension ".profile" with an empty stem.
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string StemOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  // "/a/b/main.c" with ".lst" gives "/a/b/" + "main" + ".lst".
  return DirectoryOf(path) + StemOf(path) + extension;
}

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  // An empty directory leaves the bare name, relative to the working directory; a trailing slash
  // is not doubled.
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace

std::string FindFileIgnoringCase(const std::string& directory,
                                 const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::string exact = JoinPath(directory, name);
    if (IsRegularFile(exact)) return exact;
  }
  // An empty directory means the current one, matching the bare names JoinPath returns for it.
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return {};
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string entry_name = entry->d_name;
    for (const std::string& name : names) {
      // The regular-file check keeps a directory with a matching name from being returned.
      if (EqualsIgnoringCase(entry_name, name) && IsRegularFile(JoinPath(directory, entry_name))) {
        found = JoinPath(directory, entry_name);
        break;
      }
    }
    if (!found.empty()) break;
  }
  ::closedir(dir);
  return found;
}

std::string ResolvePathIgnoringCase(const std::string& path) {
  if (IsRegularFile(path)) return path;
  // For a missing "src/MAIN.C", "src/" is scanned for a name equal to "MAIN.C" regardless of case.
  return FindFileIgnoringCase(DirectoryOf(path), {FileNameOf(path)});
}

}  // namespace tarx
