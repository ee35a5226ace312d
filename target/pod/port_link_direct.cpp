/*
 * Reaches the printer port through ioperm, inb and outb on x86 builds. On other builds opening and
 * the permission probe fail, so the link ends up failed.
 */
#include "target/pod/port_link_direct.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define TARX_HAVE_PORT_IO 1
#else
#define TARX_HAVE_PORT_IO 0
#endif

namespace tarx {

bool DirectPortLink::IsPrinterPort(int port) {
  for (int base : kPrinterPortBases)
    if (port >= base && port <= base + 2) return true;
  return false;
}

bool DirectPortLink::Permitted() {
#if TARX_HAVE_PORT_IO
  for (int base : kPrinterPortBases) {
    // Each base covers its three registers, and a refusal on any base means no permission. The
    // grants are dropped again because this is only a probe.
    if (::ioperm(base, 3, 1) != 0) return false;
  }
  for (int base : kPrinterPortBases) ::ioperm(base, 3, 0);
  return true;
#else
  return false;
#endif
}

bool DirectPortLink::DoOpen() {
#if TARX_HAVE_PORT_IO
  for (int base : kPrinterPortBases) {
    if (::ioperm(base, 3, 1) != 0) {
      // Drops whatever bases were already granted, so a partial open keeps no permission.
      DoClose();
      return false;
    }
  }
  return true;
#else
  return false;
#endif
}

void DirectPortLink::DoClose() {
#if TARX_HAVE_PORT_IO
  for (int base : kPrinterPortBases) ::ioperm(base, 3, 0);
#endif
}

bool DirectPortLink::DoWrite(int port, uint8_t value) {
#if TARX_HAVE_PORT_IO
  // Ports outside the three printer-port ranges are ignored on write and read as 0. They still
  // count as successful accesses, so the link does not fail on them.
  if (IsPrinterPort(port)) ::outb(value, port);
#else
  (void)port;
  (void)value;
#endif
  return true;
}

bool DirectPortLink::DoRead(int port, uint8_t& value) {
#if TARX_HAVE_PORT_IO
  value = IsPrinterPort(port) ? ::inb(port) : 0;
#else
  (void)port;
  value = 0;
#endif
  return true;
}

}  // namespace tarx
