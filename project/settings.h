// The settings kept in ice.ini, in memory. One instance, made at start and handed to its users.
#pragma once

#include <cstdint>
#include <string>

#include "target/pod/emulator_settings.h"

namespace tarx {

inline constexpr int32_t kDefaultContinualDelay = 10;
inline constexpr int32_t kDefaultTabSize = 8;
inline constexpr int32_t kMinTabSize = 1;
inline constexpr int32_t kMaxTabSize = 64;

struct Settings {
  EmulatorSettings emulator;
  std::string assemblerPath;
  std::string plmPath;
  std::string compilerPath;
  std::string linkerPath;
  std::string includePath;
  std::string libraryPath;
  int32_t ContinualDelay = kDefaultContinualDelay;  // milliseconds
  int32_t ClearCodeOnLoad = 1;
  int32_t hexDisplay = 0;
  int32_t tabSize = kDefaultTabSize;

  // Every setting at its default; the six paths become the directory of the tool chain, which
  // is the program directory unless one is named apart (an installed program keeps its
  // writable files elsewhere).
  void SetDefaults(const std::string& program_directory, const std::string& tool_directory = {});
};

}  // namespace tarx
