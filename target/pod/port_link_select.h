// Choosing the port back end at start: automatic (the parallel-port device when one maps a
// printer-port base, else direct port access when permitted, else none), or one named choice.
#pragma once

#include <memory>
#include <string>

#include "target/pod/port_link.h"
#include "target/pod/soft_pod.h"

namespace tarx {

enum class PortChoice { kAuto, kPpdev, kDirect, kSoft };

// "auto", "ppdev", "direct", "soft"; false for anything else.
bool ParsePortChoice(const std::string& text, PortChoice& choice);
const char* PortChoiceName(PortChoice choice);

// Makes and opens the link. kSoft needs the software pod the link talks to. A back end that
// cannot be opened leaves a failed link (every read 0), never a null pointer.
std::unique_ptr<PortLink> OpenPortLink(PortChoice choice, Reporter* reporter, SoftPod* soft_pod);

}  // namespace tarx
