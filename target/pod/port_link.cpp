/*
 * Keeps the open and fail bookkeeping shared by every port back end. Once a back-end access fails,
 * the link reports it, closes, and turns every later access into a no-op.
 */
#include "target/pod/port_link.h"

#include <chrono>

namespace tarx {

void WaitMicroseconds(int microseconds) {
  if (microseconds <= 0) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  while (std::chrono::steady_clock::now() < end) {
  }
}

bool PortLink::Open() {
  // Only an open link skips DoOpen; a closed or failed link tries the back end again.
  if (open_) return !failed_;
  failed_ = !DoOpen();
  open_ = !failed_;
  return open_;
}

void PortLink::Close() {
  if (open_) DoClose();
  open_ = false;
}

void PortLink::Fail() {
  if (reporter_) reporter_->Message(kCannotAccessPrinterPort);
  Close();
  failed_ = true;
}

void PortLink::PortWrite(int port, uint8_t value) {
  if (failed_ || !open_) return;
  if (!DoWrite(port, value)) Fail();
}

uint8_t PortLink::PortRead(int port) {
  if (failed_ || !open_) return 0;
  uint8_t value = 0;
  if (!DoRead(port, value)) {
    Fail();
    return 0;
  }
  return value;
}

void PortLink::LinkDelay(int microseconds) { WaitMicroseconds(microseconds); }

}  // namespace tarx
