// Writing code memory back: Intel HEX with 32 data bytes a line, or the raw bytes.
#include <cstdio>
#include <memory>

#include "image/code_image.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace tarx {

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

File Create(const std::string& path) { return File(std::fopen(path.c_str(), "wb"), std::fclose); }

}  // namespace

int SaveLength(const ProgramImage& image, bool ext_rom_on_target) {
  int length = image.CodeSize;
  if (ext_rom_on_target && image.TargetRomLast != 0 && image.TargetRomLast + 1 > length)
    length = image.TargetRomLast + 1;
  if (length > kCodeSpaceSize) length = kCodeSpaceSize;
  return length < 0 ? 0 : length;
}

bool SaveHexFile(const std::string& path, const MachineState& machine, const ProgramImage& image,
                 bool ext_rom_on_target, Reporter& reporter) {
  File file = Create(path);
  if (!file) {
    reporter.Message(image_text::kFileOpenError);
    return false;
  }
  const int length = SaveLength(image, ext_rom_on_target);
  bool ok = true;
  for (int address = 0; address < length;) {
    const int n = length - address < 32 ? length - address : 32;
    char line[1 + 8 + 64 + 3 + 1];
    int at = std::snprintf(line, sizeof line, ":%02X%04X00", n, address);
    unsigned sum = unsigned(n) + unsigned(address >> 8) + unsigned(address & 0xFF);
    for (int i = 0; i < n; ++i) {
      const uint8_t byte = machine.CodeMemory[size_t(address + i)];
      at += std::snprintf(line + at, sizeof line - size_t(at), "%02X", byte);
      sum += byte;
    }
    std::snprintf(line + at, sizeof line - size_t(at), "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    ok = std::fputs(line, file.get()) >= 0 && ok;
    address += n;
  }
  ok = std::fputs(":00000001FF\n", file.get()) >= 0 && ok;
  ok = std::fclose(file.release()) == 0 && ok;
  if (!ok) reporter.Message(image_text::kFileOpenError);
  return ok;
}

bool SaveBinaryFile(const std::string& path, const MachineState& machine,
                    const ProgramImage& image, bool ext_rom_on_target, Reporter& reporter) {
  File file = Create(path);
  if (!file) {
    reporter.Message(image_text::kFileOpenError);
    return false;
  }
  const size_t length = size_t(SaveLength(image, ext_rom_on_target));
  bool ok = std::fwrite(machine.CodeMemory.data(), 1, length, file.get()) == length;
  ok = std::fclose(file.release()) == 0 && ok;
  if (!ok) reporter.Message(image_text::kFileOpenError);
  return ok;
}

}  // namespace tarx
