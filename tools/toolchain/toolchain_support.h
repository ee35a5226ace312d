// Shared by the tool-chain stand-ins (C51, A51, L51 over SDCC): option words, running a program
// and capturing what it prints, the diagnostics SDCC's tools print, and the listing file whose
// "*** ERROR" and "*** WARNING" lines the build runner collects.
#pragma once

#include <string>
#include <vector>

namespace tarx::toolchain {

// "OJ(main.obj)" with key "OJ" or "OBJECT" -> "main.obj". Empty optional text when absent.
bool OptionArgument(const std::string& word, const std::vector<std::string>& keys,
                    std::string& argument);
bool IsOption(const std::string& word, const std::vector<std::string>& keys);

struct RunResult {
  bool started = false;
  int exit_code = -1;
  std::string output;  // standard output and error together
};
// Runs argv[0] (searched in PATH) with the arguments; no shell is involved.
RunResult RunProgram(const std::vector<std::string>& argv);

struct Diagnostic {
  bool error = true;
  int line = 0;
  std::string code;  // "C20", "A<o>", ...
  std::string text;
  std::string file;  // as the tool named it; empty: the source being translated
  bool file_is_source = false;  // the tool named the source (under another name)
};
// SDCC's "file:line: error N: text", "file:line: warning N: text", "file:line: syntax error:
// text", the preprocessor's "file:line:column: fatal error: text" and the assembler's
// "file:line: Error: <x> text". Lines of other forms are ignored.
std::vector<Diagnostic> ParseSdccDiagnostics(const std::string& output, char code_prefix);

// Writes the listing: a title, the numbered source lines, each diagnostic as
// "*** ERROR C20 IN LINE 4 OF MAIN.C: text" (or "*** WARNING ..."), and a summary.
bool WriteListing(const std::string& listing_path, const std::string& tool_title,
                  const std::string& source_path, const std::vector<Diagnostic>& diagnostics);

// A fresh private directory under the system's temporary directory; removed by the destructor.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool CopyFile(const std::string& from, const std::string& to);
std::string ReadWholeFile(const std::string& path, bool* ok = nullptr);
bool WriteWholeFile(const std::string& path, const std::string& bytes);

// A file stem made fit for SDCC's debug labels and module names: every character other than a
// letter, a digit or '_' becomes '_'. The compiler and the linker agree on it.
std::string PlainName(const std::string& stem);

// The directories of a C51INC-style list (';' or ':' separated), existing ones only.
std::vector<std::string> SplitDirectoryList(const char* value);

}  // namespace tarx::toolchain
