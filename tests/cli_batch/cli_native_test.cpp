// tarx-cli as a terminal debugger people know: function names as locations, output that reaches
// a pipe command by command, errors on standard error, help per command, --version, and the
// interactive prompt on a terminal (line editing, Enter repeating step, history).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// posix_spawn is handed this environment, so each child sees the same variables as the test
// process, including PATH and TERM.
extern "C" char** environ;

// The exit status stays -1 when the child did not exit normally, for example when a signal ended
// it, so a crash never matches an expected status such as 0 or 1.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs tarx-cli with the arguments (no shell), collecting both streams.
Outcome RunCli(std::vector<std::string> arguments) {
  // posix_spawn takes argv[0] as the path to execute, not only as the name, so the full
  // TARX_CLI_PATH runs without any PATH lookup.
  arguments.insert(arguments.begin(), TARX_CLI_PATH);
  std::vector<char*> argv;
  // argv needs writable char pointers; they point into `arguments`, which outlives the spawn.
  for (std::string& a : arguments) argv.push_back(a.data());
  // The argument vector must end with a null pointer.
  argv.push_back(nullptr);
  int out_pipe[2], err_pipe[2];
  EXPECT_EQ(pipe(out_pipe), 0);
  EXPECT_EQ(pipe(err_pipe), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output and standard error go to separate pipes, so the tests can tell which stream a
  // message used.
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  // Standard input is /dev/null, so a CLI that reads commands from standard input gets end of file
  // at once and never waits on the test's own input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its copies of the write ends; while any writer stays open, read would never
  // return 0 and the loops below would never end.
  close(out_pipe[1]);
  close(err_pipe[1]);
  Outcome o;
  char buffer[4096];
  ssize_t n;
  while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0) o.out.append(buffer, size_t(n));
  while ((n = read(err_pipe[0], buffer, sizeof buffer)) > 0) o.err.append(buffer, size_t(n));
  close(out_pipe[0]);
  close(err_pipe[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  // WIFEXITED is false for a child ended by a signal, which leaves status at -1.
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return o;
}

// A Keil C build of a stopwatch program; the tests that use it skip when it is absent.
const std::string kStopwatch = std::string(TARX_FIXTURES_DIR) + "/keil-c-stopwatch/Objects/project";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CliNative, FunctionNamesAreLocationsInAnyCase) {
  if (!std::filesystem::exists(kStopwatch)) GTEST_SKIP() << "fixtures not found";
  // main's first line: the line of the lowest address of the procedure MAIN.
  const Outcome where = RunCli({"-x", "addr main; where 0x000E", kStopwatch});
  ASSERT_EQ(where.status, 0) << where.err;
  // The timeout ends the run if the breakpoint is never hit, so a wrong breakpoint fails the test
  // instead of hanging it.
  const Outcome o = RunCli({"--timeout", "5000", "-x", "break main; go; where", kStopwatch});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(Has(o.out, "Breakpoint at ")) << o.out;
  // The stop line joins the PC with FILE:LINE and the procedure's name in upper case, as the
  // module records it.
  EXPECT_TRUE(Has(o.out, "PC=000E main.c:49 in MAIN")) << o.out;
  struct Case {
    const char* command;
    const char* shows;
  } cases[] = {
      {"addr MAIN", "0x000E"},
      {"addr Timer0Init", "0x0410"},
      {"addr timer0init", "0x0410"},
      {"addr LCD_SetCursor", "0x"},  // _LCD_SETCURSOR, the register-parameter function
  };
  // Each case starts a fresh process. The two spellings of Timer0Init reach the same address, so
  // lookups ignore case.
  for (const Case& c : cases) {
    const Outcome a = RunCli({"-x", c.command, kStopwatch});
    EXPECT_EQ(a.status, 0) << c.command << "\n" << a.err;
    EXPECT_TRUE(Has(a.out, c.shows)) << c.command << "\n" << a.out;
  }
  // FILE as a path, as in a compiler's message or from an editor.
  const std::string fixture_dir = std::string(TARX_FIXTURES_DIR) + "/keil-c-stopwatch";
  // A relative and an absolute path to main.c must both set the breakpoint at 000E, the same
  // address `addr main` gave.
  for (const std::string& file : {std::string("../main.c"), fixture_dir + "/main.c"}) {
    const Outcome b = RunCli({"-x", "break " + file + ":49", kStopwatch});
    EXPECT_EQ(b.status, 0) << file << "\n" << b.err;
    EXPECT_TRUE(Has(b.out, "Breakpoint at 000E")) << file << "\n" << b.out;
  }
  // `until` takes a function name too and stops at 0410, the address `addr Timer0Init` printed.
  const Outcome until = RunCli({"--timeout", "5000", "-x", "until Timer0Init", kStopwatch});
  EXPECT_TRUE(Has(until.out, "PC=0410")) << until.out << until.err;
  const Outcome missing = RunCli({"-x", "break no_such_function", kStopwatch});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(Has(missing.err, "not a function, address or FILE:LINE")) << missing.err;
}

// A pipe reader sees the first command's answer while a later `go` still runs.
TEST(CliNative, OutputReachesAPipeCommandByCommand) {
  // Only standard output is piped here; standard error stays with the test's own.
  int out_pipe[2];
  ASSERT_EQ(pipe(out_pipe), 0);
  std::string cli = TARX_CLI_PATH, timeout = "--timeout", ms = "3000", x = "-x",
              commands = "regs; go", file = TARX_BLINK_HEX;
  char* argv[] = {cli.data(), timeout.data(), ms.data(), x.data(), commands.data(), file.data(),
                  nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  // fdopen lets fgets read line by line. fclose later closes out_pipe[0] as well.
  FILE* reader = fdopen(out_pipe[0], "r");
  char line[512] = {};
  const auto start = std::chrono::steady_clock::now();
  // fgets blocks until the first newline. If the CLI held its output back until exit, this would
  // wait for the whole 3000 ms timeout.
  ASSERT_NE(fgets(line, sizeof line, reader), nullptr);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(std::string(line).rfind("PC=0000 ", 0), 0u) << line;
  int raw = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs. That proves the line came out
  // during `go`, not as the process ended.
  EXPECT_EQ(waitpid(pid, &raw, WNOHANG), 0) << "tarx-cli ended before its first line was read";
  // 2500 ms is below the 3000 ms timeout, so a line that arrived only when the run stopped fails
  // here.
  EXPECT_LT(waited, std::chrono::milliseconds(2500));
  std::string rest;
  while (fgets(line, sizeof line, reader)) rest += line;
  fclose(reader);
  waitpid(pid, &raw, 0);
  // Reading to end of file gathers everything printed after the first line, including the message
  // that ends the timed-out `go`.
  EXPECT_TRUE(Has(rest, "halted after --timeout")) << rest;
}

TEST(CliNative, ErrorsGoToStandardErrorAndHelpShowsOneCommand) {
  const Outcome bogus = RunCli({"-x", "bogus", TARX_BLINK_HEX});
  // An unknown command gives status 1 with nothing on standard output.
  EXPECT_EQ(bogus.status, 1);
  EXPECT_TRUE(bogus.out.empty()) << bogus.out;
  EXPECT_TRUE(Has(bogus.err, "Unknown command: bogus")) << bogus.err;
  const Outcome help = RunCli({"-x", "help break; help info", TARX_BLINK_HEX});
  EXPECT_EQ(help.status, 0) << help.err;
  // The help text starts with break's usage. The absence of `delete` shows that only the named
  // commands are described, not the whole list.
  EXPECT_EQ(help.out.rfind("break [LOC]", 0), 0u) << help.out;
  for (const char* command : {"info modules", "info procs", "info symbols", "info lines"})
    EXPECT_TRUE(Has(help.out, command)) << help.out;
  EXPECT_FALSE(Has(help.out, "delete")) << help.out;
  const Outcome unknown = RunCli({"-x", "help nothing", TARX_BLINK_HEX});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_TRUE(Has(unknown.err, "No command nothing")) << unknown.err;
  // --version needs no program file.
  const Outcome version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("tarx-cli ", 0), 0u) << version.out;
  const Outcome usage = RunCli({"--help"});
  EXPECT_EQ(usage.status, 0);
  EXPECT_TRUE(Has(usage.out, "--version")) << usage.out;
}

// tarx-cli on a pseudo terminal, as a user types at it: each line is sent once the prompt for
// it shows. Returns everything the terminal showed.
std::string TypeAtTerminal(const std::string& cli, const std::vector<std::string>& lines) {
  // forkpty makes a pseudo terminal the child's controlling terminal and standard streams, so the
  // CLI sees a terminal and shows its interactive prompt; `master` is the test's end of it.
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    // TERM=dumb is set in the child only, before exec, so the terminal type carries no
    // cursor-control capabilities.
    setenv("TERM", "dumb", 1);
    execl(cli.c_str(), cli.c_str(), TARX_BLINK_HEX, static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves at once, without running the exit handlers
    // copied from the test process.
    _exit(127);
  }
  std::string shown;
  size_t prompts_seen = 0;
  // Waits up to timeout_ms for output and appends one read of it. Returns false on timeout, or
  // when read fails or returns 0, as it does once the child's side is gone.
  auto read_some = [&](int timeout_ms) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    shown.append(buffer, size_t(n));
    return true;
  };
  for (const std::string& line : lines) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    size_t prompts = 0;
    // Counts every "(tarx) " prompt shown so far; `at += 7` skips past the prompt just found.
    for (size_t at = 0; (at = shown.find("(tarx) ", at)) != std::string::npos; at += 7) ++prompts;
    // Reads until a prompt newer than those already answered appears, so each line is typed only
    // after the CLI asks for it. After 10 seconds the line is sent anyway.
    while (prompts <= prompts_seen && std::chrono::steady_clock::now() < deadline) {
      read_some(100);
      prompts = 0;
      for (size_t at = 0; (at = shown.find("(tarx) ", at)) != std::string::npos; at += 7) ++prompts;
    }
    prompts_seen = prompts;
    EXPECT_EQ(write(master, line.data(), line.size()), ssize_t(line.size()));
  }
  // Drains output until 3 seconds pass with nothing new, which also covers the CLI printing and
  // exiting after `quit`.
  while (read_some(3000)) {
  }
  // Closing the master hangs up the terminal, so a child still waiting for input ends and waitpid
  // does not block.
  close(master);
  int raw = 0;
  waitpid(pid, &raw, 0);
  return shown;
}

// Counts occurrences that do not overlap, because the search resumes after each match.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
  return n;
}

// Line editing (a typo mended with Backspace), Enter repeating `step`, and the history kept for
// the next session (Up twice brings back `regs` from before `quit`).
TEST(CliNative, InteractivePromptEditsRepeatsAndRemembers) {
  // A copy of the program in a folder of its own, so that its history file lands there.
  char pattern[] = "/tmp/tarx-prompt-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string cli = dir + "/tarx-cli";
  // The history file is named after the program and kept beside it, so a private copy keeps this
  // test's history out of the build folder.
  std::filesystem::copy_file(TARX_CLI_PATH, cli);
  // The terminal sends \r for Enter. A bare \r repeats the last `step`, and \x7f is Backspace, so
  // "regx", Backspace, "s" gives "regs".
  const std::string first = TypeAtTerminal(cli, {"step\r", "\r", "regx\x7fs\r", "quit\r"});
  // The pseudo terminal turns each newline the CLI writes into \r\n, so the expected text ends
  // with \r\n.
  EXPECT_TRUE(Has(first, "PC=0000\r\n")) << first;
  EXPECT_TRUE(Has(first, "PC=0003\r\n")) << "Enter did not repeat step:\n" << first;
  // DPTR= appears only in `regs` output. Exactly one shows the edited line ran once, as `regs`.
  EXPECT_EQ(Count(first, "DPTR="), 1u) << first;
  EXPECT_FALSE(Has(first, "Unknown command")) << first;
  std::ifstream history(dir + "/tarx-cli_history");
  const std::string kept((std::istreambuf_iterator<char>(history)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(Has(kept, "step\n") && Has(kept, "regs\n")) << kept;

  // ESC [ A is the Up arrow. The saved history ends with regs and quit, so the second Up reaches
  // regs, which prints DPTR= once.
  const std::string second = TypeAtTerminal(cli, {"\x1b[A\x1b[A\r", "quit\r"});
  EXPECT_EQ(Count(second, "DPTR="), 1u) << second;
  std::filesystem::remove_all(dir);
}

}  // namespace
