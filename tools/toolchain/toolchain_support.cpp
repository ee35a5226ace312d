/*
 * Helpers for the tool wrappers: option words of the form KEY(argument), running a program with
 * its standard output and error captured through one pipe, turning the diagnostic lines the SDCC
 * tools print into Diagnostic records, and writing a listing that numbers the source lines and
 * puts each diagnostic under its line. The records ParseSdccDiagnostics returns are what
 * WriteListing takes. TempDirectory gives a scratch directory that its destructor empties and
 * removes, and the file helpers read and write whole files in binary mode.
 */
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
  // The word must contain '(' and end with ')'; the first '(' splits key from argument.
  // "OJ(main.obj)": open is 2, the key is "OJ", and the argument is substr(3, 12 - 2 - 2), that is
  // "main.obj". "X()" gives an empty argument.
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

// The whole word is compared, ignoring case, so "OJ(x)" does not match the key "OJ".
bool IsOption(const std::string& word, const std::vector<std::string>& keys) {
  for (const std::string& k : keys)
    if (EqualsIgnoringCase(word, k)) return true;
  return false;
}

RunResult RunProgram(const std::vector<std::string>& argv) {
  RunResult result;
  int pipe_fds[2];
  // With no program or no pipe, the result keeps started false and exit_code -1.
  if (argv.empty() || ::pipe(pipe_fds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child must not hold the read end, or the pipe would never report end of file to it.
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  // Standard output and standard error both go to the write end, so they arrive interleaved in one
  // string.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  // After the two dup2 calls the original descriptor is closed in the child, so only its
  // descriptors 1 and 2 hold the write end.
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  std::vector<char*> args;
  // posix_spawnp takes non-const char pointers; the strings in argv outlive the call, so pointing
  // into them is enough.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawn_error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  // The parent has already closed its write end, so once the child closes its side the read loop
  // below sees end of file instead of blocking.
  if (spawn_error != 0) {
    ::close(pipe_fds[0]);
    return result;
  }
  char buffer[4096];
  // All output is read before waiting, so a child that fills the pipe is drained rather than left
  // blocked while the parent waits on it.
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buffer, size_t(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  // waitpid is retried when a signal interrupts it.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // posix_spawnp reports a missing program through exit status 127 on some systems.
  result.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127 && result.output.empty());
  // A child ended by a signal has no exit status and reports -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<Diagnostic> ParseSdccDiagnostics(const std::string& output, char code_prefix) {
  std::vector<Diagnostic> found;
  std::istringstream lines(output);
  std::string line;
  // Returns the index of the first non-digit at or after `at`; equal to `at` when no digit is
  // there.
  auto digits_at = [&](size_t at) {
    size_t end = at;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    return end;
  };
  while (std::getline(lines, line)) {
    // Drops the carriage return of CRLF line ends so that the text does not carry it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // "file:line: text" or the preprocessor's "file:line:column: text" (the file name may hold
    // ':' itself: take the first ":N: " or ":N:N: " form that is followed by a known kind).
    size_t pos = 0;
    for (;;) {
      const size_t colon = line.find(':', pos);
      if (colon == std::string::npos) break;
      size_t digits = digits_at(colon + 1);
      // A colon not followed by a digit belongs to the file name, so the search moves on past it.
      if (digits == colon + 1) {
        pos = colon + 1;
        continue;
      }
      // atoi stops at the first non-digit, so this reads just the line number.
      const int line_number = std::atoi(line.c_str() + colon + 1);
      // "f.c:3:14: fatal error: x": `digits` first points at the ':' after 3; since 14 and ": "
      // follow, it moves past 14 and the column is discarded.
      if (line.compare(digits, 1, ":") == 0 && digits_at(digits + 1) > digits + 1 &&
          line.compare(digits_at(digits + 1), 2, ": ") == 0)
        digits = digits_at(digits + 1);  // a column follows the line
      if (line.compare(digits, 2, ": ") != 0) {
        pos = colon + 1;
        continue;
      }
      std::string rest = line.substr(digits + 2);
      // The kind: "error N:", "warning N:", "fatal error:", "syntax error:", "Error: <x>".
      std::string kind = rest.substr(0, rest.find_first_of(" :"));
      // "fatal error: x" turns into kind "error" with rest "error: x"; for "syntax error:" rest
      // regains the "syntax " prefix, which the step at 188 strips again and turns into the text
      // prefix.
      if (EqualsIgnoringCase(kind, "fatal") || EqualsIgnoringCase(kind, "syntax")) {
        const std::string second = rest.substr(kind.size() + 1, 5);
        if (!EqualsIgnoringCase(second, "error")) {
          pos = colon + 1;
          continue;
        }
        rest = rest.substr(kind.size() + 1);
        kind = "error";
        // The check reads the original line because rest has already been cut past the first word.
        if (EqualsIgnoringCase(line.substr(digits + 2, 6), "syntax")) rest = "syntax " + rest;
      }
      if (!EqualsIgnoringCase(kind, "error") && !EqualsIgnoringCase(kind, "warning")) {
        pos = colon + 1;
        continue;
      }
      Diagnostic d;
      d.file = line.substr(0, colon);
      d.line = line_number;
      // Anything but a warning, including the assembler's "Error", counts as an error.
      d.error = !EqualsIgnoringCase(kind, "warning");
      const bool syntax = rest.compare(0, 7, "syntax ") == 0;
      if (syntax) rest = rest.substr(7);
      // Removes the kind word, leaving " 20: text" or ": <x> text" to scan for the number.
      rest = rest.substr(kind.size());
      // " 20: text" (compiler) or ": <o> text" (assembler)
      size_t p = 0;
      while (p < rest.size() && (rest[p] == ' ' || rest[p] == ':')) ++p;
      std::string number;
      while (p < rest.size() && std::isdigit(static_cast<unsigned char>(rest[p])))
        number += rest[p++];
      if (!number.empty() && rest.compare(p, 1, ":") == 0) ++p;
      // Without a decimal number, the text between '<' and '>' becomes the code after the prefix.
      if (number.empty() && rest.compare(p, 1, "<") == 0) {
        const size_t close = rest.find('>', p);
        if (close != std::string::npos) {
          number = rest.substr(p + 1, close - p - 1);
          p = close + 1;
        }
      }
      while (p < rest.size() && rest[p] == ' ') ++p;
      // A diagnostic without any number gets the code prefix followed by "0".
      d.code = std::string(1, code_prefix) + (number.empty() ? "0" : number);
      d.text = (syntax ? "syntax error: " : "") + rest.substr(p);
      found.push_back(d);
      // Only the first matching colon of a line is used.
      break;
    }
  }
  return found;
}

bool WriteListing(const std::string& listing_path, const std::string& tool_title,
                  const std::string& source_path, const std::vector<Diagnostic>& diagnostics) {
  std::ofstream out(listing_path, std::ios::trunc);
  if (!out) return false;
  // Diagnostics of the source itself are shown under its upper-case file name without directory.
  const std::string shown_name = ToUpperAscii(FileNameOf(source_path));
  out << tool_title << "  (SDCC STAND-IN)\n\n";
  out << "OBJECT MODULE PLACED IN " << ToUpperAscii(StemOf(source_path)) << ".OBJ\n\n";
  out << "LINE  SOURCE\n\n";
  std::ifstream source(source_path);
  std::string line;
  int number = 0;
  int warnings = 0, errors = 0;
  // A diagnostic of another file (a header) names that file; the source's own name the source.
  auto own = [&](const Diagnostic& d) {
    return d.file.empty() || d.file_is_source || EqualsIgnoringCase(FileNameOf(d.file), FileNameOf(source_path));
  };
  auto write = [&](const Diagnostic& d) {
    out << "*** " << (d.error ? "ERROR " : "WARNING ") << d.code << " IN LINE " << d.line
        << " OF " << (own(d) ? shown_name : ToUpperAscii(FileNameOf(d.file))) << ": " << d.text
        << "\n";
  };
  auto write_diagnostics_for = [&](int line_number) {
    for (const Diagnostic& d : diagnostics)
      if (d.line == line_number && own(d)) write(d);
  };
  write_diagnostics_for(0);
  while (std::getline(source, line)) {
    ++number;
    char prefix[16];
    // Each line gets a five-wide right-aligned number and two spaces, as "    4  int x;".
    std::snprintf(prefix, sizeof prefix, "%5d  ", number);
    out << prefix << line << "\n";
    write_diagnostics_for(number);
  }
  // Diagnostics past the end of the file (or with lines the file does not have).
  for (const Diagnostic& d : diagnostics) {
    // If the source cannot be read, number stays 0, so every own diagnostic with a line above 0
    // lands here; each diagnostic is counted once, wherever it was written.
    if (d.line > number || !own(d)) write(d);
    (d.error ? errors : warnings)++;
  }
  // The summary starts with the title's first word, or the whole title when it has no space.
  out << "\n" << tool_title.substr(0, tool_title.find(' ')) << " COMPLETE.  " << warnings
      << " WARNING(S),  " << errors << " ERROR(S)\n";
  // The stream state after all writes reports failures of opening and of writing.
  return bool(out);
}

TempDirectory::TempDirectory() {
  const char* base = std::getenv("TMPDIR");
  // TMPDIR is used when set and non-empty, otherwise /tmp.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarx-tool-XXXXXX";
  // mkdtemp replaces the XXXXXX in place; on failure path_ stays empty and ok() is false.
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

// Only entries directly inside the directory are unlinked before rmdir, which removes the
// directory only if that left it empty.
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

// ok tells whether the file opened; the returned contents are empty when it did not.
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

// Fails when the source cannot be opened or the target cannot be written; an empty source gives an
// empty copy.
bool CopyFile(const std::string& from, const std::string& to) {
  bool ok = false;
  const std::string bytes = ReadWholeFile(from, &ok);
  return ok && WriteWholeFile(to, bytes);
}

// "my-file 2" becomes "my_file_2", and an empty stem becomes "module".
std::string PlainName(const std::string& stem) {
  std::string plain = stem.empty() ? std::string("module") : stem;
  for (char& c : plain)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
  return plain;
}

// Both ';' and ':' separate items, so "a;b:c" gives three; empty items and paths that are not
// existing directories are dropped, and null gives an empty list.
std::vector<std::string> SplitDirectoryList(const char* value) {
  std::vector<std::string> directories;
  if (!value) return directories;
  std::string item;
  const std::string text = value;
  // The loop runs one step past the end so that the last item is checked too.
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
