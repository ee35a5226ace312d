/*
 * Turns output event codes into log lines and, for error51.txt, into error and warning counts.
 * HandleOutputEvent sends each code to Append or AppendFile, and every appended line also goes to
 * on_line. Code 0 empties both the lines and the counts, so the summary reports what was counted
 * since the last clear.
 */
#include "project/output_log.h"

#include <cstdio>
#include <fstream>

namespace tarx {

bool OutputLog::IsErrorLine(const std::string& line) {
  // Only the first 16 characters are searched, so a line that mentions ERROR further along counts
  // as a warning.
  if (line.substr(0, 16).find("ERROR") != std::string::npos) return true;
  return line.rfind("Can't find compiler files", 0) == 0 || line.rfind("Can't compile file", 0) == 0;
}

void OutputLog::Append(const std::string& line) {
  lines_.push_back(line);
  if (on_line) on_line(line);
}

bool OutputLog::AppendFile(const std::string& name, bool count) {
  std::ifstream file(program_directory_ + "/" + name);
  if (!file) return false;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Lines are cut to 998 characters before they are shown and classified.
    line = line.substr(0, 998);
    Append(line);
    // Without counting (the linker output) lines are only shown; with counting every line is
    // either an error or a warning, so a blank line adds a warning.
    if (!count) continue;
    if (IsErrorLine(line))
      ++error_count_;
    else
      ++warning_count_;
  }
  return true;
}

int OutputLog::HandleOutputEvent(int code) {
  switch (code) {
    case kOutputClear:
      lines_.clear();
      error_count_ = warning_count_ = 0;
      return 1;
    case kOutputCompile: Append("Compile..."); return 1;
    case kOutputLinkerFatal: Append("Linker fatal error!"); return 1;
    case kOutputErrorFile:
      if (!AppendFile("error51.txt", true)) return 0;
      // Gives 0 when error_count_ is nonzero, which includes errors counted earlier since the last
      // clear.
      return error_count_ == 0 ? 1 : 0;
    case kOutputSummary: {
      char text[96];
      std::snprintf(text, sizeof text, "Compile  - %d error(s),%d warning(s)", error_count_,
                    warning_count_);
      Append(text);
      return 1;
    }
    case kOutputDownloading: Append("DownLoading..."); return 1;
    case kOutputDownloadOk: Append("DownLoading OK."); return 1;
    case kOutputLoading: Append("Loading File..."); return 1;
    case kOutputLoadingOk: Append("Loading File OK."); return 1;
    case kOutputDisassemble: Append("Disassemble..."); return 1;
    case kOutputLinkOutput:
      Append("Link output:");
      return AppendFile("L51out.txt", false) ? 1 : 0;
    // Codes without a case do nothing and return 1.
    default: return 1;
  }
}

}  // namespace tarx
