// Runs tarx-cli on a program with a command text and collects its exit status and both streams.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tarx::test {

struct CliRun {
  // Stays -1 when popen fails or the child ends without a normal exit, such as by a signal.
  int status = -1;
  std::string out, err;
};

// Wraps text in single quotes for the shell, and each embedded quote becomes '\'' (close, escaped
// quote, reopen), so it's turns into 'it'\''s'.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline CliRun RunTarxCli(const std::string& program, const std::string& commands,
                         const std::string& extra = "") {
  namespace fs = std::filesystem;
  // mkdtemp overwrites the six X's in place, so this must be a writable array, not a literal.
  char pattern[] = "/tmp/tarx-cli-run-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const fs::path err = dir / "err.txt";
  // Stdout is read through the pipe while stderr goes to a file. Stdin from /dev/null keeps the
  // child from waiting for input.
  const std::string command = std::string(TARX_CLI_PATH) + " " + extra + " " +
                              ShellQuote(program) + " -x " + ShellQuote(commands) + " 2>" +
                              ShellQuote(err.string()) + " </dev/null";
  CliRun result;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Read only after pclose, once the child has finished writing stderr.
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  result.err = text.str();
  fs::remove_all(dir);
  return result;
}

}  // namespace tarx::test
