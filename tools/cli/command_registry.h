// The terminal debugger's command table. Each command group registers its commands from its own
// file with a static CommandRegistrar; the dispatcher matches the longest run of leading words.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tarx::cli {

struct CliSession;

// Words after the command name. A handler returns false when the command failed (it has
// printed its message on the session's error stream); the session goes on either way.
using CommandHandler = std::function<bool(CliSession&, const std::vector<std::string>& args)>;

struct CliCommand {
  std::string name;   // one or more words, e.g. "info modules"
  std::string usage;  // e.g. "info modules            list the loaded modules"
  CommandHandler handler;
};

std::vector<CliCommand>& CommandTable();

struct CommandRegistrar {
  CommandRegistrar(std::string name, std::string usage, CommandHandler handler);
};

// Splits a command text "CMD; CMD" into commands and each command into words. Double quotes
// group words ("a b" is one word); a ';' inside quotes does not split.
std::vector<std::vector<std::string>> SplitCommands(const std::string& text);

// Runs one command (already split into words). Unknown commands print a message. Returns
// false when the command failed or was unknown.
bool RunCommand(CliSession& session, const std::vector<std::string>& words);

// Runs every command of a text; returns false when any failed.
bool RunCommandText(CliSession& session, const std::string& text);

// A decimal number in min..max (an optional '-' for a negative min); false for anything else:
// no digits, other characters, or a value outside the range (also one past 64 bits).
bool ParseDecimal(const std::string& text, long long min, long long max, long long& value);

// A number or argument out of its range: prints the message on the error stream, makes the
// session's exit status 2 and returns false.
bool BadArgument(CliSession& session, const std::string& message);

// Parses a hex address as the commands take it: "0x12AB", "12ABH", "12AB". -1 when not a number.
long ParseHexAddress(const std::string& text);

// True when the text has the form of a hex number ("0x", "H" or bare digits), of any length.
bool IsHexNumber(const std::string& text);

// A code or XDATA address argument, 0..FFFF. False with a message otherwise: a number past FFFF
// is an argument out of range (exit status 2), other text "not an address" (status 1).
bool ParseAddressArgument(CliSession& session, const std::string& text, long& address);

}  // namespace tarx::cli
