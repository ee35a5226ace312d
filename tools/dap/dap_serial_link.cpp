/*
 * Buffers bytes both ways between the simulated serial port and the adapter's session under one
 * mutex, and turns debug console text with escapes into raw bytes. Transmit appends the program's
 * output and TakeTransmitted hands all of it over at once. Queue appends client input and Receive
 * pops it one byte at a time. Each change made under the lock republishes the buffer's size in an
 * atomic count, so callers can check for waiting bytes without locking.
 */
#include "tools/dap/dap_serial_link.h"

namespace tarx::dap {

void DapSerialLink::Transmit(uint8_t byte) {
  std::lock_guard<std::mutex> lock(mutex_);
  transmitted_.push_back(char(byte));
  transmitted_waiting_.store(transmitted_.size(), std::memory_order_relaxed);
}

bool DapSerialLink::Receive(uint8_t& byte) {
  // This check needs no lock and is repeated under the lock below, since the count may be stale by
  // then.
  if (input_waiting_.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (input_.empty()) return false;
  byte = input_.front();
  input_.pop_front();
  input_waiting_.store(input_.size(), std::memory_order_release);
  return true;
}

void DapSerialLink::Queue(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  input_.insert(input_.end(), bytes.begin(), bytes.end());
  input_waiting_.store(input_.size(), std::memory_order_release);
}

std::string DapSerialLink::TakeTransmitted() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string taken;
  taken.swap(transmitted_);
  transmitted_waiting_.store(0, std::memory_order_relaxed);
  return taken;
}

// Example: the text a\x41\n gives the bytes 'a', 'A' and a newline. Because bytes is cleared
// first, a failure leaves in it only what was decoded before the bad escape.
bool DecodeSerialText(const std::string& text, std::string& bytes, std::string& error) {
  bytes.clear();
  auto hex_digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes.push_back(text[i]);
      continue;
    }
    if (++i == text.size()) {
      error = "a '\\' ends the text (write \\\\ for a backslash)";
      return false;
    }
    switch (text[i]) {
      case 'r': bytes.push_back('\r'); break;
      case 'n': bytes.push_back('\n'); break;
      case 't': bytes.push_back('\t'); break;
      case '0': bytes.push_back('\0'); break;
      case '\\': bytes.push_back('\\'); break;
      case 'x': {
        // A digit is read only if it lies inside the text, so a trailing \x4 fails. For \x4F the
        // result is 4*16+15 = 79.
        const int high = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
          error = "\\x needs two hex digits";
          return false;
        }
        bytes.push_back(char(high * 16 + low));
        // This skips both digits. The loop's ++i then moves past the second one.
        i += 2;
        break;
      }
      default:
        error = std::string("unknown escape '\\") + text[i] + "' (use \\r \\n \\t \\0 \\\\ \\xHH)";
        return false;
    }
  }
  return true;
}

}  // namespace tarx::dap
