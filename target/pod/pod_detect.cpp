// Detection: which printer-port base, if any, has a pod that answers, and bringing a found pod
// to a known state.
#include <chrono>
#include <thread>

#include "target/pod/pod_protocol.h"

namespace tarx {

using namespace podreg;

bool PodProtocol::DetectEmulator() {
  const int bases[4] = {link_.PrinterPortBase, 0x378, 0x278, 0x3BC};
  bool found = false;
  for (int base : bases) {
    link_.PrinterPortBase = base;
    if (!PodWaitReady()) continue;
    AccessOn();
    SetShadowBit(kControlB, 0, false);
    WriteShadow(kControlB);
    bool keeps = true;
    for (int v = 0; v < 256 && keeps; ++v) {
      EmulationWrite(0, uint8_t(v));
      keeps = EmulationRead(0) == v;
    }
    if (keeps) {
      found = true;
      break;
    }
  }
  run_.OnlineMode.store(found ? 1 : 0);
  if (!found) {
    m_.pod = nullptr;
    link_.PrinterPortBase = 0x3BC;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return false;
  }
  ClearAllDataBreakpoints();
  ClearAllCodeBreakpoints();
  SendProbeEdges();
  FullResetSequence();
  m_.pod = this;
  return true;
}

}  // namespace tarx
