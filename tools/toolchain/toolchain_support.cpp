#include "tools/toolchain/toolchain_support.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "project/path_names.h"

extern char** environ;

namespace tarx::toolchain {

bool OptionArgument(const std::string& word, const std::vector<std::string>& keys,
                    std::string& argument) {
  const size_t open = word.find('(');
  if (open == std::string::npos || word.empty() || word.back() != ')') return false;
  const std::string key = word.substr(0, open);
  for (const std::string& k : keys) {
    if (EqualsIgnoringCase(key, k)) {
      argument = word.substr(open + 1, word.size() - open - 2);
      return true;
    }
  }
  return false;
}

bool IsOption(const std::string& word, const std::vector<std::string>& keys) {
  for (const std::string& k : keys)
    if (EqualsIgnoringCase(word, k)) return true;
  return false;
}

RunResult RunProgram(const std::vector<std::string>& argv) {
  RunResult result;
  int pipe_fds[2];
  if (argv.empty() || ::pipe(pipe_fds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawn_error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawn_error != 0) {
    ::close(pipe_fds[0]);
    return result;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buffer, size_t(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // posix_spawnp reports a missing program through exit status 127 on some systems.
  result.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127 && result.output.empty());
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<Diagnostic> ParseSdccDiagnostics(const std::string& output, char code_prefix) {
  std::vector<Diagnostic> found;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // file:line: kind ...   (the file name may hold ':' itself: take the last ":N: " form)
    size_t pos = 0;
    for (;;) {
      const size_t colon = line.find(':', pos);
      if (colon == std::string::npos) break;
      size_t digits = colon + 1;
      while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
        ++digits;
      if (digits > colon + 1 && line.compare(digits, 2, ": ") == 0) {
        Diagnostic d;
        d.line = std::atoi(line.c_str() + colon + 1);
        std::string rest = line.substr(digits + 2);
        std::string kind = rest.substr(0, rest.find_first_of(" :"));
        d.error = !EqualsIgnoringCase(kind, "warning");
        if (!EqualsIgnoringCase(kind, "error") && !EqualsIgnoringCase(kind, "warning") &&
            !EqualsIgnoringCase(kind, "fatal")) {
          pos = colon + 1;
          continue;
        }
        rest = rest.substr(kind.size());
        // " 20: text" (compiler) or ": <o> text" (assembler)
        size_t p = 0;
        while (p < rest.size() && (rest[p] == ' ' || rest[p] == ':')) ++p;
        std::string number;
        while (p < rest.size() && std::isdigit(static_cast<unsigned char>(rest[p])))
          number += rest[p++];
        if (!number.empty() && rest.compare(p, 1, ":") == 0) ++p;
        if (number.empty() && rest.compare(p, 1, "<") == 0) {
          const size_t close = rest.find('>', p);
          if (close != std::string::npos) {
            number = rest.substr(p + 1, close - p - 1);
            p = close + 1;
          }
        }
        while (p < rest.size() && rest[p] == ' ') ++p;
        d.code = std::string(1, code_prefix) + (number.empty() ? "0" : number);
        d.text = rest.substr(p);
        found.push_back(d);
        break;
      }
      pos = colon + 1;
    }
  }
  return found;
}

bool WriteListing(const std::string& listing_path, const std::string& tool_title,
                  const std::string& source_path, const std::vector<Diagnostic>& diagnostics) {
  std::ofstream out(listing_path, std::ios::trunc);
  if (!out) return false;
  const std::string shown_name = ToUpperAscii(FileNameOf(source_path));
  out << tool_title << "  (SDCC STAND-IN)\n\n";
  out << "OBJECT MODULE PLACED IN " << ToUpperAscii(StemOf(source_path)) << ".OBJ\n\n";
  out << "LINE  SOURCE\n\n";
  std::ifstream source(source_path);
  std::string line;
  int number = 0;
  int warnings = 0, errors = 0;
  auto write_diagnostics_for = [&](int line_number) {
    for (const Diagnostic& d : diagnostics) {
      if (d.line != line_number) continue;
      out << "*** " << (d.error ? "ERROR " : "WARNING ") << d.code << " IN LINE " << d.line
          << " OF " << shown_name << ": " << d.text << "\n";
    }
  };
  write_diagnostics_for(0);
  while (std::getline(source, line)) {
    ++number;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%5d  ", number);
    out << prefix << line << "\n";
    write_diagnostics_for(number);
  }
  // Diagnostics past the end of the file (or with lines the file does not have).
  for (const Diagnostic& d : diagnostics) {
    if (d.line > number)
      out << "*** " << (d.error ? "ERROR " : "WARNING ") << d.code << " IN LINE " << d.line
          << " OF " << shown_name << ": " << d.text << "\n";
    (d.error ? errors : warnings)++;
  }
  out << "\n" << tool_title.substr(0, tool_title.find(' ')) << " COMPLETE.  " << warnings
      << " WARNING(S),  " << errors << " ERROR(S)\n";
  return bool(out);
}

TempDirectory::TempDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarx-tool-XXXXXX";
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

TempDirectory::~TempDirectory() {
  if (path_.empty()) return;
  if (DIR* dir = ::opendir(path_.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") ::unlink((path_ + "/" + name).c_str());
    }
    ::closedir(dir);
  }
  ::rmdir(path_.c_str());
}

std::string ReadWholeFile(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  if (ok) *ok = bool(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return bool(out);
}

bool CopyFile(const std::string& from, const std::string& to) {
  bool ok = false;
  const std::string bytes = ReadWholeFile(from, &ok);
  return ok && WriteWholeFile(to, bytes);
}

std::string PlainName(const std::string& stem) {
  std::string plain = stem.empty() ? std::string("module") : stem;
  for (char& c : plain)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
  return plain;
}

std::vector<std::string> SplitDirectoryList(const char* value) {
  std::vector<std::string> directories;
  if (!value) return directories;
  std::string item;
  const std::string text = value;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';' || text[i] == ':') {
      struct stat info{};
      if (!item.empty() && ::stat(item.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        directories.push_back(item);
      item.clear();
    } else {
      item += text[i];
    }
  }
  return directories;
}

}  // namespace tarx::toolchain
