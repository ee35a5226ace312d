// Random 8051 programs for the differential test. The generator writes one instruction at a time
// and executes it at once on our simulator, so it always knows the machine state: it keeps the
// stack out of reach of indirect writes, lays branch and call targets into unused code space, and
// steers around the known faults of the reference simulator (see random_program.cpp).
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace tarx::difftest {

struct RandomProgram {
  std::vector<uint8_t> image;    // all 64 KB of code memory (unused space holds random bytes)
  int end_address = 0;           // both simulators run until the PC reaches it
  long instructions = 0;         // instructions executed from 0000h to end_address
  std::bitset<256> executed;     // opcodes the run executes
  std::string problem;           // empty unless the generator lost its way
};

// `count` random instructions after a set-up preamble; the same seed gives the same program.
RandomProgram GenerateRandomProgram(uint32_t seed, int count);

// Intel HEX text of a whole image, 32 data bytes per record.
std::string ImageToHex(const std::vector<uint8_t>& image);

}  // namespace tarx::difftest
