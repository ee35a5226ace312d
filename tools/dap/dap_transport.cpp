/*
 * Reads and writes the protocol's framed messages on a file descriptor. FrameReader keeps one
 * buffer with a read position: Fill appends bytes from the descriptor, ReadLine takes header lines
 * out of the buffer, and Next parses a header block and then takes or skips the body, turning
 * malformed framing into kError frames so the reader keeps going. FrameWriter puts the
 * Content-Length header in front of each body and writes the whole frame under its mutex.
 */
#include "tools/dap/dap_transport.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tarx::dap {

namespace {

constexpr size_t kMaxHeaderLine = 4096;

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool FrameReader::Fill(int timeout_ms, bool* timed_out) {
  if (timed_out) *timed_out = false;
  if (closed_) return false;
  // Compacts before reading: a fully consumed buffer is emptied, and once more than 64 KiB has
  // been consumed that prefix is erased, so the buffer does not keep growing over a long session.
  if (pos_ > 0 && pos_ == buffer_.size()) {
    buffer_.clear();
    pos_ = 0;
  } else if (pos_ > 65536) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  // A negative timeout goes straight to a blocking read(); otherwise poll waits first, retrying on
  // EINTR, so a body that stalls can be given up.
  if (timeout_ms >= 0) {
    pollfd pfd{fd_, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&pfd, 1, timeout_ms);
    } while (ready < 0 && errno == EINTR);
    // Only a zero result counts as a timeout; any other result goes on to read().
    if (ready == 0) {
      if (timed_out) *timed_out = true;
      return false;
    }
  }
  char chunk[65536];
  ssize_t n;
  do {
    n = ::read(fd_, chunk, sizeof chunk);
  } while (n < 0 && errno == EINTR);
  // End of input (0) and read errors both set closed_, so every later Fill returns false at once.
  if (n <= 0) {
    closed_ = true;
    return false;
  }
  buffer_.append(chunk, size_t(n));
  return true;
}

// Returns the line without its '\n' or a trailing '\r', and moves pos_ past it.
bool FrameReader::ReadLine(std::string& line) {
  for (;;) {
    const size_t end = buffer_.find('\n', pos_);
    if (end != std::string::npos) {
      line.assign(buffer_, pos_, end - pos_);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pos_ = end + 1;
      return true;
    }
    // More than 4096 bytes with no newline: the first 4096 are returned as one line and the rest
    // of the buffer is dropped; Next then treats it as junk or a bad header.
    if (buffer_.size() - pos_ > kMaxHeaderLine) {
      // Not a header: drop what is there and look again.
      line.assign(buffer_, pos_, kMaxHeaderLine);
      pos_ = buffer_.size();
      return true;
    }
    // Blocks without a timeout; false only once input has ended.
    if (!Fill(-1, nullptr)) return false;
  }
}

// Each call returns exactly one frame: a message, a framing error, or kClosed, which is the Frame
// default.
Frame FrameReader::Next() {
  Frame frame;
  for (;;) {
    // Header block: lines up to an empty one. Anything before a Content-Length line that is
    // not a header (left-overs of a broken frame) is skipped.
    long length = -1;
    bool bad_length = false;
    bool saw_header = false;
    std::string line;
    for (;;) {
      // The frame here is still the default kClosed.
      if (!ReadLine(line)) return frame;  // kClosed
      // Blank lines before any header are skipped; the first blank line after a header ends the
      // block.
      if (line.empty()) {
        if (saw_header) break;
        continue;
      }
      if (!saw_header) {
        // Left-overs of a frame whose length was too short run into the next header.
        const size_t at = Lower(line).find("content-length:");
        if (at != std::string::npos && at > 0) line.erase(0, at);
      }
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;  // junk between frames
      const std::string name = Lower(line.substr(0, colon));
      if (name == "content-length") {
        saw_header = true;
        const std::string value = line.substr(colon + 1);
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(value.c_str(), &end, 10);
        while (end && (*end == ' ' || *end == '\t')) ++end;
        // strtol skips leading whitespace and trailing spaces or tabs are allowed; no digits,
        // other trailing text ("12x"), overflow (errno set) or a negative value all make the
        // length bad.
        if (errno != 0 || end == value.c_str() || (end && *end != '\0') || n < 0) {
          bad_length = true;
        } else {
          length = n;
        }
      } else if (saw_header || name == "content-type") {
        saw_header = true;  // other headers are allowed and ignored
      }
    }
    // The whole header block has already been consumed, so the next call starts at the next frame.
    if (bad_length || length < 0) {
      frame.kind = Frame::Kind::kError;
      frame.error = "bad or missing Content-Length header";
      return frame;
    }
    // An oversized body is skipped by moving pos_ past bytes as they arrive; a timeout or close
    // simply stops the skipping, and the error frame is returned either way.
    if (size_t(length) > kMaxBody) {
      // Skip the body without keeping it.
      size_t left = size_t(length);
      while (left > 0) {
        const size_t have = buffer_.size() - pos_;
        const size_t take = have < left ? have : left;
        pos_ += take;
        left -= take;
        if (left == 0) break;
        bool timed_out = false;
        if (!Fill(kBodyTimeoutMs, &timed_out)) break;
      }
      frame.kind = Frame::Kind::kError;
      frame.error = "message too large (" + std::to_string(length) + " bytes)";
      return frame;
    }
    while (buffer_.size() - pos_ < size_t(length)) {
      bool timed_out = false;
      if (!Fill(kBodyTimeoutMs, &timed_out)) {
        // Frame{} is kClosed.
        if (!timed_out) return Frame{};  // closed in the middle of a body
        // The partial body is dropped, so the next call starts reading after it.
        pos_ = buffer_.size();
        frame.kind = Frame::Kind::kError;
        frame.error = "incomplete message: Content-Length " + std::to_string(length) +
                      " but the body stopped arriving";
        return frame;
      }
    }
    frame.kind = Frame::Kind::kMessage;
    frame.body.assign(buffer_, pos_, size_t(length));
    pos_ += size_t(length);
    return frame;
  }
}

// The lock covers the whole write loop, so frames sent from different threads are never
// interleaved. Partial writes resume from done; an error or a zero-byte write returns false with
// the frame cut short.
bool FrameWriter::Write(const std::string& body) {
  const std::string text = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  std::lock_guard<std::mutex> lock(mutex_);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace tarx::dap
