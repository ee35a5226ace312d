// The Debug Adapter Protocol's framing: each message is a header block ("Content-Length: N",
// other header lines ignored, an empty line) and N bytes of JSON. Reads and writes go to plain
// file descriptors (standard input/output or a TCP connection).
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

namespace tarx::dap {

// One thing read from the client: a message body, a framing error to answer, or the end.
struct Frame {
  enum class Kind { kMessage, kError, kClosed };
  Kind kind = Kind::kClosed;
  std::string body;   // kMessage: the JSON text
  std::string error;  // kError: what was wrong with the frame
};

class FrameReader {
 public:
  // A body larger than this is refused (and skipped) without being held in memory.
  static constexpr size_t kMaxBody = 16 * 1024 * 1024;
  // A body that stops arriving for this long is given up (its bytes so far are dropped), so a
  // wrong Content-Length cannot hang the server.
  static constexpr int kBodyTimeoutMs = 2000;

  explicit FrameReader(int fd) : fd_(fd) {}
  // Blocks until a whole frame, a framing error or the end of input.
  Frame Next();

 private:
  // Reads more bytes into the buffer; false at the end of input or on error. With a timeout,
  // also false when nothing came in time (timed_out set).
  bool Fill(int timeout_ms, bool* timed_out);
  bool ReadLine(std::string& line);

  int fd_;
  std::string buffer_;
  size_t pos_ = 0;
  bool closed_ = false;
};

class FrameWriter {
 public:
  explicit FrameWriter(int fd) : fd_(fd) {}
  // Writes one framed message; false when the client has gone.
  bool Write(const std::string& body);

 private:
  int fd_;
  std::mutex mutex_;
};

}  // namespace tarx::dap
