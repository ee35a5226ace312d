/*
 * Keeps one shared table of commands and runs command text against it. CommandRegistrar objects
 * defined at namespace scope add each command to the table during static initialisation.
 * SplitCommands turns text into commands and words, RunCommand picks the registered name that
 * matches the most leading words and passes the remaining words to its handler, and RunCommandText
 * does this for each command in turn. The parse helpers check decimal and hex arguments, and
 * BadArgument marks a value that is out of range in session.bad_argument. The help and quit
 * commands are registered in this file.
 */
#include "tools/cli/command_registry.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ostream>

#include "tools/cli/cli_session.h"

namespace tarx::cli {

// The table is a function-local static, so it is built on first use and registrars in any file can
// add to it during static initialisation, whatever order the files are initialised in.
std::vector<CliCommand>& CommandTable() {
  static std::vector<CliCommand> table;
  return table;
}

CommandRegistrar::CommandRegistrar(std::string name, std::string usage, CommandHandler handler) {
  CommandTable().push_back({std::move(name), std::move(usage), std::move(handler)});
}

// Quotes group characters into one word and may join a word already in progress, so ab"c d" gives
// the single word "abc d". For example, echo "a b";;x gives [["echo","a b"],["x"]], because a
// separator only opens a new command when the current one is not empty.
std::vector<std::vector<std::string>> SplitCommands(const std::string& text) {
  std::vector<std::vector<std::string>> commands(1);
  std::string word;
  bool in_word = false, quoted = false;
  auto end_word = [&] {
    if (in_word) commands.back().push_back(word);
    word.clear();
    in_word = false;
  };
  for (char c : text) {
    if (quoted) {
      if (c == '"') quoted = false;
      else word += c;
    } else if (c == '"') {
      // Setting in_word here means that "" still produces an empty word.
      quoted = in_word = true;
    } else if (c == ';' || c == '\n') {
      end_word();
      if (!commands.back().empty()) commands.emplace_back();
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      end_word();
    } else {
      word += c;
      in_word = true;
    }
  }
  end_word();
  // Drops the empty trailing command, so empty or blank text gives no commands.
  if (commands.back().empty()) commands.pop_back();
  return commands;
}

// Splits on single spaces and skips the empty pieces left by doubled spaces.
static std::vector<std::string> SplitName(const std::string& name) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < name.size()) {
    size_t end = name.find(' ', start);
    if (end == std::string::npos) end = name.size();
    if (end > start) words.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

bool RunCommand(CliSession& session, const std::vector<std::string>& words) {
  if (words.empty()) return true;
  const CliCommand* best = nullptr;
  size_t best_len = 0;
  for (const CliCommand& command : CommandTable()) {
    const auto name = SplitName(command.name);
    // Only a longer matching name replaces the current best, so the longest match wins; among
    // names of equal length the one registered first wins. With "info" and "info regs" registered,
    // the input "info regs x" picks "info regs" and passes the argument ["x"].
    if (name.size() > words.size() || name.size() <= best_len) continue;
    if (std::equal(name.begin(), name.end(), words.begin())) {
      best = &command;
      best_len = name.size();
    }
  }
  if (!best) {
    *session.err << "Unknown command: " << words[0] << " (try 'help')\n";
    return false;
  }
  std::vector<std::string> args(words.begin() + best_len, words.end());
  return best->handler(session, args);
}

bool RunCommandText(CliSession& session, const std::string& text) {
  bool ok = true;
  for (const auto& words : SplitCommands(text)) {
    // Later commands still run after a failure, but the whole text then reports false.
    if (!RunCommand(session, words)) ok = false;
    // A script or an editor driving the debugger through a pipe sees each answer at once.
    session.out->flush();
    session.err->flush();
    // A quit command ends the text here and skips the commands after it.
    if (session.quit_requested) break;
  }
  return ok;
}

// Parses base-10 digits with the optional leading whitespace and sign that strtoll takes. It
// rejects empty text, trailing characters, overflow and values outside [min, max], and leaves
// value unchanged whenever it returns false. For example, "-5" with min 0 fails.
bool ParseDecimal(const std::string& text, long long min, long long max, long long& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long number = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || !std::isdigit(static_cast<unsigned char>(text.back())))
    return false;
  if (number < min || number > max) return false;
  value = number;
  return true;
}

bool BadArgument(CliSession& session, const std::string& message) {
  *session.err << message << "\n";
  session.bad_argument = true;
  return false;
}

// Accepts either a 0x prefix or an h suffix and at most 8 digits, and returns -1 for anything
// else. For example "FFh" gives 255, while "0x" alone gives -1 because nothing is stripped and the
// 'x' is not a digit.
long ParseHexAddress(const std::string& text) {
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    digits = digits.substr(2);
  else if (digits.size() > 1 && (digits.back() == 'h' || digits.back() == 'H'))
    digits.pop_back();
  if (digits.empty() || digits.size() > 8) return -1;
  long value = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return -1;
    value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                      : std::toupper(c) - 'A' + 10);
  }
  return value;
}

// Uses the same prefix and suffix rules but sets no length limit, so the callers can tell a hex
// number that is too long apart from text that is not a number at all.
bool IsHexNumber(const std::string& text) {
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    digits = digits.substr(2);
  else if (digits.size() > 1 && (digits.back() == 'h' || digits.back() == 'H'))
    digits.pop_back();
  if (digits.empty()) return false;
  for (char c : digits)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// When the value is out of range but written as a valid hex number, such as "10000", this sets
// bad_argument. Text that is not a number only prints a message. Both cases return false.
bool ParseAddressArgument(CliSession& session, const std::string& text, long& address) {
  address = ParseHexAddress(text);
  if (address >= 0 && address <= 0xFFFF) return true;
  if (IsHexNumber(text)) return BadArgument(session, "address out of range (0..FFFF): " + text);
  *session.err << "not an address: " << text << "\n";
  return false;
}

// help: every command's usage; help CMD: the usage of the commands CMD names ("help info"
// shows all info commands).
static bool Help(CliSession& session, const std::vector<std::string>& args) {
  // Sorts a copy, so the shared table keeps its registration order, which decides ties in
  // RunCommand.
  auto table = CommandTable();
  std::sort(table.begin(), table.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  std::string wanted;
  // The arguments are joined with single spaces. A name matches when it is equal to that text or
  // begins with it followed by a space, so "help info" lists "info regs" but not a name such as
  // "infox".
  for (const std::string& word : args) wanted += (wanted.empty() ? "" : " ") + word;
  bool shown = false;
  for (const auto& command : table) {
    const bool match = wanted.empty() || command.name == wanted ||
                       command.name.rfind(wanted + " ", 0) == 0;
    if (!match) continue;
    *session.out << command.usage << "\n";
    shown = true;
  }
  if (!shown) {
    *session.err << "No command " << wanted << " (try 'help')\n";
    return false;
  }
  return true;
}

static CommandRegistrar help_command("help",
                                     "help [CMD]              list the commands, or CMD's usage",
                                     Help);

static CommandRegistrar quit_command("quit", "quit                    end the session",
                                     [](CliSession& session, const std::vector<std::string>&) {
                                       // RunCommandText checks this flag after each command and
                                       // stops the remaining commands.
                                       session.quit_requested = true;
                                       return true;
                                     });

}  // namespace tarx::cli
