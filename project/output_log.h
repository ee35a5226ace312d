// The output window's lines and counts without the window: what each event code appends, and
// how error51.txt lines are counted. Besides lines with "ERROR" in their first 16 characters,
// the "Can't find compiler files" and "Can't compile file" lines count as errors: a build whose
// tool is missing or whose source did not compile has failed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "project/output_events.h"

namespace tarx {

class OutputLog : public OutputEventSink {
 public:
  explicit OutputLog(std::string program_directory)
      : program_directory_(std::move(program_directory)) {}

  int HandleOutputEvent(int code) override;

  const std::vector<std::string>& lines() const { return lines_; }
  int error_count() const { return error_count_; }
  int warning_count() const { return warning_count_; }

  // Called with every line as it is appended (the terminal prints them).
  std::function<void(const std::string&)> on_line;

  // True when an error-file line counts as an error.
  static bool IsErrorLine(const std::string& line);

 private:
  void Append(const std::string& line);
  bool AppendFile(const std::string& name, bool count);

  std::string program_directory_;
  std::vector<std::string> lines_;
  int error_count_ = 0;
  int warning_count_ = 0;
};

}  // namespace tarx
