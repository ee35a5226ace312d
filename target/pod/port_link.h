// Byte access to the printer port's three registers (data at the base, status at base + 1,
// control at base + 2), behind one interface for every back end: the Linux parallel-port device,
// direct port instructions, the software pod, and "none" when nothing can reach a port.
#pragma once

#include <cstdint>
#include <string>

#include "target/core/reporter.h"

namespace tarx {

inline constexpr const char* kCannotAccessPrinterPort = "Cannot access printer port";

class PortLink {
 public:
  explicit PortLink(Reporter* reporter = nullptr) : reporter_(reporter) {}
  virtual ~PortLink() = default;
  PortLink(const PortLink&) = delete;
  PortLink& operator=(const PortLink&) = delete;

  // Opens the back end. When it cannot be opened the link is marked failed without a message,
  // so that every transaction reads 0 and detection finds no pod.
  bool Open();
  void Close();

  // While the link is failed every write is skipped and every read yields 0. A back-end access
  // that fails says "Cannot access printer port" once and fails the link for good.
  void PortWrite(int port, uint8_t value);
  uint8_t PortRead(int port);

  // Waits about n microseconds on the monotonic clock.
  virtual void LinkDelay(int microseconds);
  // The pause after a register write's strobe: 2 on driver-like back ends, 1 on direct access.
  virtual int WriteSettleDelay() const { return 2; }

  bool LinkFailed() const { return failed_; }
  virtual std::string Name() const = 0;
  void set_reporter(Reporter* reporter) { reporter_ = reporter; }

 protected:
  virtual bool DoOpen() = 0;
  virtual void DoClose() = 0;
  // false when the access failed.
  virtual bool DoWrite(int port, uint8_t value) = 0;
  virtual bool DoRead(int port, uint8_t& value) = 0;

 private:
  void Fail();

  Reporter* reporter_;
  bool failed_ = false;
  bool open_ = false;
};

// No way to reach a port: opening fails silently.
class NullPortLink : public PortLink {
 public:
  using PortLink::PortLink;
  std::string Name() const override { return "none"; }

 protected:
  bool DoOpen() override { return false; }
  void DoClose() override {}
  bool DoWrite(int, uint8_t) override { return false; }
  bool DoRead(int, uint8_t&) override { return false; }
};

// Busy-waits n microseconds on the monotonic clock.
void WaitMicroseconds(int microseconds);

}  // namespace tarx
