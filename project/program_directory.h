// ProgramDirectory: where the workbench keeps its own files (ice.ini, error51.txt, L51out.txt,
// the listings "disassam.txt" and "mixdisas.txt", and the project exchange file ice.prj).
// It is the directory of the running executable. An installed program usually cannot write
// there, so on Linux the per-user data directory ($XDG_DATA_HOME/tarx, by default
// ~/.local/share/tarx) takes its place; it is created on first use.
#pragma once

#include <string>
#include <string_view>

namespace tarx {

class ProgramDirectory {
 public:
  // The directory of the running executable, or the per-user data directory when that one is
  // not writable or the program is installed (its tool-chain stand-ins in ../lib/tarx). Creates the per-user directory when it is needed and missing; if that fails
  // the executable's directory is kept (files there then fail to open and say so).
  static ProgramDirectory ForRunningProgram();

  // The same choice for a given executable directory and environment (HOME and XDG_DATA_HOME
  // values; null when unset). Used by ForRunningProgram and by tests.
  static ProgramDirectory Choose(const std::string& executable_directory,
                                 const char* xdg_data_home, const char* home);

  // A fixed directory (tests, the software pod).
  explicit ProgramDirectory(std::string directory);

  // The directory without a trailing separator ("/" stays "/").
  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string File(std::string_view name) const;
  // True when the per-user data directory was chosen instead of the executable's.
  bool per_user() const { return per_user_; }
  // Where the tool-chain stand-ins (C51, A51, L51) are: beside the executable, or in
  // ../lib/tarx from it as a package installs them; the directory itself for a fixed one.
  const std::string& tool_directory() const { return tool_directory_; }

 private:
  std::string path_;
  std::string tool_directory_;
  bool per_user_ = false;
};

// The directory holding the running executable (from /proc/self/exe), without trailing
// separator; empty when it cannot be found.
std::string ExecutableDirectory();

}  // namespace tarx
