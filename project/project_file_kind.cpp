/*
 * Maps a source path to a project file kind by its extension, and for the three kinds that have a
 * tool gives the tool's name, the Settings directory it lives in and the project's option text.
 * Callers take the kind from KindOfProjectFile first, and every other function here returns an
 * empty string for a kind without a tool. FindToolExecutable then looks the tool name up in that
 * directory.
 */
#include "project/project_file_kind.h"

#include "project/path_names.h"

namespace tarx {

ProjectFileKind KindOfProjectFile(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  // Each test compares the whole extension, dot included, without regard to case, so "MAIN.ASM"
  // and "main.asm" are both assembler files.
  if (EqualsIgnoringCase(extension, ".asm")) return kAssemblerFile;
  if (EqualsIgnoringCase(extension, ".c")) return kCFile;
  if (EqualsIgnoringCase(extension, ".lst")) return kListingFile;
  if (EqualsIgnoringCase(extension, ".h")) return kHeaderFile;
  if (EqualsIgnoringCase(extension, ".plm")) return kPlmFile;
  // Any other extension, or none at all, gives kUnknownFile.
  return kUnknownFile;
}

bool HasTool(ProjectFileKind kind) {
  // Listing, header and unknown files have no tool.
  return kind == kAssemblerFile || kind == kCFile || kind == kPlmFile;
}

std::string ToolName(ProjectFileKind kind) {
  switch (kind) {
    case kAssemblerFile: return "A51";
    case kCFile: return "C51";
    case kPlmFile: return "PLM51";
    default: return {};
  }
}

std::string ToolDirectory(ProjectFileKind kind, const Settings& settings) {
  switch (kind) {
    case kAssemblerFile: return settings.assemblerPath;
    case kCFile: return settings.compilerPath;
    case kPlmFile: return settings.plmPath;
    default: return {};
  }
}

std::string ToolOptions(ProjectFileKind kind, const ProjectState& project) {
  switch (kind) {
    case kAssemblerFile: return project.asmOptions;
    case kCFile: return project.cOptions;
    case kPlmFile: return project.plmOptions;
    default: return {};
  }
}

std::string FindToolExecutable(const std::string& directory, const std::string& name) {
  // An empty name, which ToolName gives for kinds without a tool, returns empty without searching
  // the directory.
  if (name.empty()) return {};
  // Both the bare name and the name with ".exe" are tried, so "C51" can match "c51" or "C51.EXE".
  return FindFileIgnoringCase(directory, {name, name + ".exe"});
}

}  // namespace tarx
