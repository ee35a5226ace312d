/*
 * Writes and reads ice.prj, a count line followed by one path per line; writing replaces the file
 * through WriteFileAtomically.
 */
#include "project/project_exchange.h"

#include <cstdlib>
#include <fstream>

#include "image/atomic_file.h"

namespace tarx {

namespace {

std::string ExchangePath(const std::string& program_directory) {
  return program_directory + "/" + kExchangeFileName;
}

void DropLineEnd(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

}  // namespace

bool WriteExchangeFile(const std::string& program_directory,
                       const std::vector<std::string>& files) {
  // Two files give "2\n/a/x.c\n/a/y.c\n".
  std::string text = std::to_string(files.size()) + "\n";
  for (const std::string& file : files) text += file + "\n";
  return WriteFileAtomically(ExchangePath(program_directory),
                             std::vector<uint8_t>(text.begin(), text.end()));
}

bool ReadExchangeFile(const std::string& program_directory, ProjectState& project) {
  std::ifstream file(ExchangePath(program_directory));
  if (!file) return false;
  std::string line;
  std::getline(file, line);
  DropLineEnd(line);
  // atol reads the first 19 characters; text that is not a number gives 0, as does a negative
  // count, and the list ends up empty.
  const long count = std::atol(line.substr(0, 19).c_str());
  // Once the file opens the list is cleared, even when no lines follow.
  project.files.clear();
  // Fewer lines than the count stop the loop early, and lines past the count are ignored.
  for (long i = 0; i < count && std::getline(file, line); ++i) {
    DropLineEnd(line);
    project.files.push_back(line.substr(0, 255));
  }
  return true;
}

}  // namespace tarx
