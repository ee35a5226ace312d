// The marks of the editor margin: 13 x 13 pictures for a breakpoint (134), a breakpoint on a line
// without code (163), the program counter (133) and the program counter on a breakpoint line
// (135), and the marker numbers the editor keeps them under. Marker 0 is the line's breakpoint
// flag itself: it travels with the line as text is edited and is never drawn.
#pragma once

#include <QPixmap>

namespace tarx {

enum MarginMarker : int {
  kBreakpointFlag = 0,
  kMarkBreakpoint = 1,        // bitmap 134
  kMarkBreakpointNoCode = 2,  // bitmap 163
  kMarkPc = 3,                // bitmap 133
  kMarkPcOnBreakpoint = 4,    // bitmap 135
};

inline constexpr unsigned kDrawnMarkersMask = (1u << kMarkBreakpoint) |
                                              (1u << kMarkBreakpointNoCode) | (1u << kMarkPc) |
                                              (1u << kMarkPcOnBreakpoint);

// The margin's width and colour.
inline constexpr int kMarginWidth = 20;
inline constexpr unsigned kMarginColour = 0xC0C0C0;

// The picture of a drawn marker (13 x 13).
QPixmap MarginMarkPixmap(MarginMarker marker);

// The bitmap number (133, 134, 135, 163) of a drawn marker; 0 for none.
int BitmapNumberOf(MarginMarker marker);

}  // namespace tarx
