// Runs a program on both simulators, ours through `tarx-cli --json` and the reference `s51`
// (Debian's sdcc-ucsim) through its command interface, and compares what they end with.
#pragma once

#include <string>

namespace tarx::difftest {

bool ToolAvailable(const char* name);

// Loads `hex_path` into both, runs from 0000h until the PC equals `end_address` (at most
// `max_instructions` on our side) and compares the PC, internal RAM (both halves), the SFRs and
// XDATA. Returns an empty text when they agree, else a description of the first differences.
std::string CompareWithS51(const std::string& hex_path, int end_address, long max_instructions);

}  // namespace tarx::difftest
