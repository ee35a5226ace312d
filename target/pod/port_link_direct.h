// The printer port by the processor's own port instructions (ioperm, inb, outb): root on x86
// only. Only the three printer-port bases are opened; other ports are left alone.
#pragma once

#include "target/pod/port_link.h"

namespace tarx {

// The bases the pod may hang on, in the order detection tries them.
inline constexpr int kPrinterPortBases[] = {0x378, 0x278, 0x3BC};

class DirectPortLink : public PortLink {
 public:
  using PortLink::PortLink;
  ~DirectPortLink() override { Close(); }
  std::string Name() const override { return "direct"; }
  int WriteSettleDelay() const override { return 1; }
  // Whether this process may use the port instructions on every printer-port base.
  static bool Permitted();

 protected:
  bool DoOpen() override;
  void DoClose() override;
  bool DoWrite(int port, uint8_t value) override;
  bool DoRead(int port, uint8_t& value) override;

 private:
  static bool IsPrinterPort(int port);
};

}  // namespace tarx
