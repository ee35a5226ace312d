/*
 * Turns one 8051 instruction into listing text. Two compile-time tables map each direct address
 * and each bit address to a register or flag name. TextOut appends characters into the caller's
 * buffer. PutOperand renders each operand kind named in the opcode table. Disassemble51 writes the
 * mnemonic, pads it, joins the operands with commas, ends the text with a zero and moves the
 * address past the instruction.
 */
#include "dialoglib/disassembler.h"

#include <array>

#include "target/core/opcode_table.h"

namespace tarx {

namespace {

// Only the named special function registers get an entry; every other byte stays null, and Named
// then prints it in hexadecimal.
constexpr std::array<const char*, 256> MakeDirectNames() {
  std::array<const char*, 256> names{};
  names[0x80] = "P0";
  names[0x81] = "SP";
  names[0x82] = "DPL";
  names[0x83] = "DPH";
  names[0x87] = "PCON";
  names[0x88] = "TCON";
  names[0x89] = "TMOD";
  names[0x8A] = "TL0";
  names[0x8B] = "TL1";
  names[0x8C] = "TH0";
  names[0x8D] = "TH1";
  names[0x90] = "P1";
  names[0x98] = "SCON";
  names[0x99] = "SBUF";
  names[0xA0] = "P2";
  names[0xA8] = "IE";
  names[0xB0] = "P3";
  names[0xB8] = "IP";
  names[0xD0] = "PSW";
  names[0xE0] = "ACC";
  names[0xF0] = "B";
  return names;
}

// Each group names the eight bits starting at its base, so a bit address is base + bit number:
// 0xD7 is psw[7], "CY". Null slots, such as bit 1 of PSW, are printed in hexadecimal.
constexpr std::array<const char*, 256> MakeBitNames() {
  std::array<const char*, 256> names{};
  const char* const p0[8] = {"P0.0", "P0.1", "P0.2", "P0.3", "P0.4", "P0.5", "P0.6", "P0.7"};
  const char* const tcon[8] = {"IT0", "IE0", "IT1", "IE1", "TR0", "TF0", "TR1", "TF1"};
  const char* const p1[8] = {"P1.0", "P1.1", "P1.2", "P1.3", "P1.4", "P1.5", "P1.6", "P1.7"};
  const char* const scon[8] = {"RI", "TI", "RB8", "TB8", "REN", "SM2", "SM1", "SM0"};
  const char* const p2[8] = {"P2.0", "P2.1", "P2.2", "P2.3", "P2.4", "P2.5", "P2.6", "P2.7"};
  const char* const ie[8] = {"EX0", "ET0", "EX1", "ET1", "ES", nullptr, nullptr, "EA"};
  const char* const p3[8] = {"P3.0", "P3.1", "P3.2", "P3.3", "P3.4", "P3.5", "P3.6", "P3.7"};
  const char* const ip[8] = {"PX0", "PT0", "PX1", "PT1", "PS", nullptr, nullptr, nullptr};
  const char* const psw[8] = {"P", nullptr, "OV", "RS0", "RS1", "F0", "AC", "CY"};
  const char* const acc[8] = {"ACC.0", "ACC.1", "ACC.2", "ACC.3",
                              "ACC.4", "ACC.5", "ACC.6", "ACC.7"};
  const struct {
    int base;
    const char* const* names;
  } groups[] = {{0x80, p0}, {0x88, tcon}, {0x90, p1}, {0x98, scon}, {0xA0, p2},
                {0xA8, ie}, {0xB0, p3},   {0xB8, ip}, {0xD0, psw},  {0xE0, acc}};
  for (const auto& group : groups)
    for (int i = 0; i < 8; ++i) names[group.base + i] = group.names[i];
  return names;
}

constexpr std::array<const char*, 256> kDirectNames = MakeDirectNames();
constexpr std::array<const char*, 256> kBitNames = MakeBitNames();

// Upper-case digits, so values print as "0FFH" rather than "0ffH".
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Appends to a fixed buffer; the longest text (23 characters) fits with room to spare.
struct TextOut {
  // Next free character of the buffer; Put never adds a terminator, so Disassemble51 writes the
  // zero at the end.
  char* p;
  void Put(char c) { *p++ = c; }
  void Put(const char* s) {
    while (*s != '\0') *p++ = *s++;
  }
  // "0%02XH" or "0%04XH".
  void Hex(unsigned value, int digits) {
    Put('0');
    // Two digits use shifts 4 and 0, four digits use 12, 8, 4 and 0; 0x3A with two digits gives
    // "03AH".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
      Put(kHexDigits[(value >> shift) & 15]);
    Put('H');
  }
  // A null name means the address has no name, so the raw byte is written in hexadecimal.
  void Named(const char* name, unsigned value) {
    if (name != nullptr)
      Put(name);
    else
      Hex(value, 2);
  }
};

// b1 and b2 are the bytes after the opcode, read whether or not the instruction uses them; address
// is the opcode's own address, which FlowTarget needs.
void PutOperand(TextOut& out, Operand operand, int32_t address, uint8_t op, uint8_t b1,
                uint8_t b2) {
  switch (operand) {
    case Operand::kNone:
      break;
    case Operand::kA:
      out.Put("A");
      break;
    case Operand::kAB:
      out.Put("AB");
      break;
    case Operand::kC:
      out.Put("C");
      break;
    case Operand::kDptr:
      out.Put("DPTR");
      break;
    case Operand::kAtDptr:
      out.Put("@DPTR");
      break;
    case Operand::kAtADptr:
      out.Put("@A+DPTR");
      break;
    case Operand::kAtAPc:
      out.Put("@A+PC");
      break;
    case Operand::kRn:
      out.Put('R');
      // The register number is in the low three bits of the opcode: 0xE9 & 7 = 1 gives "R1".
      out.Put(char('0' + (op & 7)));
      break;
    case Operand::kAtRi:
      out.Put("@R");
      // Only bit 0 of the opcode selects the register, giving @R0 or @R1.
      out.Put(char('0' + (op & 1)));
      break;
    case Operand::kDirect1:
      out.Named(kDirectNames[b1], b1);
      break;
    case Operand::kDirect2:
      // The second operand byte is used when the first operand byte holds something else.
      out.Named(kDirectNames[b2], b2);
      break;
    case Operand::kBit1:
      out.Named(kBitNames[b1], b1);
      break;
    case Operand::kNotBit1:
      out.Put('/');
      out.Named(kBitNames[b1], b1);
      break;
    case Operand::kImm1:
      out.Put('#');
      out.Hex(b1, 2);
      break;
    case Operand::kImm2:
      out.Put('#');
      out.Hex(b2, 2);
      break;
    case Operand::kImm16:
      out.Put('#');
      // b1 is the high byte: b1 0x12 and b2 0x34 give "#01234H".
      out.Hex(b1 * 256u + b2, 4);
      break;
    case Operand::kAddr16:
    case Operand::kAbs11:
    case Operand::kRel1:
    case Operand::kRel2:
      // Relative targets are shown modulo 65536.
      out.Hex(unsigned(FlowTarget(address, op, b1, b2)) & 0xFFFF, 4);
      break;
  }
}

}  // namespace

const char* DirectAddressName(int value) {
  // The range check keeps the index inside the 256-entry table; any other value gives null.
  return value >= 0 && value < 256 ? kDirectNames[value] : nullptr;
}

const char* BitAddressName(int value) {
  return value >= 0 && value < 256 ? kBitNames[value] : nullptr;
}

void Disassemble51(const uint8_t* code, int32_t& address, char* text) {
  const uint8_t op = code[address], b1 = code[address + 1], b2 = code[address + 2];
  const OpcodeInfo& info = OpcodeOf(op);
  TextOut out{text};
  out.Put(info.mnemonic);
  // NOP and ";REMAIN" stand alone; every other mnemonic is padded, even RET and RETI.
  if (op != 0x00 && op != 0xA5) {
    while (out.p - text < 7) out.Put(' ');
    // Operands stop at the first kNone, so an instruction with one operand prints no trailing
    // comma.
    for (size_t i = 0; i < info.operands.size() && info.operands[i] != Operand::kNone; ++i) {
      if (i > 0) out.Put(',');
      PutOperand(out, info.operands[i], address, op, b1, b2);
    }
  }
  *out.p = '\0';
  // Added without wrapping, so an instruction near 0FFFFH leaves the address past 65535.
  address += info.length;
}

std::string Disassemble51(const uint8_t* code, int32_t& address) {
  // The local buffer has the size the header requires of callers.
  char text[kDisassemblyTextSize];
  Disassemble51(code, address, text);
  return text;
}

}  // namespace tarx
