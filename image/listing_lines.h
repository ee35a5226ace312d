// The instruction lines of the disassembly and mixed listings: their column layout, and the
// walk over the code image that keeps the linear disassembly in step with the instruction
// starts the code-flow trace found (";????" for the bytes in front of a real instruction).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarx {

class MachineState;

namespace listing_text {
inline constexpr const char* kNotEnoughMemory = "Not enough memory";  // string 132
inline constexpr const char* kUnaligned = ";????";
}  // namespace listing_text

// Appends one line without its line end: column 0 blank, 1-4 the address "%04X", two blanks,
// 7-12 the instruction bytes "%02X" each (two blanks for each missing one of three), two
// blanks, and from column 15 the text.
void AppendListingLine(std::string& out, int32_t address, const uint8_t* bytes, int count,
                       const char* text);

// Code memory bytes 0 .. length+1 as the listings read them: the disassembler reads two bytes
// past every instruction start, so the copy runs two bytes past `length`; bytes past the 64 KB
// code space read as 0.
std::vector<uint8_t> ListingCode(const MachineState& machine, int32_t length);

// One step of the walk.
struct ListingStep {
  int32_t start = 0;         // the line's address
  int count = 0;             // bytes shown (1..3)
  bool instruction = false;  // false for a ";????" line, which gets no map entry
  char text[32] = {};
};

class ListingWalk {
 public:
  // `code` as ListingCode gives it; `marks` the trace's code-start marks (length + 2 bytes), or
  // null for a plain linear walk.
  ListingWalk(const uint8_t* code, const uint8_t* marks, int32_t length)
      : code_(code), marks_(marks), length_(length) {}

  bool done() const { return cursor_ >= length_; }
  int32_t cursor() const { return cursor_; }
  // Disassembles at the cursor and advances past the line.
  ListingStep Next();

 private:
  const uint8_t* code_;
  const uint8_t* marks_;
  int32_t length_;
  int32_t cursor_ = 0;
};

}  // namespace tarx
