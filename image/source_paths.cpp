// Where each module's source is: formed from the module's name as the tool chain recorded it,
// then found without regard to case, also in the places where projects keep their sources.
#include <sys/stat.h>

#include "image/debug_info.h"
#include "image/source_files.h"

namespace tarx {

namespace {

// The extension the source gets from the recorded name's extension.
std::string SourceExtension(const std::string& extension) {
  const std::string lower = LowerAscii(extension);
  if (lower == ".c") return ".c";
  if (lower == ".lst" || lower == ".asm") return ".asm";
  if (lower == ".a51") return extension;  // assembler sources keep their own name
  return ".plm";
}

}  // namespace

int64_t FileWriteTime(const std::string& path) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0) return 0;
  return int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

void ResolveSourcePaths(DebugInfo& debug, const std::string& omf_path) {
  for (DebugModule& module : debug.ModuleTable) {
    const SplitName name = SplitFileName(module.name);
    const std::string place =
        name.HasOwnPlace() ? name.drive + name.directory : SourceDirectoryOf(omf_path);
    const std::string formed = place + name.file + SourceExtension(name.extension);
    const std::string found = FindSourceFile(formed, omf_path, debug.search_places);
    module.source_path = found.empty() ? formed : found;
    module.display = kShowSource;
    module.source_time = FileWriteTime(found);
  }
}

bool SourcesChangedSinceLoad(const DebugInfo& debug) {
  for (const DebugModule& module : debug.ModuleTable)
    if (FileWriteTime(module.source_path) != module.source_time) return true;
  return false;
}

}  // namespace tarx
