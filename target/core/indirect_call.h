// SDCC's call through a function pointer. The compiler calls a stub placed right after the call,
// inside the calling routine ("LCALL L; SJMP M; L: push the pointer's two bytes; RET"), so that
// the stub's RET enters the called routine with the return address to the SJMP beneath it; or it
// calls the library's "CLR A; JMP @A+DPTR". Neither RET nor call target is a return or a callee.
#pragma once

#include <cstdint>

namespace tarx {

class MachineState;

// The call instruction at `call_at` (LCALL or ACALL) calls a function pointer's stub.
bool IsIndirectCallSite(const uint8_t* code, int32_t call_at);

// The RET at the PC is a stub's: it enters the routine a function pointer names, and the word
// beneath the one it pops is the return address of an indirect call site.
bool IsIndirectCallReturn(const MachineState& machine);

}  // namespace tarx
