/*
 * Converts window placements to and from comma-separated text with snprintf and sscanf. The
 * 15-number form is the 10-number text followed by the five view numbers, so both parsers begin
 * with the same ten conversions.
 */
#include "project/placement_text.h"

#include <cstdio>

namespace tarx {

std::string FormatPlacement10(const WindowPlacementFields& p) {
  char text[256];
  // Flags and show command print unsigned and the eight coordinates signed, e.g.
  // "2,1,-1,-1,0,0,10,20,810,620".
  std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", unsigned(p.flags),
                unsigned(p.showCommand), int(p.minX), int(p.minY), int(p.maxX), int(p.maxY),
                int(p.left), int(p.top), int(p.right), int(p.bottom));
  return text;
}

std::string FormatPlacement15(const EditorPlacementFields& p) {
  char text[256];
  std::snprintf(text, sizeof text, "%s,%i,%i,%i,%i,%i", FormatPlacement10(p.window).c_str(),
                int(p.view[0]), int(p.view[1]), int(p.view[2]), int(p.view[3]), int(p.view[4]));
  return text;
}

std::optional<WindowPlacementFields> ParsePlacement10(const std::string& text) {
  WindowPlacementFields p;
  unsigned flags = 0, show = 0;
  int v[8] = {};
  // sscanf returns the number of conversions made, so "1,2,3" gives 3 and is refused; text after
  // the tenth number is ignored.
  if (std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &flags, &show, &v[0], &v[1],
                  &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]) != 10)
    return std::nullopt;
  p.flags = flags;
  p.showCommand = show;
  p.minX = v[0], p.minY = v[1], p.maxX = v[2], p.maxY = v[3];
  p.left = v[4], p.top = v[5], p.right = v[6], p.bottom = v[7];
  return p;
}

std::optional<EditorPlacementFields> ParsePlacement15(const std::string& text) {
  EditorPlacementFields p;
  unsigned flags = 0, show = 0;
  int v[8] = {};
  int e[5] = {};
  // The last five use %i, which reads "0x" as hex and a leading 0 as octal, so "010" is 8 there
  // but 10 among the first ten.
  if (std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d,%i,%i,%i,%i,%i", &flags, &show,
                  &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &e[0], &e[1], &e[2],
                  &e[3], &e[4]) != 15)
    return std::nullopt;
  p.window.flags = flags;
  p.window.showCommand = show;
  p.window.minX = v[0], p.window.minY = v[1], p.window.maxX = v[2], p.window.maxY = v[3];
  p.window.left = v[4], p.window.top = v[5], p.window.right = v[6], p.window.bottom = v[7];
  for (int i = 0; i < 5; ++i) p.view[i] = e[i];
  return p;
}

}  // namespace tarx
