// The printer port through the Linux parallel-port device (/dev/parportN): each device whose
// base-addr under /proc/sys/dev/parport/ is a printer-port base is claimed exclusively at open;
// data, status and control go through its ioctls. Accesses to a base no device maps are
// ignored (reads 0), as for a port with nothing on it.
#pragma once

#include <string>
#include <vector>

#include "target/pod/port_link.h"

namespace tarx {

struct ParportDevice {
  std::string path;  // /dev/parportN
  int base = -1;     // I/O base of its data register
};

// The parallel ports the kernel knows, with their bases. `proc_root` is normally
// /proc/sys/dev/parport and `dev_root` /dev (tests point them elsewhere).
std::vector<ParportDevice> ListParportDevices(const std::string& proc_root = "/proc/sys/dev/parport",
                                              const std::string& dev_root = "/dev");

class PpdevPortLink : public PortLink {
 public:
  explicit PpdevPortLink(Reporter* reporter = nullptr,
                         std::vector<ParportDevice> devices = ListParportDevices())
      : PortLink(reporter), devices_(std::move(devices)) {}
  ~PpdevPortLink() override { Close(); }
  std::string Name() const override { return "ppdev"; }

 protected:
  bool DoOpen() override;
  void DoClose() override;
  bool DoWrite(int port, uint8_t value) override;
  bool DoRead(int port, uint8_t& value) override;

 private:
  struct Claimed {
    int base;
    int fd;
  };
  const Claimed* Find(int port, int& offset) const;

  std::vector<ParportDevice> devices_;
  std::vector<Claimed> claimed_;
};

}  // namespace tarx
