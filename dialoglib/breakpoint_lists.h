// The breakpoint sheet's two address lists and how they come from and go back to the breakpoint
// map: the program list (bit 0 of each map byte) and the external-data list (bit 1). Going back,
// every address whose breakpoint was added or removed gets bit 7, which tells the workbench to
// send that change to the pod; bit 6 serves as the scratch mark and is clear afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarx {

struct BreakpointLists {
  std::vector<int32_t> program;  // ascending
  std::vector<int32_t> xdata;    // ascending
};

// Both lists from the map's 65536 bytes.
BreakpointLists BreakpointListsFromMap(const uint8_t* map);

// Makes the map hold exactly the listed breakpoints of both kinds, marking every change with
// bit 7; bytes whose breakpoints stay as they were get no mark. Other bits are kept.
void ApplyBreakpointLists(const BreakpointLists& lists, uint8_t* map);

// A typed breakpoint address: each character adds a hexadecimal digit, any character that is no
// hexadecimal digit counts as 0 ("0x1234" and "1234" both give 1234H, "12H" gives 120H); the
// low 16 bits are kept.
int32_t BreakpointAddressOfText(const std::string& text);

// "0x%04X", the form the list shows.
std::string BreakpointAddressText(int32_t address);

}  // namespace tarx
