// The dialog library's exported functions that need no dialog, with C linkage, as the
// shared libraries Fennix and Fennixc export them (by name and, through the export table, by
// ordinal). Core programs that link tarx_dialogcore call the very same functions directly.
// Every record and buffer belongs to the caller; nothing is kept after a call, nothing is
// allocated for the caller, and no exception leaves a function (a failure returns 0).
// The dialog exports are declared with their dialogs.
#pragma once

#include <cstdint>

#include "dialoglib/cpu_table.h"

extern "C" {

// Ordinal 7. Fills `params` for device `index` (0..14): 1 on success; 0 for any other index or
// a null record, and the record is left unchanged.
int32_t GetCPUPara(tarx::CpuParams* params, int32_t index);

// Ordinal 9. Writes the text of the instruction at *address (at most 23 characters and the
// terminating zero; `text` must hold 32) and advances *address past it. Reads code[*address]
// and the two bytes after it. Always 1.
int32_t DllDisAssemble51Code(const uint8_t* code, int32_t* address, char* text);

// Ordinal 10. The code-flow tracer from address 0000H over `len` code bytes; `mark` holds
// len + 2 zero bytes and receives 1 at every reached instruction start.
void DllDisTest(uint8_t* mark, const uint8_t* code, int32_t len);

// Ordinal 12. The exit scan of start..end inside lo..hi (all inclusive) on the 65536-byte
// breakpoint map `map`: 1 when the scanned range holds a call or JMP @A+DPTR, else 0.
int32_t TestModalforC(uint8_t* map, const uint8_t* code, int32_t lo, int32_t hi, int32_t start,
                      int32_t end);

}  // extern "C"

namespace tarx {

using GetCPUParaFunction = decltype(&::GetCPUPara);
using DllDisAssemble51CodeFunction = decltype(&::DllDisAssemble51Code);
using DllDisTestFunction = decltype(&::DllDisTest);
using TestModalforCFunction = decltype(&::TestModalforC);

}  // namespace tarx
