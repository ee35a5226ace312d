// Intel HEX, read character by character: a record is a run of hex digits after ':', and any
// other character ends it. Checksums are not verified.

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/input_file.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace tarx {

namespace {

bool IsHexDigit(int c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Field holds the parser's state. kOutside ignores digits until the next ':'. Each other value
// names the field whose digits are being gathered, and kBase is the four-digit payload of a type
// 02 or 04 record.
enum class Field { kOutside, kLength, kAddress, kType, kData, kBase };

}  // namespace

int LoadHexFile(const std::string& path, int start_offset, MachineState& machine,
                ProgramImage& image, DebugInfo& debug, Reporter& reporter) {
  // Debug info is released before the read, so it is gone even when the file then fails to open.
  ReleaseDebugInfo(debug, image);
  std::string text;
  if (ReadInputFile(path, kMaxHexFileSize, text) != InputFileStatus::kOk) {
    reporter.Message(image_text::kFileOpenError);
    return -1;
  }
  const int result = LoadHexText(text, start_offset, machine, image);
  // The checksums are checked in a separate pass over the same text. A bad one is reported only
  // when something was stored (result > 0), and the load result is returned unchanged.
  const int bad_line = FirstBadHexChecksumLine(text);
  if (result > 0 && bad_line > 0) reporter.Message(BadHexChecksumText(bad_line));
  return result;
}

int LoadHexText(const std::string& text, int start_offset, MachineState& machine,
                ProgramImage& image) {
  Field field = Field::kOutside;
  std::string digits;
  int record_length = 0, record_type = 0, taken = 0;
  int64_t record_address = 0, segment_base = 0, linear_base = 0, highest = 0;
  int result = 0;
  // Characters a field needs before it is complete.
  auto needed = [&]() -> size_t {
    switch (field) {
      case Field::kLength: case Field::kType: case Field::kData: return 2;
      case Field::kAddress: case Field::kBase: return 4;
      default: return 0;
    }
  };
  bool end_of_file = false;
  for (size_t at = 0; !end_of_file && at < text.size(); ++at) {
    const int c = static_cast<unsigned char>(text[at]);
    // Any character other than a hex digit ends the current field and drops its partial digits. A
    // ':' starts a new record at its length field; anything else (a line end, a blank) falls back
    // to kOutside, so a record split by a blank loses its remaining fields.
    if (!IsHexDigit(c)) {
      field = c == ':' ? Field::kLength : Field::kOutside;
      digits.clear();
      continue;
    }
    if (field == Field::kOutside) continue;
    digits += char(c);
    if (digits.size() < needed()) continue;
    const int value = HexTextToInt(digits);
    digits.clear();
    switch (field) {
      case Field::kLength:
        record_length = value;
        field = Field::kAddress;
        break;
      case Field::kAddress:
        record_address = value;
        field = Field::kType;
        break;
      case Field::kType:
        record_type = value;
        // Type 01 ends the whole scan, and text after it is never read.
        if (record_type == 0x01) {
          end_of_file = true;
        } else if (record_type == 0x00) {
          taken = 0;
          // A data record of length 0 stores nothing and goes straight back to kOutside.
          field = record_length > 0 ? Field::kData : Field::kOutside;
        } else if (record_type == 0x02 || record_type == 0x04) {
          field = Field::kBase;
        } else {
          field = Field::kOutside;  // types 03 and above 04 are ignored
        }
        break;
      case Field::kData: {
        // Both bases stay in force for the records that follow and add up. Example: a type 04
        // value 0x0001 gives linear_base 0x10000, so record address 0x0010 with start_offset 0
        // yields 0x10010, which is stored only if it is below kCodeSpaceSize.
        const int64_t address = record_address + segment_base + linear_base + start_offset;
        // The address advances for every byte, stored or dropped, so the next byte keeps its
        // place.
        ++record_address;
        if (address >= 0 && address < kCodeSpaceSize) {
          machine.CodeMemory[size_t(address)] = uint8_t(value);
          result = 1;
          if (address > highest) highest = address;
        }
        // After record_length bytes the field returns to kOutside, so the checksum digits are
        // skipped.
        if (++taken >= record_length) field = Field::kOutside;
        break;
      }
      case Field::kBase:
        // Type 02 scales by 16 (0x1000 gives 0x10000); type 04 scales by 65536.
        if (record_type == 0x02) segment_base = int64_t(value) * 16;
        else linear_base = int64_t(value) * 65536;
        field = Field::kOutside;
        break;
      case Field::kOutside:
        break;
    }
  }
  // result is 1 only if at least one byte landed in code memory. CodeSize only grows, to the
  // highest stored address plus one.
  if (result == 1 && highest + 1 > image.CodeSize) image.CodeSize = int32_t(highest + 1);
  return result;
}

}  // namespace tarx
