// Letting the pod run: an interrupt that is pending in the register image asks the pod for
// access first, then the run starts.
#include "target/pod/pod_protocol.h"

namespace tarx {

namespace {

bool InterruptPending(const MachineState& m) {
  const uint8_t ie = m.InternalMemory[sfr::IE];
  const uint8_t tcon = m.InternalMemory[sfr::TCON];
  const uint8_t scon = m.InternalMemory[sfr::SCON];
  const uint8_t t2con = m.InternalMemory[sfr::T2CON];
  if (!(ie & 0x80)) return false;                  // EA
  if ((ie & 0x01) && (tcon & 0x02)) return true;   // EX0 and IE0
  if ((ie & 0x04) && (tcon & 0x08)) return true;   // EX1 and IE1
  if ((ie & 0x02) && (tcon & 0x20)) return true;   // ET0 and TF0
  if ((ie & 0x08) && (tcon & 0x80)) return true;   // ET1 and TF1
  if (ie & 0x10) return (scon & 0x03) != 0;        // ES: RI or TI, and no further test
  if (ie & 0x20) return (t2con & 0x80) != 0;       // ET2 and TF2
  return false;
}

}  // namespace

void PodProtocol::ResumePod() {
  if (InterruptPending(m_)) AccessOn();
  RunStart();
}

}  // namespace tarx
