#include "tools/cli/serial_files.h"

#include <cerrno>
#include <cstring>

namespace tarx::cli {

SerialFiles::~SerialFiles() {
  if (out_ && !out_is_stdout_) std::fclose(out_);
  else Flush();
}

bool SerialFiles::OpenOutput(const std::string& path, std::string& error) {
  if (path == "-") {
    out_ = stdout;
    out_is_stdout_ = true;
    return true;
  }
  out_ = std::fopen(path.c_str(), "wb");
  if (!out_) {
    error = "cannot write serial output '" + path + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

bool SerialFiles::ReadInput(const std::string& path, std::string& error) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    error = "cannot read serial input '" + path + "': " + std::strerror(errno);
    return false;
  }
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) input_.insert(input_.end(), buffer, buffer + n);
  const bool failed = std::ferror(in);
  std::fclose(in);
  if (failed) {
    error = "cannot read serial input '" + path + "'";
    return false;
  }
  return true;
}

void SerialFiles::Transmit(uint8_t byte) {
  if (out_) std::fputc(byte, out_);
}

bool SerialFiles::Receive(uint8_t& byte) {
  if (next_ >= input_.size()) return false;
  byte = input_[next_++];
  return true;
}

void SerialFiles::Flush() {
  if (out_) std::fflush(out_);
}

}  // namespace tarx::cli
