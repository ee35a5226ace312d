// The workbench's Reporter: message boxes titled with the application title, Yes/No questions.
#pragma once

#include "target/core/reporter.h"

class QWidget;

namespace tarx {

inline constexpr const char* kApplicationTitle = "BREVIN-52";        // string 57344
inline constexpr const char* kMainWindowTitle = "BREVIN-52 for Win9x/ME/NT/2K/XP";  // string 128

class MessageBoxReporter : public Reporter {
 public:
  void Message(std::string_view text) override;
  bool Question(std::string_view text) override;
};

}  // namespace tarx
