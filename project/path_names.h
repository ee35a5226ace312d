// Splitting paths into directory, name and extension, and finding a file by name without
// regard to case (the tool chain's files and the project's sources are named case-blind).
#pragma once

#include <string>
#include <vector>

namespace tarx {

bool EqualsIgnoringCase(const std::string& a, const std::string& b);
std::string ToUpperAscii(std::string text);

// "/a/b/main.c" -> "/a/b/" (empty when there is no directory part).
std::string DirectoryOf(const std::string& path);
// "/a/b/main.c" -> "main.c".
std::string FileNameOf(const std::string& path);
// "/a/b/main.c" -> ".c" (the dot included; empty when the name has none).
std::string ExtensionOf(const std::string& path);
// "/a/b/main.c" -> "main".
std::string StemOf(const std::string& path);
// "/a/b/main.c", ".lst" -> "/a/b/main.lst" (appended when there is no extension).
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// The path of the entry of `directory` whose name equals one of `names` without regard to case
// (the exact spelling is preferred), or empty when there is none.
std::string FindFileIgnoringCase(const std::string& directory,
                                 const std::vector<std::string>& names);

// `path` itself when it exists, else the file of its directory whose name matches without
// regard to case, else empty.
std::string ResolvePathIgnoringCase(const std::string& path);

}  // namespace tarx
