/*
 * Wraps a stream buffer so control bytes reach it as \xHH text: C0 controls except LF and tab,
 * DEL, a lone CR, and a UTF-8 C1 pair such as C2 85. Put holds back one CR or C2 byte in held_
 * until the next byte decides its fate; a CR before LF is dropped, and Flush writes out any byte
 * still held.
 */
#include "tools/cli/escaping_output.h"

#include <cstdio>
#include <sstream>

namespace tarx::cli {

namespace {

void PutEscaped(std::streambuf* target, unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  target->sputn(text, 4);
}

}  // namespace

EscapingBuffer::~EscapingBuffer() { Flush(); }

void EscapingBuffer::Flush() {
  if (held_ == '\r') PutEscaped(target_, '\r');
  else if (held_ >= 0) target_->sputc(char(held_));
  held_ = -1;
}

void EscapingBuffer::Put(unsigned char c) {
  if (held_ == '\r') {
    held_ = -1;
    if (c != '\n') PutEscaped(target_, '\r');
  } else if (held_ == 0xC2) {
    held_ = -1;
    if (c >= 0x80 && c <= 0x9F) {  // a C1 control in UTF-8
      PutEscaped(target_, 0xC2);
      PutEscaped(target_, c);
      return;
    }
    target_->sputc(char(0xC2));
  }
  if (c == '\r' || c == 0xC2) {
    held_ = c;
  } else if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
    PutEscaped(target_, c);
  } else {
    target_->sputc(char(c));
  }
}

EscapingBuffer::int_type EscapingBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  Put(static_cast<unsigned char>(traits_type::to_char_type(c)));
  return c;
}

std::streamsize EscapingBuffer::xsputn(const char* text, std::streamsize count) {
  for (std::streamsize i = 0; i < count; ++i) Put(static_cast<unsigned char>(text[i]));
  return count;
}

int EscapingBuffer::sync() {
  if (held_ == 0xC2) Flush();  // a CR waits: the line feed may still follow
  return target_->pubsync();
}

std::string EscapeControls(std::string_view text) {
  std::ostringstream out;
  {
    // The inner block ends the buffer's life before str() is read, so its destructor flushes a
    // held byte into the result.
    EscapingBuffer buffer(out.rdbuf());
    buffer.sputn(text.data(), std::streamsize(text.size()));
  }
  return out.str();
}

}  // namespace tarx::cli
