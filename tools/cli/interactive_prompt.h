// The terminal debugger's prompt on a terminal: line editing and history through GNU Readline,
// the history kept between sessions in the program directory (the user's data folder for an
// installed program), and Enter on an empty line repeating `step` or `next`.
#pragma once

#include <string>

namespace tarx::cli {

class InteractivePrompt {
 public:
  // `history_file` empty: no history is read or kept.
  explicit InteractivePrompt(std::string history_file);
  ~InteractivePrompt();
  InteractivePrompt(const InteractivePrompt&) = delete;
  InteractivePrompt& operator=(const InteractivePrompt&) = delete;

  // The next command line: an empty line after `step` or `next` gives that command again.
  // False at the end of input (Ctrl+D).
  bool Next(std::string& line);

 private:
  std::string history_file_;
  std::string last_;
};

// True for the commands an empty line repeats: step and next, with or without arguments.
bool RepeatsOnEnter(const std::string& line);

}  // namespace tarx::cli
