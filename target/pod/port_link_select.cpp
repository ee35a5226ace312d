/*
 * Translates port-choice text to and from the enum and builds the matching back end. The automatic
 * choice prefers the kernel parallel-port device when one sits on a printer-port base. Otherwise
 * it uses direct port instructions when this process may, and otherwise the null link. Every
 * result is opened before it is returned.
 */
#include "target/pod/port_link_select.h"

#include "target/pod/port_link_direct.h"
#include "target/pod/port_link_ppdev.h"
#include "target/pod/port_link_soft.h"

namespace tarx {

bool ParsePortChoice(const std::string& text, PortChoice& choice) {
  if (text == "auto") choice = PortChoice::kAuto;
  else if (text == "ppdev") choice = PortChoice::kPpdev;
  else if (text == "direct") choice = PortChoice::kDirect;
  else if (text == "soft") choice = PortChoice::kSoft;
  else return false;
  return true;
}

const char* PortChoiceName(PortChoice choice) {
  switch (choice) {
    case PortChoice::kAuto: return "auto";
    case PortChoice::kPpdev: return "ppdev";
    case PortChoice::kDirect: return "direct";
    case PortChoice::kSoft: return "soft";
  }
  // Reached only for a value outside the four enumerators.
  return "auto";
}

namespace {

bool MapsPrinterBase(const std::vector<ParportDevice>& devices) {
  for (const ParportDevice& d : devices)
    for (int base : kPrinterPortBases)
      if (d.base == base) return true;
  return false;
}

}  // namespace

std::unique_ptr<PortLink> OpenPortLink(PortChoice choice, Reporter* reporter, SoftPod* soft_pod) {
  std::unique_ptr<PortLink> link;
  switch (choice) {
    case PortChoice::kSoft:
      // Without a software pod, kSoft leaves link empty and falls through to the null link.
      if (soft_pod) link = std::make_unique<SoftPortLink>(*soft_pod, reporter);
      break;
    case PortChoice::kPpdev:
      link = std::make_unique<PpdevPortLink>(reporter);
      break;
    case PortChoice::kDirect:
      link = std::make_unique<DirectPortLink>(reporter);
      break;
    case PortChoice::kAuto: {
      // The device list is read once and handed to the ppdev link, so the check and the open see
      // the same devices.
      auto devices = ListParportDevices();
      if (MapsPrinterBase(devices))
        link = std::make_unique<PpdevPortLink>(reporter, std::move(devices));
      else if (DirectPortLink::Permitted())
        link = std::make_unique<DirectPortLink>(reporter);
      break;
    }
  }
  if (!link) link = std::make_unique<NullPortLink>(reporter);
  // The result is ignored: a back end that does not open is still returned, marked failed.
  link->Open();
  return link;
}

}  // namespace tarx
