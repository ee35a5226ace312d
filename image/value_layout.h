// Byte order and pointer form of the compiler that laid a module's variables out.
#pragma once

#include <cstdint>

namespace tarx {

// How a compiler lays values out in target memory. The OMF-51 tool chain stores every
// multi-byte value (floats too) most significant byte first and a generic pointer as tag, high,
// low with tags 00 DATA/IDATA, 01 XDATA, FE PDATA, FF CODE; SDCC stores them least significant
// byte first and a generic pointer as low, high, tag with tags 00 XDATA, 40 DATA/IDATA,
// 60 PDATA, 80 CODE.
enum class ValueLayout : uint8_t { kHighFirst = 0, kLowFirst = 1 };

}  // namespace tarx
