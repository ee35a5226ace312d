// Output of the terminal debugger with control characters made visible. Module and file names,
// listing lines and build messages come from files and may hold escape sequences that would
// retitle or clear the user's terminal: every byte below 0x20 other than tab and line feed, DEL,
// and the C1 controls (U+0080..U+009F in UTF-8) are written as \xNN instead. A carriage return
// right before a line feed (a CR LF source line) is dropped.
#pragma once

#include <streambuf>
#include <string>
#include <string_view>

namespace tarx::cli {

class EscapingBuffer : public std::streambuf {
 public:
  explicit EscapingBuffer(std::streambuf* target) : target_(target) {}
  ~EscapingBuffer() override;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void Put(unsigned char c);
  void Flush();  // a held byte goes out as it is
  std::streambuf* target_;
  int held_ = -1;  // CR or 0xC2 waiting for the next byte
};

// The same rule over a string.
std::string EscapeControls(std::string_view text);

}  // namespace tarx::cli
