// The register list: the CPU registers and most used SFRs in the register window's display order,
// with where each value lives, its width and how it is written. The register window draws and
// edits these rows; the source editor's tips look register names up in the same list.
#pragma once

#include <array>
#include <string_view>

#include "target/core/machine_state.h"

namespace tarx {

enum class RegisterSource {
  kPc,    // TargetPC, 16 bits
  kDptr,  // DPH:DPL, 16 bits
  kBank,  // R0-R7 of the bank PSW selects; `address` is the register number
  kSfr,   // the byte at `address` (an InternalMemory index)
};

struct RegisterRow {
  const char* label;  // six characters, right-aligned with leading blanks
  RegisterSource source;
  int address;
  // Width in bits (16 or 8) and the value's form in the window ("%04X" or "%02X").
  constexpr int width() const {
    return source == RegisterSource::kPc || source == RegisterSource::kDptr ? 16 : 8;
  }
  constexpr const char* format() const { return width() == 16 ? "%04X" : "%02X"; }
};

inline constexpr std::array<RegisterRow, 34> kRegisterList = {{
    {"    PC", RegisterSource::kPc, 0},         {"  DPTR", RegisterSource::kDptr, 0},
    {"   PSW", RegisterSource::kSfr, sfr::PSW}, {"   ACC", RegisterSource::kSfr, sfr::ACC},
    {"     B", RegisterSource::kSfr, sfr::B},   {"    SP", RegisterSource::kSfr, sfr::SP},
    {"    R0", RegisterSource::kBank, 0},       {"    R1", RegisterSource::kBank, 1},
    {"    R2", RegisterSource::kBank, 2},       {"    R3", RegisterSource::kBank, 3},
    {"    R4", RegisterSource::kBank, 4},       {"    R5", RegisterSource::kBank, 5},
    {"    R6", RegisterSource::kBank, 6},       {"    R7", RegisterSource::kBank, 7},
    {"   TL0", RegisterSource::kSfr, sfr::TL0}, {"   TH0", RegisterSource::kSfr, sfr::TH0},
    {"  TMOD", RegisterSource::kSfr, sfr::TMOD}, {"  TCON", RegisterSource::kSfr, sfr::TCON},
    {"  PCON", RegisterSource::kSfr, sfr::PCON}, {"    IP", RegisterSource::kSfr, sfr::IP},
    {"    IE", RegisterSource::kSfr, sfr::IE},  {"    P1", RegisterSource::kSfr, sfr::P1},
    {"    P3", RegisterSource::kSfr, sfr::P3},  {"   TL1", RegisterSource::kSfr, sfr::TL1},
    {"   TH1", RegisterSource::kSfr, sfr::TH1}, {"  SBUF", RegisterSource::kSfr, sfr::SBUF},
    {"  SCON", RegisterSource::kSfr, sfr::SCON}, {"    P0", RegisterSource::kSfr, sfr::P0},
    {"    P2", RegisterSource::kSfr, sfr::P2},  {" T2CON", RegisterSource::kSfr, sfr::T2CON},
    {"RCAP2L", RegisterSource::kSfr, sfr::RCAP2L}, {"RCAP2H", RegisterSource::kSfr, sfr::RCAP2H},
    {"   TL2", RegisterSource::kSfr, sfr::TL2}, {"   TH2", RegisterSource::kSfr, sfr::TH2},
}};

// Source codes of the "Modify Register" dialog and of the name lookup: the program counter,
// DPTR, or else an internal address.
inline constexpr int kRegisterSourcePc = 0xFFFF;
inline constexpr int kRegisterSourceDptr = 0x8382;

// How many rows of the list a device family has: 0 all 34; 1 no Timer 2 registers (29); 2 also
// no P0, P2 (27); 3 also no TL1, TH1, SBUF, SCON (23).
int RegisterRowCount(int family);

// The row's source code, with R0-R7 in the bank PSW selects now.
int RegisterSourceOf(const MachineState& machine, const RegisterRow& row);
// The row's value now (16 bits for PC and DPTR).
int ReadRegister(const MachineState& machine, const RegisterRow& row);
// The value of a source code (0xFFFF PC, 0x8382 DPTR, else the byte at that internal address).
int ReadRegisterSource(const MachineState& machine, int source);
// The register a name means, compared without regard to case with the labels without their
// blanks, then "DPH", "DPL" and "A": its source code, or -1 for no register.
int RegisterSourceOfName(const MachineState& machine, std::string_view name);

}  // namespace tarx
