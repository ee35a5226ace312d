// The binary ".prj" file: magic "Quorin Rodora\0", the file list, the five option entries
// (C, assembler, linker, project directory, PL/M-51), the window restore list and a checksum
// of signed byte sums. Read project, Close project (which is how a project is saved).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/project_host.h"
#include "project/project_state.h"
#include "project/window_restore_list.h"
#include "target/core/reporter.h"

namespace tarx {

inline constexpr char kProjectMagic[14] = "Quorin Rodora";  // 13 characters and a zero byte
inline constexpr const char* kNotProjectFile = "Not project file";

// Everything the project commands work on.
struct ProjectContext {
  ProjectState& project;
  WindowRestoreList& windows;
  std::string program_directory;
  Reporter& reporter;
  ProjectHost& host;
};

// The file's bytes for a project and a restore list, checksum included.
std::vector<uint8_t> EncodeProjectFile(const ProjectState& project,
                                       const WindowRestoreList& windows);

// Parses a whole file. False when the magic is wrong, an entry is longer than its 255-byte
// field or outside 1..255 in the window section, the file ends early, or the checksum differs.
// `project` keeps its path; on success its list, options and directory are replaced.
bool DecodeProjectFile(const std::vector<uint8_t>& bytes, ProjectState& project,
                       WindowRestoreList& windows);

// Read project (path): a wrong extension, wrong magic or damaged file shows "Not project file".
// Source paths stored relative are taken from the project file's directory. Returns true when
// the project is open afterwards.
bool ReadProject(ProjectContext& context, const std::string& path);

// Close project: saves the open project to its path (replacing the file only when every byte
// is written, through a symbolic link to its target) and resets the project. Entries the user
// did not change are written as they were read; an entry too long for its field keeps the
// project open and unsaved, with a message. When the file cannot be written the project stays open
// and false is returned; true when a project was saved or none was open.
bool CloseProject(ProjectContext& context);

// False, with the offending text in `too_long`, when an entry would not fit its 255-byte field
// (a source path neither as read, nor full, nor relative to the project file's directory).
bool ProjectEntriesFit(const ProjectState& project, std::string& too_long);

// True when `path` ends in ".prj" without regard to case.
bool HasProjectExtension(const std::string& path);

}  // namespace tarx
