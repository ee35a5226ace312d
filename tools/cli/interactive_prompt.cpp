/*
 * Wraps GNU Readline for the prompt. The constructor turns history on, caps it at kHistoryLength
 * entries and loads the history file; the destructor writes it back. Next reads one line and turns
 * a blank line into the last command when RepeatsOnEnter accepts it. A non-blank line becomes
 * last_ and enters history unless it equals the newest entry.
 */
#include "tools/cli/interactive_prompt.h"

#include <readline/history.h>
#include <readline/readline.h>

#include <cstdlib>
#include <memory>

namespace tarx::cli {

namespace {

constexpr int kHistoryLength = 1000;

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // Example: "  step 3 " gives "step 3"; find_last_not_of cannot be npos here because a non-blank
  // character was found.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool RepeatsOnEnter(const std::string& line) {
  const std::string command = Trimmed(line);
  // The first word ends at a blank or ';': "step 5" repeats, while "next; regs" gives the word
  // "next" but is refused by the ';' test.
  const std::string word = command.substr(0, command.find_first_of(" \t;"));
  return (word == "step" || word == "next") && command.find(';') == std::string::npos;
}

InteractivePrompt::InteractivePrompt(std::string history_file)
    : history_file_(std::move(history_file)) {
  using_history();
  stifle_history(kHistoryLength);
  if (!history_file_.empty()) read_history(history_file_.c_str());
}

InteractivePrompt::~InteractivePrompt() {
  if (!history_file_.empty()) write_history(history_file_.c_str());
}

bool InteractivePrompt::Next(std::string& line) {
  // Readline returns a malloc'd buffer that must be released with std::free, or null at end of
  // input.
  std::unique_ptr<char, decltype(&std::free)> text(readline("(tarx) "), &std::free);
  if (!text) return false;
  line = text.get();
  // A blank line changes neither last_ nor history; when last_ does not repeat, an empty line is
  // still returned with true.
  if (Trimmed(line).empty()) {
    line = RepeatsOnEnter(last_) ? last_ : std::string();
    return true;
  }
  // A line typed again right after itself is kept once.
  const HIST_ENTRY* previous = history_length > 0 ? history_get(history_base + history_length - 1)
                                                  : nullptr;
  if (!previous || line != previous->line) add_history(line.c_str());
  last_ = line;
  return true;
}

}  // namespace tarx::cli
