// The one-instruction 8051 disassembler: the text every listing shows for an instruction.
// Upper-case mnemonic padded to seven columns, operands separated by a comma without blanks,
// numbers as "0%02XH"/"0%04XH", SFRs and their bits by name.
#pragma once

#include <cstdint>
#include <string>

namespace tarx {

// The caller's text buffer must hold at least this many characters; the longest text is 23.
inline constexpr int kDisassemblyTextSize = 32;

// Writes the text of the instruction at `address` into `text` and advances `address` by the
// instruction's length (1, 2 or 3; not wrapped at 65536). Reads code[address] and the two bytes
// after it, whatever the length.
void Disassemble51(const uint8_t* code, int32_t& address, char* text);

// The same, returning the text.
std::string Disassemble51(const uint8_t* code, int32_t& address);

// The name of a direct address (special function register) or of a bit address; null when the
// value has no name and is written in hexadecimal.
const char* DirectAddressName(int value);
const char* BitAddressName(int value);

}  // namespace tarx
