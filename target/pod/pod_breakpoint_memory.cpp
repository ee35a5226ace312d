// The pod's breakpoint memory and breakpoint logic: arming, the kind enables, probe edges,
// setting and clearing single bits in code and data space, the stop-cause tests and clear-all.
#include "target/pod/pod_protocol.h"

namespace tarx {

using namespace podreg;

// Changes only bit 0 of the kControlB shadow and sends the whole shadow, so the other bits keep
// the values last set.
void PodProtocol::PodBreakEnable(int enable) {
  SetShadowBit(kControlB, 0, enable != 0);
  WriteShadow(kControlB);
}

void PodProtocol::PodSetBreakKinds(int enable) {
  // Each break kind is on only when `enable` is set and its option in settings_ is on; each bit
  // change is written out before the next is made.
  const bool e = enable != 0;
  SetShadowBit(kControlD, 6, e && settings_.writeXdataBreakEnabled);
  WriteShadow(kControlD);
  SetShadowBit(kControlD, 7, e && settings_.readXdataBreakEnabled);
  WriteShadow(kControlD);
  SetShadowBit(kControlD, 5, e && settings_.programBreakEnabled);
  WriteShadow(kControlD);
  const bool external = e && settings_.externalBreakEnabled;
  // All four upper bits of reg07 follow the external-break enable together; the low four bits,
  // which SendProbeEdges sets, are kept.
  shadow_.reg07 = uint8_t((shadow_.reg07 & 0x0F) | (external ? 0xF0 : 0x00));
  WriteShadow(kControlE);
}

void PodProtocol::SendProbeEdges() {
  const int32_t edges[4] = {settings_.probe1Rising, settings_.probe2Rising,
                            settings_.probe3Rising, settings_.probe4Rising};
  // Bit n carries probe n+1: bit 0 is probe1Rising, bit 3 is probe4Rising.
  for (int bit = 0; bit < 4; ++bit) {
    SetShadowBit(kControlE, bit, edges[bit] != 0);
    WriteShadow(kControlE);
  }
}

void PodProtocol::SelectBreakAddress(int address) {
  // Only the low 16 bits of `address` reach the pod, low byte first; for 0x1234 it writes 0x34,
  // then 0x12.
  link_.PodRegisterWrite(kAddressLow, uint8_t(address));
  link_.PodRegisterWrite(kAddressHigh, uint8_t(address >> 8));
}

bool PodProtocol::PodSetCodeBreak(int address) {
  SelectBreakAddress(address);
  CodeSpace();
  link_.PodRegisterWrite(kBreakBit, 1);
  // The flag is read back after the write, so success means the pod now holds the bit, not just
  // that the write was sent.
  const int flag = link_.PodReadFlag(kBreakFlag);
  DataSpace();
  return flag == 1;
}

bool PodProtocol::PodClearCodeBreak(int address) {
  SelectBreakAddress(address);
  CodeSpace();
  link_.PodRegisterWrite(kBreakBit, 0);
  const int flag = link_.PodReadFlag(kBreakFlag);
  DataSpace();
  return flag == 0;
}

// An XDATA breakpoint needs the /WR or /RD strobe on P3.6/P3.7; without either it fails before
// any traffic.
bool PodProtocol::PodSetXdataBreak(int address) {
  if (!settings_.p36AsWr && !settings_.p37AsRd) return false;
  SelectBreakAddress(address);
  // AccessOn comes before the data-space switch and AccessOff after the read-back.
  AccessOn();
  DataSpace();
  link_.PodRegisterWrite(kBreakBit, 1);
  const int flag = link_.PodReadFlag(kBreakFlag);
  AccessOff();
  return flag == 1;
}

bool PodProtocol::PodClearXdataBreak(int address) {
  SelectBreakAddress(address);
  AccessOn();
  DataSpace();
  link_.PodRegisterWrite(kBreakBit, 0);
  const int flag = link_.PodReadFlag(kBreakFlag);
  AccessOff();
  return flag == 0;
}

bool PodProtocol::PodBreakBitAt(int address) {
  SelectBreakAddress(address);
  // Unlike PodSetCodeBreak, this leaves the pod in code space.
  CodeSpace();
  return link_.PodReadFlag(kBreakFlag) == 1;
}

bool PodProtocol::PodXdataBreakAtDptr() {
  AccessOff();
  const uint8_t dph = PodReadInternal(0x83);
  const uint8_t dpl = PodReadInternal(0x82);
  PodBreakEnable(0);
  // The answer comes from map_, not from pod memory; for DPH 0x12 and DPL 0x34 it looks up 0x1234.
  return map_.XdataBreakAt(dph * 256 + dpl);
}

bool PodProtocol::PodExternalBreakSeen() { return link_.PodReadFlag(kControlB) == 1; }

void PodProtocol::ClearAllDataBreakpoints() {
  SetShadowBit(kControlB, 0, false);
  WriteShadow(kControlB);
  AccessOn();
  DataSpace();
  // This covers all 65536 addresses with three register writes each, 196608 writes in all, high
  // byte first.
  for (int high = 0; high < 256; ++high) {
    for (int low = 0; low < 256; ++low) {
      link_.PodRegisterWrite(kAddressHigh, uint8_t(high));
      link_.PodRegisterWrite(kAddressLow, uint8_t(low));
      link_.PodRegisterWrite(kBreakBit, 0);
    }
  }
  AccessOff();
}

void PodProtocol::ClearAllCodeBreakpoints() {
  SetShadowBit(kControlB, 0, false);
  WriteShadow(kControlB);
  // No AccessOn or AccessOff here, and the pod stays in code space afterwards.
  CodeSpace();
  for (int high = 0; high < 256; ++high) {
    for (int low = 0; low < 256; ++low) {
      link_.PodRegisterWrite(kAddressHigh, uint8_t(high));
      link_.PodRegisterWrite(kAddressLow, uint8_t(low));
      link_.PodRegisterWrite(kBreakBit, 0);
    }
  }
}

}  // namespace tarx
