// The text of one row of the memory view and the pattern search over a memory: the pieces of
// the view that need no window.
#pragma once

#include <cstdint>
#include <string>

namespace tarx {

inline constexpr int kMemoryRowTextLength = 75;

// Row text for the 16 bytes at `address`: "%08X  " address, the bytes as "%02X" with "-" after
// the eighth and a blank after every other, a blank, then the bytes as characters (80H and above,
// and the control characters, as ".").
std::string MemoryRowText(int address, const uint8_t* bytes);

// The first address from `from` up to size - n where the n bytes of `pattern` stand; -1 when
// there is none (the search does not go round past the end).
int FindMemoryPattern(const uint8_t* memory, int size, const std::string& pattern, int from);

}  // namespace tarx
