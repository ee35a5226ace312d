// How the core tells the user something or asks a Yes/No question. The workbench shows message
// boxes; the terminal front end prints and answers from its options; tests record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarx {

class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void Message(std::string_view text) = 0;
  // true for Yes.
  virtual bool Question(std::string_view text) = 0;
};

// Records every message and answers questions with a fixed reply.
class RecordingReporter : public Reporter {
 public:
  explicit RecordingReporter(bool answer = true) : answer_(answer) {}
  void Message(std::string_view text) override { messages.emplace_back(text); }
  bool Question(std::string_view text) override {
    questions.emplace_back(text);
    return answer_;
  }
  void set_answer(bool answer) { answer_ = answer; }

  std::vector<std::string> messages;
  std::vector<std::string> questions;

 private:
  bool answer_;
};

}  // namespace tarx
