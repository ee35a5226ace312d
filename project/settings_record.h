// The fixed 1884-byte record at the start of ice.ini: little-endian integers and six tool paths
// plus the last project path, each zero-terminated inside a 256-byte field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "target/pod/emulator_settings.h"

namespace tarx {

inline constexpr size_t kTextFieldSize = 256;
inline constexpr size_t kMaxTextLength = kTextFieldSize - 1;

struct SettingsRecord {
  EmulatorSettings emulator;                        // 0x000
  char assemblerPath[kTextFieldSize];               // 0x044
  char plmPath[kTextFieldSize];                     // 0x144
  char compilerPath[kTextFieldSize];                // 0x244
  char linkerPath[kTextFieldSize];                  // 0x344
  char includePath[kTextFieldSize];                 // 0x444
  char libraryPath[kTextFieldSize];                 // 0x544
  char lastProjectPath[kTextFieldSize];             // 0x644
  int32_t windowCount;                              // 0x744
  int32_t kindCount;                                // 0x748
  int32_t continualDelay;                           // 0x74C
  int32_t clearCodeOnLoad;                          // 0x750
  int32_t hexDisplay;                               // 0x754
  int32_t tabSize;                                  // 0x758

  static constexpr size_t kSize = 1884;
  using Bytes = std::array<uint8_t, kSize>;

  // Byte image in file order (little-endian whatever the host).
  Bytes Encode() const;
  static SettingsRecord Decode(const Bytes& bytes);
};

static_assert(offsetof(SettingsRecord, emulator) == 0x000);
static_assert(offsetof(SettingsRecord, assemblerPath) == 0x044);
static_assert(offsetof(SettingsRecord, plmPath) == 0x144);
static_assert(offsetof(SettingsRecord, compilerPath) == 0x244);
static_assert(offsetof(SettingsRecord, linkerPath) == 0x344);
static_assert(offsetof(SettingsRecord, includePath) == 0x444);
static_assert(offsetof(SettingsRecord, libraryPath) == 0x544);
static_assert(offsetof(SettingsRecord, lastProjectPath) == 0x644);
static_assert(offsetof(SettingsRecord, windowCount) == 0x744);
static_assert(offsetof(SettingsRecord, kindCount) == 0x748);
static_assert(offsetof(SettingsRecord, continualDelay) == 0x74C);
static_assert(offsetof(SettingsRecord, clearCodeOnLoad) == 0x750);
static_assert(offsetof(SettingsRecord, hexDisplay) == 0x754);
static_assert(offsetof(SettingsRecord, tabSize) == 0x758);
static_assert(sizeof(SettingsRecord) == SettingsRecord::kSize);

// Copies at most 255 bytes of `text` into a 256-byte field and terminates it.
void StoreTextField(char (&field)[kTextFieldSize], const std::string& text);
// The text of a field up to its terminator (or all 256 bytes when it has none).
std::string ReadTextField(const char (&field)[kTextFieldSize]);

}  // namespace tarx
