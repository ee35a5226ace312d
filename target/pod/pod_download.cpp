// Code download into the pod's emulation memory with verification, and the upload of the
// target board's own ROM into code memory.
#include "target/pod/pod_protocol.h"

#include <vector>

#include "target/run/breakpoints.h"

namespace tarx {

using namespace podreg;

// Called by DownloadCommand, which reports a false result as "Can't find emulater." and then
// restores the breakpoints.
bool PodProtocol::DownloadCode(int32_t code_size, const DownloadProgress& progress) {
  if (!PodWaitReady()) return false;
  if (settings_.p36AsWr || settings_.p37AsRd) AccessOn();
  SetShadowBit(kControlB, 0, false);
  WriteShadow(kControlB);

  // step is one percent of code_size. Below 100 bytes it is 0, and no progress is reported inside
  // the loop.
  const int32_t step = code_size / 100;
  int percent = 0;
  // Every program breakpoint is cleared in the pod and in the map before the bytes go down.
  // DownloadCommand sets them again after the remark callback.
  for (int a = 0; a < BreakpointMap::kSize; ++a) {
    if (map_[a] & BreakpointMap::kProgramBreak) {
      PodClearCodeBreak(a);
      map_[a] &= uint8_t(~BreakpointMap::kProgramBreak);
    }
  }

  CodeSpace();
  // Whole 256-byte pages are written, including the page holding code_size. For example, code_size
  // 0x1234 gives last_page 0x12, so bytes through 0x12FF go down. Sizes of 0x10000 or more stop at
  // page 255.
  const int last_page = code_size >= 0x10000 ? 255 : (code_size >> 8);
  int32_t done = 0;
  for (int page = 0; page <= last_page; ++page) {
    link_.PodRegisterWrite(kAddressHigh, uint8_t(page));
    for (int low = 0; low < 256; ++low) {
      const uint8_t byte = m_.CodeMemory[page * 256 + low];
      link_.PodRegisterWrite(kAddressLow, uint8_t(low));
      link_.PodRegisterWrite(kEmulation, byte);
      // A byte that does not read back returns at once, before the AccessOff and DataSpace at the
      // end.
      if (link_.PodRegisterRead(kEmulation) != byte) return false;
      if (step > 0 && ++done % step == 0) {
        // The percentage goes back to 0 after it passes 100.
        percent = percent >= 100 ? 0 : percent + 1;
        if (progress) progress(percent);
      }
    }
  }
  AccessOff();
  DataSpace();
  return true;
}

bool PodProtocol::DownloadCommand(int32_t code_size, const DownloadProgress& progress,
                                  const std::function<void()>& remark) {
  const bool ok = DownloadCode(code_size, progress);
  if (ok && progress) progress(100);
  if (!ok) reporter_.Message(pod_text::kCantFindEmulator);
  if (remark) remark();
  if (online()) {
    PodBreakEnable(0);
    // The first refused program breakpoint is reported and ends this walk, but the XDATA
    // breakpoints are still restored.
    for (int a = 0; a < code_size && a < BreakpointMap::kSize; ++a) {
      if ((map_[a] & BreakpointMap::kProgramBreak) && !PodSetCodeBreak(a)) {
        reporter_.Message(kBreakpointPodError);
        break;
      }
    }
    RestoreXdataBreaks();
  }
  return ok;
}

bool PodProtocol::RestoreXdataBreaks() {
  for (int a = 0; a < BreakpointMap::kSize; ++a) {
    if (map_.XdataBreakAt(a) && !PodSetXdataBreak(a)) {
      reporter_.Message(kBreakpointPodError);
      return false;
    }
  }
  return true;
}

void PodProtocol::UploadTargetRom(int32_t target_rom_last) {
  // With onChipRomLast 0 the upload starts at address 0. Otherwise the on-chip range is skipped.
  const int first = cpu_.onChipRomLast == 0 ? 0 : cpu_.onChipRomLast + 1;
  SetShadowBit(kControlI, 0, false);
  TargetBusOn();
  // Whole blocks up to the one holding target_rom_last are read: 0x1F80 reads through 0x1FFF.
  const int last_block = (target_rom_last & 0xFFFF) >> 8;
  for (int block = 0; block <= last_block; ++block) {
    link_.PodRegisterWrite(kAddressHigh, uint8_t(block));
    for (int low = 0; low < 256; ++low) {
      const int address = block * 256 + low;
      if (address < first) continue;
      link_.PodRegisterWrite(kTargetAddressLow, uint8_t(low));
      m_.CodeMemory[address] = link_.PodRegisterRead(kTargetCode);
    }
  }
  SetShadowBit(kControlI, 0, true);
  TargetBusOff();
  CodeSpace();
  SetShadowBit(kControlB, 0, false);
  WriteShadow(kControlB);
}

}  // namespace tarx
