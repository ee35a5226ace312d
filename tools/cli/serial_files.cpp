/*
 * Serves the simulated serial port from files. OpenOutput picks standard output or a file opened
 * for binary writing, and ReadInput loads a whole file into input_. Transmit then writes each byte
 * to out_, while Receive hands out input_ bytes in order through next_. With no file opened,
 * transmitted bytes are dropped and Receive returns false.
 */
#include "tools/cli/serial_files.h"

#include <cerrno>
#include <cstring>

#include "image/input_file.h"

namespace tarx::cli {

SerialFiles::~SerialFiles() {
  // Standard output is flushed but never closed.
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
    // errno is read right after fopen fails, so strerror names that failure.
    error = "cannot write serial output '" + path + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

bool SerialFiles::ReadInput(const std::string& path, std::string& error) {
  std::string bytes;
  const InputFileStatus status = ReadInputFile(path, kMaxSerialInputSize, bytes);
  if (status != InputFileStatus::kOk) {
    std::string problem;
    CheckInputFile(path, kMaxSerialInputSize, problem);
    error = "serial input: " + (problem.empty() ? "cannot read '" + path + "'" : problem);
    return false;
  }
  input_.assign(bytes.begin(), bytes.end());
  return true;
}

void SerialFiles::Transmit(uint8_t byte) {
  if (out_) std::fputc(byte, out_);
}

bool SerialFiles::Receive(uint8_t& byte) {
  // Once the input is used up, every later call returns false.
  if (next_ >= input_.size()) return false;
  byte = input_[next_++];
  return true;
}

void SerialFiles::Flush() {
  if (out_) std::fflush(out_);
}

}  // namespace tarx::cli
