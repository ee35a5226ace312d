/*
 * Reads the register window's rows out of the machine state and maps register names to the same
 * source codes. RegisterSourceOf turns a row into a code, resolving R0-R7 through PSW's bank bits
 * at the moment of the call. ReadRegisterSource reads a code and ReadRegister chains the two.
 * RegisterSourceOfName matches names against the list's labels before three extra aliases.
 */
#include "target/core/register_list.h"

#include <cctype>

namespace tarx {

namespace {

// The label without its leading blanks.
std::string_view Name(const char* label) {
  std::string_view name(label);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  return name;
}

// Names of different lengths never match, so "R" does not find "R0".
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

int RegisterRowCount(int family) {
  switch (family) {
    // Each count keeps a prefix of kRegisterList, relying on the removed registers being the last
    // rows: family 1 drops T2CON through TH2. Any other family, negative included, gets every row.
    case 1: return 29;
    case 2: return 27;
    case 3: return 23;
    default: return int(kRegisterList.size());
  }
}

int RegisterSourceOf(const MachineState& machine, const RegisterRow& row) {
  switch (row.source) {
    case RegisterSource::kPc: return kRegisterSourcePc;
    case RegisterSource::kDptr: return kRegisterSourceDptr;
    // PSW bits 3-4 give 0, 8, 16 or 24, the bank's R0 address; for example, PSW 0x10 and R3 give
    // 0x13.
    case RegisterSource::kBank: return (machine.InternalMemory[sfr::PSW] & 0x18) + row.address;
    case RegisterSource::kSfr: return row.address;
  }
  return -1;
}

int ReadRegisterSource(const MachineState& machine, int source) {
  if (source == kRegisterSourcePc) return machine.TargetPC & 0xFFFF;
  if (source == kRegisterSourceDptr) return machine.Dptr();
  // Any other code outside 0-0xFF reads as 0.
  if (source < 0 || source > 0xFF) return 0;
  return machine.InternalMemory[size_t(source)];
}

int ReadRegister(const MachineState& machine, const RegisterRow& row) {
  return ReadRegisterSource(machine, RegisterSourceOf(machine, row));
}

int RegisterSourceOfName(const MachineState& machine, std::string_view name) {
  // No label is "A", so "A" falls through to ACC below.
  for (const RegisterRow& row : kRegisterList)
    if (SameName(Name(row.label), name)) return RegisterSourceOf(machine, row);
  if (SameName(name, "DPH")) return sfr::DPH;
  if (SameName(name, "DPL")) return sfr::DPL;
  if (SameName(name, "A")) return sfr::ACC;
  return -1;
}

}  // namespace tarx
