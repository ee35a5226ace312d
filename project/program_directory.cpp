#include "program_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tarx {

namespace {

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsWritableDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec) &&
         access(path.c_str(), W_OK | X_OK) == 0;
}

// $XDG_DATA_HOME/tarx when XDG_DATA_HOME is an absolute path, else $HOME/.local/share/tarx
// (HOME from the password database when unset). Empty when no home is known.
std::string PerUserDirectory(const char* xdg_data_home, const char* home) {
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/')
    return WithoutTrailingSeparator(xdg_data_home) + "/tarx";
  std::string base = home != nullptr ? home : "";
  if (base.empty()) {
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
      base = entry->pw_dir;
  }
  if (base.empty() || base[0] != '/') return {};
  base = WithoutTrailingSeparator(base);
  return (base == "/" ? "" : base) + "/.local/share/tarx";
}

// The executable's directory when it holds the compiler stand-in, else ../lib/tarx when that
// one does, else the executable's directory.
std::string ToolDirectoryFor(const std::string& executable_directory) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(executable_directory + "/C51", ec))
    return executable_directory;
  const std::filesystem::path installed =
      std::filesystem::path(executable_directory).parent_path() / "lib" / "tarx";
  if (std::filesystem::is_regular_file(installed / "C51", ec))
    return installed.lexically_normal().string();
  return executable_directory;
}

}  // namespace

ProgramDirectory::ProgramDirectory(std::string directory)
    : path_(WithoutTrailingSeparator(std::move(directory))), tool_directory_(path_) {}

std::string ProgramDirectory::File(std::string_view name) const {
  std::string file = path_;
  if (file.empty() || file.back() != '/') file += '/';
  file += name;
  return file;
}

ProgramDirectory ProgramDirectory::Choose(const std::string& executable_directory,
                                          const char* xdg_data_home, const char* home) {
  ProgramDirectory chosen(executable_directory);
  chosen.tool_directory_ = ToolDirectoryFor(chosen.path_);
  // An installed program (its tools in ../lib/tarx) never writes beside itself, even when it
  // could (run by root).
  const bool installed = chosen.tool_directory_ != chosen.path_;
  if (!installed && IsWritableDirectory(chosen.path_)) return chosen;
  const std::string per_user = PerUserDirectory(xdg_data_home, home);
  if (per_user.empty()) return chosen;
  std::error_code ec;
  std::filesystem::create_directories(per_user, ec);
  if (!IsWritableDirectory(per_user)) return chosen;
  chosen.path_ = per_user;
  chosen.per_user_ = true;
  return chosen;
}

ProgramDirectory ProgramDirectory::ForRunningProgram() {
  return Choose(ExecutableDirectory(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::string ExecutableDirectory() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return WithoutTrailingSeparator(exe.parent_path().string());
}

}  // namespace tarx
