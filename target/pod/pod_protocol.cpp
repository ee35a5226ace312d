// The protocol's building blocks and the configuration, reset, run, stop, single-step and PC
// operations.
#include "target/pod/pod_protocol.h"

#include <chrono>
#include <thread>

namespace tarx {

using namespace podreg;

// Only references are held, so every object in the context must outlive the protocol.
PodProtocol::PodProtocol(PodTransactions& link, PodContext context)
    : link_(link), m_(context.machine), run_(context.run), settings_(context.settings),
      cpu_(context.cpu), map_(context.map), reporter_(context.reporter) {}

PodProtocol::~PodProtocol() {
  // Unhooks itself only when it is the installed pod, so a hook set by another instance stays.
  if (m_.pod == this) m_.pod = nullptr;
}

void PodProtocol::WaitMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// --- Building blocks -------------------------------------------------------------------------

void PodProtocol::AccessOn() {
  // The access bit is kept in the shadow, so every later whole write of control F, as in PodReset
  // and ReleaseStep, repeats it.
  SetShadowBit(kControlF, 1, true);
  WriteShadow(kControlF);
}

void PodProtocol::AccessOff() {
  SetShadowBit(kControlF, 1, false);
  WriteShadow(kControlF);
}

// The shadow keeps the data-space bit; code space is written without storing it.
void PodProtocol::CodeSpace() {
  // Because only the written byte loses bit 2, the next WriteShadow(kControlC) returns the pod to
  // data space.
  link_.PodRegisterWrite(kControlC, uint8_t(shadow_.reg03 & ~0x04));
}

void PodProtocol::DataSpace() {
  SetShadowBit(kControlC, 2, true);
  WriteShadow(kControlC);
}

void PodProtocol::TargetBusOn() {
  SetShadowBit(kControlI, 2, true);
  WriteShadow(kControlI);
  shadow_.reg42 = 0xFF;
  WriteShadow(kControlH);
  // The pseudo-register write goes through the internal port, which is used with access off.
  // Access is turned back on before bit 1 of control B lends the target bus.
  AccessOff();
  PodWriteInternal(kBusPseudo, 0xFF);
  AccessOn();
  SetShadowBit(kControlB, 1, true);
  WriteShadow(kControlB);
}

void PodProtocol::TargetBusOff() {
  SetShadowBit(kControlI, 2, false);
  WriteShadow(kControlI);
  // Unlike TargetBusOn, this ends with access off.
  AccessOff();
  PodWriteInternal(kBusPseudo, 0x00);
  SetShadowBit(kControlB, 1, false);
  WriteShadow(kControlB);
}

bool PodProtocol::PodIsStopped() {
  // A read of register 0x00 returns status rather than the address byte.
  return link_.PodRegisterRead(kAddressHigh) & kStatusStopped;
}

// Index below 0x80: RAM space; 0x80-0xFF: SFR space; 0x100-0x17F: upper RAM at 0x80-0xFF.
namespace {
void InternalAddress(int index, uint8_t& address, uint8_t& space) {
  if (index < 0x80) {
    address = uint8_t(index);
    space = 1;
  } else if (index < 0x100) {
    address = uint8_t(index);
    space = 0;
  } else {
    // Upper RAM index 0x105 becomes address 0x85 in space 1, while index 0x85 is address 0x85 in
    // space 0.
    address = uint8_t((index & 0xFF) + 0x80);
    space = 1;
  }
}
}  // namespace

uint8_t PodProtocol::PodReadInternal(int index) {
  uint8_t address = 0, space = 0;
  InternalAddress(index, address, space);
  link_.PodRegisterWrite(kAddressLow, address);
  link_.PodRegisterWrite(kAddressHigh, space);
  return link_.PodRegisterRead(kInternal);
}

void PodProtocol::PodWriteInternal(int index, uint8_t value) {
  uint8_t address = 0, space = 0;
  InternalAddress(index, address, space);
  link_.PodRegisterWrite(kAddressLow, address);
  link_.PodRegisterWrite(kAddressHigh, space);
  link_.PodRegisterWrite(kInternal, value);
}

void PodProtocol::EmulationWrite(int address, uint8_t value) {
  link_.PodRegisterWrite(kAddressLow, uint8_t(address));
  link_.PodRegisterWrite(kAddressHigh, uint8_t(address >> 8));
  link_.PodRegisterWrite(kEmulation, value);
}

uint8_t PodProtocol::EmulationRead(int address) {
  link_.PodRegisterWrite(kAddressLow, uint8_t(address));
  link_.PodRegisterWrite(kAddressHigh, uint8_t(address >> 8));
  return link_.PodRegisterRead(kEmulation);
}

// The target path uses its own low-address register and writes the high byte first.
void PodProtocol::TargetXdataWrite(int address, uint8_t value) {
  link_.PodRegisterWrite(kAddressHigh, uint8_t(address >> 8));
  link_.PodRegisterWrite(kTargetAddressLow, uint8_t(address));
  link_.PodRegisterWrite(kTargetXdata, value);
}

uint8_t PodProtocol::TargetXdataRead(int address) {
  link_.PodRegisterWrite(kAddressHigh, uint8_t(address >> 8));
  link_.PodRegisterWrite(kTargetAddressLow, uint8_t(address));
  return link_.PodRegisterRead(kTargetXdata);
}

// --- Configuration ---------------------------------------------------------------------------

uint8_t PodProtocol::CodeSizeCode() const {
  switch (cpu_.onChipRomLast) {
    case 0x0FFF: return 0x01;
    case 0x1FFF: return 0x03;
    case 0x3FFF: return 0x81;
    case 0x7FFF: return 0x83;
    // Any other onChipRomLast, including 0, falls to this code.
    default: return 0x82;
  }
}

void PodProtocol::PodConfigure() {
  shadow_.reg42 = 0x87;
  SetShadowBit(kControlI, 3, false);
  SetShadowBit(kControlI, 1, settings_.extRamOnTarget);
  // Bits 4 and 5 are set when the strobe is not used, the opposite sense of the setting.
  SetShadowBit(kControlI, 4, !settings_.p36AsWr);
  SetShadowBit(kControlI, 5, !settings_.p37AsRd);
  SetShadowBit(kControlI, 0, settings_.extRomOnTarget);
  SetShadowBit(kControlI, 7, settings_.clockFromTarget);
  // Only the low three bits take clockIndex, and the other bits of control D keep their shadow
  // values.
  shadow_.reg04 = uint8_t((shadow_.reg04 & ~0x07) | (settings_.clockIndex & 7));
  // Bit 2 is set here, so configuration leaves data space selected in both the shadow and the pod.
  shadow_.reg03 = uint8_t(CodeSizeCode() | 0x04);
  WriteShadow(kControlC);
  WriteShadow(kControlH);
  WriteShadow(kControlI);
  WriteShadow(kControlD);
  WriteShadow(kControlE);
}

// --- Run, stop, single step, PC --------------------------------------------------------------

void PodProtocol::RunStart() {
  DataSpace();
  SetShadowBit(kControlB, 0, true);
  WriteShadow(kControlB);
  // The run bit goes out only in the written byte and never enters the shadow. PodStop likewise
  // sends bit 1, then writes the shadow with bit 1 clear.
  link_.PodRegisterWrite(kControlG, uint8_t(shadow_.reg41 | 0x01));
}

void PodProtocol::PodStop() {
  link_.PodRegisterWrite(kControlG, uint8_t(shadow_.reg41 | 0x02));
  SetShadowBit(kControlG, 1, false);
  WriteShadow(kControlG);
  SetShadowBit(kControlB, 0, false);
  WriteShadow(kControlB);
}

void PodProtocol::PodSingleStep(bool on) {
  // Leaving single step first selects data space. Entering it leaves the space alone.
  if (!on) DataSpace();
  SetShadowBit(kControlG, 2, on);
  WriteShadow(kControlG);
}

bool PodProtocol::PodSetPC(int pc) {
  AccessOff();
  PodWriteInternal(kPcLow, uint8_t(pc));
  PodWriteInternal(kPcHigh, uint8_t(pc >> 8));
  const uint8_t low = PodReadInternal(kPcLow);
  const uint8_t high = PodReadInternal(kPcHigh);
  // The result comes from the read-back, so a PC the pod did not take gives false.
  return low == uint8_t(pc) && high == uint8_t(pc >> 8);
}

int PodProtocol::PodReadPC() {
  AccessOff();
  const uint8_t high = PodReadInternal(kPcHigh);
  const uint8_t low = PodReadInternal(kPcLow);
  // Reading the PC also writes break enable 0, so callers that want breaks must enable them again.
  PodBreakEnable(0);
  return high * 256 + low;
}

// --- Reset sequences -------------------------------------------------------------------------

void PodProtocol::PodReset() {
  SetShadowBit(kControlB, 0, true);
  WriteShadow(kControlB);
  WriteShadow(kControlF);
  PodSingleStep(false);
  // Reset is held while the pod is started, and about 20 ms later the PC is set to 0 if it
  // stopped. Then it is stopped and reset is released through the shadow's clear bit 0.
  link_.PodRegisterWrite(kControlF, uint8_t(shadow_.reg40 | 0x01));  // reset held
  RunStart();
  WaitMs(10);
  WaitMs(10);
  if (PodIsStopped()) PodSetPC(0);
  PodStop();
  SetShadowBit(kControlF, 0, false);
  WriteShadow(kControlF);  // reset released
  WaitMs(1);
}

bool PodProtocol::PodWaitReady() {
  PodReset();
  // Up to 100 polls of 1 ms. DetectEmulator skips a base for which this returns false.
  for (int i = 0; i < 100; ++i) {
    WaitMs(1);
    if (PodIsStopped()) return true;
  }
  return false;
}

void PodProtocol::PodTargetReset() {
  WriteShadow(kControlD);
  WriteShadow(kControlE);
  AccessOff();
  if (PodIsStopped()) PodSetPC(0);
  // Reset is held only in the written byte. The shadow's bit 0 stays clear, so the
  // WriteShadow(kControlF) in ReleaseStep releases it.
  link_.PodRegisterWrite(kControlF, uint8_t(shadow_.reg40 | 0x01));  // reset held
  WaitMs(10);
  WaitMs(10);
  if (PodIsStopped()) PodSetPC(0);
}

void PodProtocol::ReleaseStep() {
  RunStart();
  PodWriteInternal(kBusPseudo, 0x00);
  WriteShadow(kControlF);  // reset released
}

void PodProtocol::StartFromResetSequence() {
  // reg02 is replaced whole with 1: bit 0 (break enable) on, and every other bit, including the
  // target-bus bit, cleared.
  shadow_.reg02 = 1;
  WriteShadow(kControlB);
  PodConfigure();
  PodTargetReset();
  ReleaseStep();
}

void PodProtocol::FullResetSequence() {
  shadow_.reg02 = 1;
  WriteShadow(kControlB);
  PodConfigure();
  PodTargetReset();
  // Differs from StartFromResetSequence only in the single step that is on while reset is
  // released.
  PodSingleStep(true);
  ReleaseStep();
  PodSingleStep(false);
}

int PodProtocol::PodWaitStopped() {
  // 101 polls with no wait before the first, about 100 ms. On timeout the message appears and the
  // PC is still read.
  for (int poll = 0; poll < 101; ++poll) {
    if (poll > 0) WaitMs(1);
    if (PodIsStopped()) return PodReadPC();
  }
  reporter_.Message(pod_text::kCantFindEmulator);
  return PodReadPC();
}

}  // namespace tarx
