// A project file's kind by its extension (compared without regard to case), and the tool that
// builds it: its name, the settings path it lives in, and how it is found there.
#pragma once

#include <string>

#include "project/project_state.h"
#include "project/settings.h"

namespace tarx {

enum ProjectFileKind : int {
  kUnknownFile = -1,
  kAssemblerFile = 0,  // ".asm"
  kCFile = 1,          // ".c"
  kListingFile = 2,    // ".lst"
  kHeaderFile = 3,     // ".h"
  kPlmFile = 4,        // ".plm"
};

ProjectFileKind KindOfProjectFile(const std::string& path);

// Kinds 0, 1 and 4 are compiled; the others have no tool.
bool HasTool(ProjectFileKind kind);

// "A51", "C51" or "PLM51" (empty for kinds without a tool).
std::string ToolName(ProjectFileKind kind);
// The settings directory holding the tool of a kind (empty for kinds without a tool).
std::string ToolDirectory(ProjectFileKind kind, const Settings& settings);
// The project's option text for a kind.
std::string ToolOptions(ProjectFileKind kind, const ProjectState& project);

inline constexpr const char* kLinkerName = "L51";

// The executable `name` in `directory`, found without regard to case, with or without ".exe";
// empty when it is not there.
std::string FindToolExecutable(const std::string& directory, const std::string& name);

}  // namespace tarx
