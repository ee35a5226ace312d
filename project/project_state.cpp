/*
 * Puts a ProjectState back to "no project open": it clears the sources and stored entries,
 * restores the built-in option texts and sets the directory.
 */
#include "project/project_state.h"

#include "project/default_options.h"

namespace tarx {

void ResetProject(ProjectState& project, const std::string& program_directory) {
  project.files.clear();
  project.stored_entries.clear();
  project.cOptions = kDefaultCOptions;
  project.asmOptions = kDefaultAsmOptions;
  project.plmOptions = kDefaultPlmOptions;
  project.linkerOptions = kDefaultLinkerOptions;
  project.directory = program_directory;
  project.path.clear();
}

}  // namespace tarx
