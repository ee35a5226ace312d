// The terminal's serial port ends: --serial-out writes every transmitted byte to a file (or to
// standard output for "-"), --serial-in supplies the bytes to receive from a regular file of at
// most 1 MiB (more than any console session types), read whole when the option is given.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "target/core/serial_link.h"

namespace tarx::cli {

inline constexpr size_t kMaxSerialInputSize = size_t(1) << 20;

class SerialFiles : public SerialLink {
 public:
  SerialFiles() = default;
  ~SerialFiles() override;
  SerialFiles(const SerialFiles&) = delete;
  SerialFiles& operator=(const SerialFiles&) = delete;

  // Each returns false with a message in `error` when the file cannot be opened or read.
  bool OpenOutput(const std::string& path, std::string& error);
  bool ReadInput(const std::string& path, std::string& error);

  void Transmit(uint8_t byte) override;
  bool Receive(uint8_t& byte) override;
  // Pushes what was transmitted so far out to the file or terminal.
  void Flush();

 private:
  FILE* out_ = nullptr;
  bool out_is_stdout_ = false;
  std::vector<uint8_t> input_;
  size_t next_ = 0;
};

}  // namespace tarx::cli
