// The code-flow tracer: from the reset address 0000H it follows every jump, branch and call
// and marks the address of each reachable instruction, so that listings can tell real
// instruction starts from data bytes that only look like instructions.
#pragma once

#include <cstdint>

namespace tarx {

// `mark` holds len + 2 bytes, all zero on entry; afterwards mark[a] is 1 where a reached
// instruction begins. Only mark[0]..mark[len-1] are written; the two bytes past len are read.
// `code` must be readable two bytes past len - 1. Paths are followed depth first (a branch or
// call target is traced completely before the instruction after it), held in an explicit work
// stack so that a full 64 KB image needs no deep call stack. May throw std::bad_alloc.
void TraceCodeFlow(uint8_t* mark, const uint8_t* code, int32_t len);

}  // namespace tarx
