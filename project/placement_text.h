// Window placement texts: 10 comma-separated numbers (flags, show command, minimised x/y,
// maximised x/y, normal rectangle left/top/right/bottom), or those 10 followed by the 5 numbers
// an editor view keeps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tarx {

struct WindowPlacementFields {
  uint32_t flags = 0;  // 0, or 2 (restore to maximised) when saved maximised
  uint32_t showCommand = 0;
  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

inline constexpr uint32_t kPlacementRestoreToMaximized = 2;

struct EditorPlacementFields {
  WindowPlacementFields window;
  std::array<int32_t, 5> view{};  // supplied and read back by the editor view
};

std::string FormatPlacement10(const WindowPlacementFields& p);
std::string FormatPlacement15(const EditorPlacementFields& p);

// Accepted only when all 10 (15) numbers parse.
std::optional<WindowPlacementFields> ParsePlacement10(const std::string& text);
std::optional<EditorPlacementFields> ParsePlacement15(const std::string& text);

}  // namespace tarx
