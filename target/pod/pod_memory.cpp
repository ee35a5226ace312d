// The pod's memories seen through the machine state: the refresh of internal memory after a
// stop, the write-through of window edits, and XDATA read in 1 KB pages, filled and refreshed.
#include "target/pod/pod_protocol.h"

namespace tarx {

using namespace podreg;

void PodProtocol::PodReadInternal(MachineState& machine) {
  AccessOff();
  // Indices from 0x100 reach upper RAM through InternalAddress, and access must be off for the
  // internal port.
  for (int i = 0; i < kInternalSize; ++i) machine.InternalMemory[i] = PodReadInternal(i);
}

void PodProtocol::WriteInternalThrough(int index, uint8_t value) {
  // Nothing reaches the pod unless it is online and reports stopped.
  if (!online() || !PodIsStopped()) return;
  AccessOff();
  PodWriteInternal(index, value);
}

void PodProtocol::WriteXdataThrough(int address, uint8_t value) {
  // Nothing is written unless p36AsWr is set. extRamOnTarget then chooses between the target's bus
  // and the emulation memory.
  if (!online() || !PodIsStopped() || !settings_.p36AsWr) return;
  if (settings_.extRamOnTarget) {
    TargetBusOn();
    TargetXdataWrite(address, value);
    TargetBusOff();
  } else {
    AccessOn();
    DataSpace();
    EmulationWrite(address, value);
    AccessOff();
  }
}

std::optional<uint8_t> PodProtocol::EditXdataByte(int address, uint8_t value) {
  if (!PodIsStopped() || !(settings_.p36AsWr || settings_.p37AsRd)) return std::nullopt;
  // Addresses wrap to 16 bits, so 0x10005 edits 0x0005.
  address &= 0xFFFF;
  uint8_t kept = 0;
  if (settings_.extRamOnTarget) {
    TargetBusOn();
    TargetXdataWrite(address, value);
    kept = TargetXdataRead(address);
    TargetBusOff();
  } else {
    AccessOn();
    DataSpace();
    EmulationWrite(address, value);
    kept = EmulationRead(address);
    AccessOff();
  }
  // The byte read back is returned, so a location that does not keep the value shows what it does
  // hold.
  return kept;
}

std::optional<uint8_t> PodProtocol::EditInternalByte(int index, uint8_t value) {
  // No online check is made here, only the index range and the stopped status.
  if (index < 0 || index >= kInternalSize || !PodIsStopped()) return std::nullopt;
  AccessOff();
  PodWriteInternal(index, value);
  return PodReadInternal(index);
}

void PodProtocol::FillXdata(int first, int last, uint8_t value) {
  // The range is clamped to 0..0xFFFF, so -5..0x1000A fills all 64 KB. A range with first above
  // last returns before any write.
  if (first < 0) first = 0;
  if (last > 0xFFFF) last = 0xFFFF;
  if (first > last) return;
  const bool through = online() && PodIsStopped() && settings_.p36AsWr;
  if (through) {
    if (settings_.extRamOnTarget) {
      TargetBusOn();
      for (int a = first; a <= last; ++a) TargetXdataWrite(a, value);
      TargetBusOff();
    } else {
      AccessOn();
      DataSpace();
      for (int a = first; a <= last; ++a) EmulationWrite(a, value);
      AccessOff();
    }
  }
  // The image is filled whether or not the pod was written.
  for (int a = first; a <= last; ++a) m_.XdataMemory[a] = value;
}

void PodProtocol::ReadXdataPage(int page, uint8_t* page_bytes) {
  if (!online() || !PodIsStopped()) return;
  if (settings_.extRamOnTarget) {
    // With external RAM but no P3.7 strobe, access is turned off and page_bytes keeps its old
    // contents.
    if (!settings_.p37AsRd) {
      AccessOff();
      return;
    }
    TargetBusOn();
    // A page is four 256-byte blocks with high byte page*4+block, so page 3 covers 0x0C00-0x0FFF.
    for (int block = 0; block < 4; ++block) {
      link_.PodRegisterWrite(kAddressHigh, uint8_t(page * 4 + block));
      for (int low = 0; low < 256; ++low) {
        link_.PodRegisterWrite(kTargetAddressLow, uint8_t(low));
        page_bytes[block * 256 + low] = link_.PodRegisterRead(kTargetXdata);
      }
    }
    TargetBusOff();
  } else if (settings_.p37AsRd) {
    AccessOn();
    DataSpace();
    for (int block = 0; block < 4; ++block) {
      link_.PodRegisterWrite(kAddressHigh, uint8_t(page * 4 + block));
      for (int low = 0; low < 256; ++low) {
        link_.PodRegisterWrite(kAddressLow, uint8_t(low));
        page_bytes[block * 256 + low] = link_.PodRegisterRead(kEmulation);
      }
    }
    AccessOff();
  }
}

void PodProtocol::RefreshXData() {
  // xdataLast 0x1FFF gives last_page 7. Each page is marked valid before its read, even when
  // ReadXdataPage returns without reading.
  const int last_page = (cpu_.xdataLast & 0xFFFF) >> 10;
  for (int page = 0; page <= last_page; ++page) {
    m_.XdataPageValid[page] |= 1;
    ReadXdataPage(page, &m_.XdataMemory[page * kXdataPageSize]);
  }
}

}  // namespace tarx
