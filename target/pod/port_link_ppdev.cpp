/*
 * Finds kernel parallel ports by reading the first token of each parportN directory's base-addr
 * file. At open it claims every listed device exclusively; devices that cannot be opened or
 * claimed are skipped, and the open succeeds if at least one was claimed. Each access goes to the
 * claimed device whose three registers cover the port, as a data, status or control ioctl.
 */
#include "target/pod/port_link_ppdev.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tarx {

std::vector<ParportDevice> ListParportDevices(const std::string& proc_root,
                                              const std::string& dev_root) {
  std::vector<ParportDevice> devices;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(proc_root, ec)) {
    const std::string name = entry.path().filename().string();
    // rfind at position 0 is a prefix test: only names starting with parport count.
    if (name.rfind("parport", 0) != 0) continue;
    std::ifstream in(entry.path() / "base-addr");
    std::string first;
    if (!(in >> first)) continue;
    char* end = nullptr;
    // Base 0 lets strtol accept both hex such as 0x378 and decimal 888. An unparsable, zero,
    // negative or over-16-bit value drops the entry.
    const long base = std::strtol(first.c_str(), &end, 0);
    if (end == first.c_str() || base <= 0 || base > 0xFFFF) continue;
    devices.push_back({dev_root + "/" + name, int(base)});
  }
  return devices;
}

bool PpdevPortLink::DoOpen() {
  for (const ParportDevice& device : devices_) {
    const int fd = ::open(device.path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    int forward = 0;
    // A device refused either the exclusive flag or the claim is closed and skipped, not fatal.
    if (::ioctl(fd, PPEXCL) != 0 || ::ioctl(fd, PPCLAIM) != 0) {
      ::close(fd);
      continue;
    }
    ::ioctl(fd, PPDATADIR, &forward);
    claimed_.push_back({device.base, fd});
  }
  return !claimed_.empty();
}

void PpdevPortLink::DoClose() {
  for (const Claimed& c : claimed_) {
    ::ioctl(c.fd, PPRELEASE);
    ::close(c.fd);
  }
  claimed_.clear();
}

const PpdevPortLink::Claimed* PpdevPortLink::Find(int port, int& offset) const {
  for (const Claimed& c : claimed_) {
    if (port >= c.base && port <= c.base + 2) {
      offset = port - c.base;
      return &c;
    }
  }
  return nullptr;
}

bool PpdevPortLink::DoWrite(int port, uint8_t value) {
  int offset = 0;
  const Claimed* c = Find(port, offset);
  // Writes to unmapped bases succeed as no-ops, so probing a base with no device does not fail the
  // link.
  if (!c || offset == 1) return true;  // nothing there, or the read-only status register
  unsigned char byte = value;
  return ::ioctl(c->fd, offset == 0 ? PPWDATA : PPWCONTROL, &byte) == 0;
}

bool PpdevPortLink::DoRead(int port, uint8_t& value) {
  int offset = 0;
  const Claimed* c = Find(port, offset);
  if (!c) {
    value = 0;
    return true;
  }
  unsigned char byte = 0;
  // The offset picks the ioctl: 0 data, 1 status, 2 control. A failing ioctl returns false, which
  // fails the whole link.
  const unsigned long request = offset == 0 ? PPRDATA : offset == 1 ? PPRSTATUS : PPRCONTROL;
  if (::ioctl(c->fd, request, &byte) != 0) return false;
  value = byte;
  return true;
}

}  // namespace tarx
