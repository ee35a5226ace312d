// Value texts as the variable window, the hover tips and the command line show them.
#pragma once

#include <cstdint>
#include <string>

#include "image/value_descriptor.h"

namespace tarx {

// The value text of a valid scalar descriptor, by its type code:
//   floats   "%e(%f)", hex: "0x" and the four bytes in target memory order
//   bit      "%i" of bit 0
//   3        "%i" of the byte, hex "0xHH"; below 0x80 followed by two blanks and 'c'
//   4        "%i" of the signed 16-bit value, hex "0xHHHH"
//   5        "%i" of the unsigned 16-bit value, hex "0xHHHH"
//   6, 7     signed / unsigned decimal, hex "0x%08X"
//   others   "%i" of the signed byte, hex "0xHH"; below 0x80 followed by two blanks and 'c'
// The character shows as C writes it in quotes: '\0', '\t', '\x01', '\\'. `hex_display` is the workbench-wide
// "Hexadecimal Display" flag, kept with the settings (Settings::hexDisplay).
std::string FormatValue(const ValueDescriptor& value, int32_t hex_display);

}  // namespace tarx
