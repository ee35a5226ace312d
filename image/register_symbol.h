// Variables a compiler keeps in registers. Such a symbol has memory class 12 and its 16-bit
// offset names up to four registers, one per nibble from the low nibble up, in the value's
// memory order (the register of the byte that would lie at the variable's address first):
// 0-7 R0..R7 of the register bank in use, 8 DPL, 9 DPH, 10 B, 11 ACC, 15 no further byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarx {

inline constexpr uint8_t kRegisterClass = 12;
inline constexpr int kNoRegister = 15;
// A local the compiler gave no place at all (optimised away, or in no register): it still hides
// a global of its name, and has no value.
inline constexpr uint8_t kNoPlaceClass = 13;

// The register code of a register's name (r0..r7, dpl, dph, b, a or acc, any case); -1 for
// any other name.
int RegisterCode(const std::string& name);

// The offset naming `codes` (at most four); -1 when a code is out of range or there are none.
int32_t EncodeRegisterList(const std::vector<int>& codes);

// The internal-RAM indices of the registers an offset names, with R0..R7 in the bank that
// starts at `bank_base`. Answers how many (0..4).
int DecodeRegisterList(int32_t offset, int bank_base, int16_t* indices);

}  // namespace tarx
