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

// The same with the peripheral model on (s51 as an 8052, tarx-cli --peripherals): also compares
// the bytes sent through the serial port, which are returned in `serial_output` (ours).
// `serial_input`, when not empty, is a file both receive from. With `timed`, also the machine
// cycles: ours are s51's plus one per interrupt taken, since s51 gives the LCALL to the vector
// one cycle where the chip takes two. Without it (programs whose timing s51 does not keep: its
// UART bit times, its serial input) the timer count registers are left out as well.
std::string CompareWithS51Peripherals(const std::string& hex_path, int end_address,
                                      long max_instructions, const std::string& serial_input,
                                      bool timed, std::string& serial_output);

}  // namespace tarx::difftest
