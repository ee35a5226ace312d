// How a random program is laid out:
// - Code memory starts as random bytes. Instructions are written at a cursor and executed at
//   once; `used_` marks every byte that is code or was read by MOVC, so it never changes later.
// - Before each instruction there must be room for it, a PSW follow-up and an escape LJMP; when
//   there is not, an LJMP moves the cursor to a fresh free block.
// - Taken branches, jumps and calls go to free blocks; a call reserves the block after itself so
//   its RET can continue there.
// - The stack lives in upper RAM at C0h-FFh. Direct addresses cannot reach it; an @Ri write whose
//   pointer aims there gets its Ri reloaded first. SP itself is never a random operand.
// Faults of s51 0.6.4 steered around (our simulator is not bent to them):
// - RS0/RS1 changed by bit instructions do not switch its register bank: those two bits are never
//   bit operands (PSW written as a byte is fine).
// - A P bit written into PSW stays until ACC is written: every instruction naming PSW (as a
//   byte or a bit) is followed by MOV A,#d.
// - MOVC A,@A+DPTR past FFFFh reads 0 instead of wrapping: such a MOVC is not generated.
// - Code it was not given reads FFh: the image covers all 64 KB.
// Ports, timers, serial port, interrupt and power SFRs are never operands.
#include "random_program.h"

#include <algorithm>
#include <array>
#include <memory>
#include <random>

#include "target/core/machine_state.h"
#include "target/core/opcode_table.h"
#include "target/core/simulator.h"

namespace tarx::difftest {

namespace {

constexpr int kStackBase = 0xBF;   // SP at the start: the stack grows into C0h-FFh
constexpr int kStackLimit = 0xE8;  // no push or call once SP is this high
constexpr int kCodeLow = 0x0200, kCodeHigh = 0xFF00;
enum : uint8_t { kFree = 0, kUsed = 1, kReserved = 2 };

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {
    for (auto& b : m_->CodeMemory) b = uint8_t(rng_());
    m_->ResetForStart();
    used_.fill(kFree);
  }

  RandomProgram Run(int count) {
    Preamble();
    for (int done = 0; done < count;) {
      if (!Room(cursor_, 8)) Escape();
      if (TryRandomInstruction()) ++done;
    }
    RandomProgram program;
    program.image.assign(m_->CodeMemory.begin(), m_->CodeMemory.end());
    program.end_address = int(cursor_);
    program.instructions = executed_count_;
    program.executed = executed_;
    program.problem = problem_;
    return program;
  }

 private:
  uint8_t& Ram(int index) { return m_->InternalMemory[index]; }
  int Bank() { return Ram(sfr::PSW) & 0x18; }
  int Random(int below) { return int(rng_() % unsigned(below)); }

  bool Room(uint32_t at, int n) const {
    if (at + n > 0x10000) return false;
    for (int i = 0; i < n; ++i)
      if (used_[at + i] != kFree) return false;
    return true;
  }
  // A random free block of n bytes in [low, high), or -1.
  int FindFree(int n, int low = kCodeLow, int high = kCodeHigh) {
    for (int tries = 0; tries < 64; ++tries) {
      const int at = low + Random(high - low - n);
      const bool clear_of_cursor = at >= int(cursor_) + 16 || at + n <= int(cursor_);
      if (clear_of_cursor && Room(at, n)) return at;
    }
    return -1;
  }

  // Writes the instruction at the cursor, executes it, and moves the cursor to where it went.
  void Emit(const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (used_[cursor_ + i] == kUsed && problem_.empty())
        problem_ = "code written twice at " + std::to_string(cursor_ + i) + " after " +
                   std::to_string(executed_count_) + " instructions, opcode " +
                   std::to_string(bytes[0]);
      m_->CodeMemory[cursor_ + i] = bytes[i];
      used_[cursor_ + i] = kUsed;
    }
    m_->TargetPC = int32_t(cursor_);
    sim_.ExecuteInstruction();
    executed_.set(bytes[0]);
    ++executed_count_;
    cursor_ = uint32_t(m_->TargetPC);
  }

  void Escape() {
    int target = FindFree(48);
    for (int at = kCodeLow; target < 0 && at < kCodeHigh; ++at)
      if (Room(uint32_t(at), 16)) target = at;
    Emit({0x02, uint8_t(target >> 8), uint8_t(target)});
  }

  void Preamble() {
    Emit({0x75, sfr::SP, kStackBase});
    Emit({0x75, sfr::P2, uint8_t(rng_())});  // high byte of MOVX @Ri
    for (int i = 0; i < 24; ++i) {  // upper RAM, stack area included
      Emit({0x78, uint8_t(0x80 + Random(0x80))});
      Emit({0x76, uint8_t(rng_())});
    }
    for (int i = 0; i < 48; ++i) Emit({0x75, uint8_t(Random(0x80)), uint8_t(rng_())});
    Emit({0x90, uint8_t(rng_()), uint8_t(rng_())});
    Emit({0x75, sfr::B, uint8_t(rng_())});
    Emit({0x75, sfr::PSW, uint8_t(rng_())});
    Emit({0x74, uint8_t(rng_())});
  }

  uint8_t SafeDirect() {
    static constexpr uint8_t kSfrs[] = {sfr::ACC, sfr::B, sfr::PSW, sfr::DPL, sfr::DPH};
    return Random(6) == 0 ? kSfrs[Random(5)] : uint8_t(Random(0x80));
  }
  uint8_t SafeBit() {
    static constexpr uint8_t kPswBits[] = {0xD0, 0xD1, 0xD2, 0xD5, 0xD6, 0xD7};
    switch (Random(8)) {
      case 0: return uint8_t(0xE0 + Random(8));  // ACC
      case 1: return uint8_t(0xF0 + Random(8));  // B
      case 2: return kPswBits[Random(6)];        // PSW without RS0/RS1
      default: return uint8_t(Random(0x80));
    }
  }
  static bool WritesAtRi(uint8_t op) {
    switch (op & 0xFE) {
      case 0x06: case 0x16: case 0x76: case 0xA6: case 0xC6: case 0xD6: case 0xF6: return true;
      default: return false;
    }
  }
  // A relative offset from `next` to a free block clear of the instruction itself, or -1.
  int FreeRel(uint32_t at, int length) {
    const int next = int(at) + length;
    for (int tries = 0; tries < 32; ++tries) {
      const int rel = Random(256) - 128;
      const int target = next + rel;
      if (target >= next + 5 || target + 16 <= int(at)) {
        if (target >= 0 && Room(uint32_t(target), 16)) return rel;
      }
    }
    return -1;
  }

  // LJMP/LCALL take all 16 bits; AJMP/ACALL carry address bits 8-10 in their opcode.
  static void SetAbsoluteTarget(std::vector<uint8_t>& bytes, int target) {
    if (bytes.size() == 3) {
      bytes[1] = uint8_t(target >> 8), bytes[2] = uint8_t(target);
    } else {
      bytes[0] = uint8_t((bytes[0] & 0x1F) | (((target >> 8) & 7) << 5));
      bytes[1] = uint8_t(target);
    }
  }

  bool TryRandomInstruction() {
    const uint8_t op = uint8_t(rng_());
    const OpcodeInfo& info = OpcodeOf(op);
    const int length = info.length;
    // An @Ri write whose pointer aims at the stack gets MOV Ri,#d first (2 more bytes).
    const bool fix_ri = WritesAtRi(op) && Ram(Bank() + (op & 1)) >= 0xC0;
    if (!Room(cursor_, length + 5 + (fix_ri ? 2 : 0))) return false;
    std::vector<uint8_t> bytes(size_t(length), 0);
    bytes[0] = op;
    bool names_psw = false;
    for (Operand kind : info.operands) {
      switch (kind) {
        case Operand::kDirect1: case Operand::kDirect2: {
          const uint8_t d = SafeDirect();
          names_psw |= d == sfr::PSW;
          bytes[kind == Operand::kDirect1 ? 1 : 2] = d;
          break;
        }
        case Operand::kBit1: case Operand::kNotBit1: {
          const uint8_t b = SafeBit();
          names_psw |= (b & 0xF8) == sfr::PSW;
          bytes[1] = b;
          break;
        }
        case Operand::kImm1: bytes[1] = uint8_t(rng_()); break;
        case Operand::kImm2: bytes[2] = uint8_t(rng_()); break;
        case Operand::kImm16: bytes[1] = uint8_t(rng_()), bytes[2] = uint8_t(rng_()); break;
        default: break;
      }
    }
    const uint8_t a = Ram(sfr::ACC);
    const int sp = Ram(sfr::SP);
    const uint32_t next = cursor_ + uint32_t(length);
    switch (info.flow) {
      case FlowClass::kPlain:
        break;
      case FlowClass::kJump: {
        int target;
        if (op == 0x80) {  // SJMP
          const int rel = FreeRel(cursor_, length);
          if (rel < 0) return false;
          bytes[1] = uint8_t(rel);
          break;
        } else if (op == 0x02) {
          target = FindFree(32);
        } else {  // AJMP: inside the 2 KB page of the next instruction
          const int page = int(next & 0xF800);
          target = FindFree(32, std::max(page, kCodeLow), std::min(page + 0x800, kCodeHigh));
        }
        if (target < 0) return false;
        SetAbsoluteTarget(bytes, target);
        break;
      }
      case FlowClass::kConditionalBranch: {
        const int rel = FreeRel(cursor_, length);
        if (rel < 0) return false;
        bytes[length - 1] = uint8_t(rel);
        break;
      }
      case FlowClass::kCall: {
        if (sp >= kStackLimit || !Room(next, 16)) return false;
        for (int i = 0; i < 16; ++i) used_[next + i] = kReserved;  // where RET comes back
        int target;
        if (op == 0x12) {
          target = FindFree(32);
        } else {
          const int page = int(next & 0xF800);
          target = FindFree(32, std::max(page, kCodeLow), std::min(page + 0x800, kCodeHigh));
        }
        if (target < 0) {
          for (int i = 0; i < 16; ++i) used_[next + i] = kFree;
          return false;
        }
        SetAbsoluteTarget(bytes, target);
        Emit(bytes);
        frames_.push_back({next, 0});
        return true;
      }
      case FlowClass::kReturn: {
        if (frames_.empty() || frames_.back().pushes != 0) return false;
        const uint32_t back = frames_.back().return_address;
        frames_.pop_back();
        for (int i = 0; i < 16; ++i) used_[back + i] = kFree;
        Emit(bytes);
        if (cursor_ != back) problem_ = "a return went astray in the generator";
        return true;
      }
      case FlowClass::kComputedJump: {  // MOV DPTR,#(target - A) first
        const int target = FindFree(32);
        if (target < 0 || target < a) return false;
        const int dptr = target - a;
        Emit({0x90, uint8_t(dptr >> 8), uint8_t(dptr)});
        Emit(bytes);
        return true;
      }
    }
    // Operand checks that depend on the machine state.
    if (op == 0xC0 && sp >= kStackLimit) return false;
    if (op == 0xC0) ++Frame().pushes;
    if (op == 0xD0) {
      if (Frame().pushes == 0) return false;
      --Frame().pushes;
    }
    if (op == 0x93 || op == 0x83) {  // MOVC: freeze the byte read
      const uint32_t base = op == 0x93 ? uint32_t(Ram(sfr::DPH) * 256 + Ram(sfr::DPL)) : next;
      const uint32_t from = base + Ram(sfr::ACC);
      if (from > 0xFFFF || used_[from] == kReserved || (from >= cursor_ && from < cursor_ + 16))
        return false;
      used_[from] = kUsed;
    }
    if (fix_ri) Emit({uint8_t(0x78 + (op & 1)), uint8_t(Random(0xC0))});
    Emit(bytes);
    if (names_psw) Emit({0x74, uint8_t(rng_())});  // MOV A,#d: the reference re-reads P from A
    return true;
  }

  struct CallFrame {
    uint32_t return_address;
    int pushes;
  };
  CallFrame& Frame() {
    if (frames_.empty()) return top_;
    return frames_.back();
  }

  std::mt19937 rng_;
  std::unique_ptr<MachineState> m_ = std::make_unique<MachineState>();
  RunVariables run_;
  Simulator sim_{*m_, run_};
  std::array<uint8_t, 0x10000> used_{};
  uint32_t cursor_ = 0;
  std::vector<CallFrame> frames_;
  CallFrame top_{0, 0};
  std::bitset<256> executed_;
  long executed_count_ = 0;
  std::string problem_;
};

}  // namespace

RandomProgram GenerateRandomProgram(uint32_t seed, int count) {
  auto generator = std::make_unique<Generator>(seed);
  return generator->Run(count);
}

std::string ImageToHex(const std::vector<uint8_t>& image) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  auto put = [&](uint8_t b, unsigned& sum) {
    text += digits[b >> 4];
    text += digits[b & 15];
    sum += b;
  };
  for (size_t at = 0; at < image.size(); at += 32) {
    const size_t n = std::min<size_t>(32, image.size() - at);
    unsigned sum = 0;
    text += ':';
    put(uint8_t(n), sum);
    put(uint8_t(at >> 8), sum);
    put(uint8_t(at), sum);
    put(0, sum);
    for (size_t i = 0; i < n; ++i) put(image[at + i], sum);
    put(uint8_t(-sum), sum);
    text += '\n';
  }
  text += ":00000001FF\n";
  return text;
}

}  // namespace tarx::difftest
