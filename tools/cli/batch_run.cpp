// The batch run of --until/--max: reset as a program start does, run, report the machine.
#include <cstdio>
#include <string>

#include "target/core/simulator.h"
#include "tools/cli/cli_session.h"
#include "tools/cli/load_program.h"

namespace tarx::cli {

namespace {

// Writes two lowercase digits per byte, high nibble first, so the result always has 2*count
// characters; for example the byte 0x3A gives "3a".
std::string HexDigits(const uint8_t* bytes, size_t count) {
  static const char digits[] = "0123456789abcdef";
  std::string text(count * 2, '0');
  for (size_t i = 0; i < count; ++i) {
    text[2 * i] = digits[bytes[i] >> 4];
    text[2 * i + 1] = digits[bytes[i] & 15];
  }
  return text;
}

}  // namespace

std::string RegisterLine(const MachineState& m) {
  const auto& mem = m.InternalMemory;
  // The masked PSW value is used directly as the address of R0, so it can only be 0, 8, 16 or 24;
  // for example PSW=0x10 reads R0..R7 from 0x10..0x17.
  const int bank = mem[sfr::PSW] & 0x18;
  char text[160];
  std::snprintf(text, sizeof text, "PC=%04X A=%02X B=%02X PSW=%02X SP=%02X DPTR=%04X", m.TargetPC,
                mem[sfr::ACC], mem[sfr::B], mem[sfr::PSW], mem[sfr::SP], m.Dptr());
  std::string line = text;
  for (int r = 0; r < 8; ++r) {
    std::snprintf(text, sizeof text, " R%d=%02X", r, mem[bank + r]);
    line += text;
  }
  return line;
}

int RunBatch(CliSession& session) {
  MachineState& m = *session.machine;
  Simulator simulator(m, session.run);
  m.ResetForStart();
  const long until = session.options.until;
  const long max = session.options.max;
  // The simulator's run loop with the --until address as its stop address and --max as its
  // limit; the run starts unless it already stands at --until.
  bool at_until = until >= 0 && m.TargetPC == until;
  uint64_t executed = 0;
  // With --max 0 nothing runs, so executed stays 0 and the report says "max" unless the PC already
  // stood at --until.
  if (!at_until && max != 0) {
    Simulator::RunLimits limits;
    // Equal low and high bounds make the stop range a single address.
    if (until >= 0) limits.stop_low = limits.stop_high = int32_t(until);
    if (max >= 0) limits.max_instructions = uint64_t(max);
    limits.obey_stop_flags = false;
    const Simulator::RunResult result = simulator.Run(limits);
    executed = result.executed;
    // Any other way the run ends, including reaching the instruction limit, is reported as a --max
    // stop.
    at_until = result.end == Simulator::RunEnd::kStopAddress;
  }
  // Flushed before the report so the serial output files already hold everything the program sent.
  session.serial_files.Flush();
  if (session.options.json) {
    *session.out << "{\"pc\":" << m.TargetPC << ",\"instructions\":" << executed

                 << ",\"stop\":\"" << (at_until ? "until" : "max") << "\",\"internal\":\""
                 << HexDigits(m.InternalMemory.data(), m.InternalMemory.size())
                 << "\",\"xdata\":\"" << HexDigits(m.XdataMemory.data(), m.XdataMemory.size())
                 << "\",\"cycles\":" << m.Peripherals.cycles
                 << ",\"interrupts\":" << m.Peripherals.interrupts_taken << "}\n";
  } else {
    *session.out << RegisterLine(m) << "\n"
                 << (at_until ? "stopped at --until" : "stopped after --max") << " after "
                 << executed << " instructions, " << m.Peripherals.cycles << " cycles\n";
  }
  // Exit status 0 means the run stopped at --until and 3 means every other ending.
  return at_until ? 0 : 3;
}

}  // namespace tarx::cli
