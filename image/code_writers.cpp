// Writing code memory back: Intel HEX with 32 data bytes a line, or the raw bytes. Both go
// through a temporary file renamed over the old one, so a failed write (a full disk) leaves the
// old file as it was and says that the write failed.
#include <cstdio>
#include <cstring>
#include <string>

#include "image/atomic_file.h"
#include "image/code_image.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace tarx {

namespace {

// A commit failure is shown as WriteFailedText with the writer's error number, and the caller gets
// false.
bool Commit(AtomicFileWriter& file, const std::string& path, Reporter& reporter) {
  if (file.Commit()) return true;
  reporter.Message(WriteFailedText(path, file.error()));
  return false;
}

}  // namespace

std::string WriteFailedText(const std::string& path, int error) {
  // An error of 0 adds no reason in parentheses.
  return "File write error: '" + path + "' could not be written" +
         (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string()) +
         "; the old file is unchanged.";
}

int SaveLength(const ProgramImage& image, bool ext_rom_on_target) {
  int length = image.CodeSize;
  // TargetRomLast 0 means no target ROM was read; otherwise the save reaches its last address:
  // CodeSize 0x100 and TargetRomLast 0x1FFF save 0x2000 bytes.
  if (ext_rom_on_target && image.TargetRomLast != 0 && image.TargetRomLast + 1 > length)
    length = image.TargetRomLast + 1;
  // Clamped to kCodeSpaceSize and never below 0.
  if (length > kCodeSpaceSize) length = kCodeSpaceSize;
  return length < 0 ? 0 : length;
}

std::string HexFileText(const MachineState& machine, int length) {
  std::string text;
  for (int address = 0; address < length;) {
    // 32 data bytes a record, the last taking the remainder: 70 bytes give 32, 32 and 6.
    const int n = length - address < 32 ? length - address : 32;
    // Room for the colon, count/address/type (8), 64 data digits, checksum and newline (3) and the
    // terminator.
    char line[1 + 8 + 64 + 3 + 1];
    int at = std::snprintf(line, sizeof line, ":%02X%04X00", n, address);
    // The sum covers count and both address bytes (record type 00 adds nothing), then the data;
    // the written checksum is its two's complement, so each record sums to 0 modulo 256.
    unsigned sum = unsigned(n) + unsigned(address >> 8) + unsigned(address & 0xFF);
    for (int i = 0; i < n; ++i) {
      const uint8_t byte = machine.CodeMemory[size_t(address + i)];
      at += std::snprintf(line + at, sizeof line - size_t(at), "%02X", byte);
      sum += byte;
    }
    std::snprintf(line + at, sizeof line - size_t(at), "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    text += line;
    address += n;
  }
  // The end record is written even when length is 0.
  text += ":00000001FF\n";
  return text;
}

bool SaveHexFile(const std::string& path, const MachineState& machine, const ProgramImage& image,
                 bool ext_rom_on_target, Reporter& reporter) {
  AtomicFileWriter file;
  if (!file.Open(path)) {
    reporter.Message(image_text::kFileOpenError);
    return false;
  }
  const std::string text = HexFileText(machine, SaveLength(image, ext_rom_on_target));
  file.Write(text.data(), text.size());
  return Commit(file, path, reporter);
}

bool SaveBinaryFile(const std::string& path, const MachineState& machine,
                    const ProgramImage& image, bool ext_rom_on_target, Reporter& reporter) {
  AtomicFileWriter file;
  if (!file.Open(path)) {
    reporter.Message(image_text::kFileOpenError);
    return false;
  }
  // Raw bytes from address 0, with no header.
  file.Write(machine.CodeMemory.data(), size_t(SaveLength(image, ext_rom_on_target)));
  return Commit(file, path, reporter);
}

}  // namespace tarx
