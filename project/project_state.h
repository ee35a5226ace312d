// The one open project: its file path (empty: no project is open), the ordered source list, the
// four option texts and the directory it was created in.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tarx {

struct ProjectState {
  std::string path;                // full path of the open ".prj" file; empty = none open
  std::vector<std::string> files;  // full source paths, in build order
  std::string cOptions;
  std::string asmOptions;
  std::string linkerOptions;
  std::string plmOptions;
  std::string directory;           // ends in '/' when set from a project path
  // Each source entry as the project file holds it (relative, or exactly as written), by the
  // full path it was read as: Close writes an entry the user did not change as it was read.
  std::map<std::string, std::string> stored_entries;

  bool IsOpen() const { return !path.empty(); }
};

// Reset project: empty list, the built-in option texts, directory = program directory, no path.
void ResetProject(ProjectState& project, const std::string& program_directory);

}  // namespace tarx
