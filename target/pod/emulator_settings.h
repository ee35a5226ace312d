// The seventeen emulator and breakpoint options. They open the settings file in this order and
// are handed to the emulator and breakpoint dialogs as one block of signed 32-bit integers.
#pragma once

#include <cstdint>

namespace tarx {

struct EmulatorSettings {
  // Emulator options (fields 0-6).
  int32_t extRamOnTarget = 1;
  int32_t extRomOnTarget = 0;
  int32_t clockFromTarget = 0;
  int32_t clockIndex = 2;
  int32_t cpuIndex = 4;
  int32_t p36AsWr = 1;
  int32_t p37AsRd = 1;
  // Breakpoint options (fields 7-16).
  int32_t probe1Rising = 0;
  int32_t probe2Rising = 0;
  int32_t probe3Rising = 0;
  int32_t probe4Rising = 0;
  int32_t programBreakEnabled = 1;
  int32_t externalBreakEnabled = 0;
  int32_t readXdataBreakEnabled = 0;
  int32_t writeXdataBreakEnabled = 0;
  int32_t removeAllProgram = 1;
  int32_t removeAllXdata = 0;

  static constexpr int kFieldCount = 17;
  int32_t* Fields() { return &extRamOnTarget; }
  const int32_t* Fields() const { return &extRamOnTarget; }
};

static_assert(sizeof(EmulatorSettings) == EmulatorSettings::kFieldCount * 4);

}  // namespace tarx
