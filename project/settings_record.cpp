/*
 * Converts between SettingsRecord and its byte image field by field at fixed offsets, so the image
 * does not depend on how the host lays out or orders bytes in the struct. Integers go through
 * PutInt32 and GetInt32, and each text field is copied as all 256 of its bytes. StoreTextField and
 * ReadTextField move text between std::string and those fields.
 */
#include "project/settings_record.h"

#include <algorithm>
#include <cstring>

#include "project/little_endian.h"

namespace tarx {

namespace {

// The six 32-bit values stored from 0x744 on, right after the seven text fields.
constexpr size_t kIntsAfterTexts = 6;

void PutText(SettingsRecord::Bytes& out, size_t offset, const char (&field)[kTextFieldSize]) {
  // The whole field is copied, bytes after the terminator included, so the image holds exactly
  // what the field holds.
  std::memcpy(out.data() + offset, field, kTextFieldSize);
}

void GetText(const SettingsRecord::Bytes& in, size_t offset, char (&field)[kTextFieldSize]) {
  std::memcpy(field, in.data() + offset, kTextFieldSize);
}

}  // namespace

SettingsRecord::Bytes SettingsRecord::Encode() const {
  Bytes out{};
  const int32_t* fields = emulator.Fields();
  // The emulator settings' integers are laid out one after another from offset 0, so field i lands
  // at 4 * i.
  for (int i = 0; i < EmulatorSettings::kFieldCount; ++i) PutInt32(out.data() + 4 * i, fields[i]);
  PutText(out, 0x044, assemblerPath);
  PutText(out, 0x144, plmPath);
  PutText(out, 0x244, compilerPath);
  PutText(out, 0x344, linkerPath);
  PutText(out, 0x444, includePath);
  PutText(out, 0x544, libraryPath);
  PutText(out, 0x644, lastProjectPath);
  // The order matches the offsets 0x744 to 0x758; tabSize, at index 5, lands at 0x744 + 20 =
  // 0x758.
  const int32_t tail[kIntsAfterTexts] = {windowCount,     kindCount,  continualDelay,
                                         clearCodeOnLoad, hexDisplay, tabSize};
  for (size_t i = 0; i < kIntsAfterTexts; ++i) PutInt32(out.data() + 0x744 + 4 * i, tail[i]);
  return out;
}

SettingsRecord SettingsRecord::Decode(const Bytes& in) {
  SettingsRecord record{};
  int32_t* fields = record.emulator.Fields();
  // No value is checked here; LoadSettings limits tabSize itself.
  for (int i = 0; i < EmulatorSettings::kFieldCount; ++i) fields[i] = GetInt32(in.data() + 4 * i);
  GetText(in, 0x044, record.assemblerPath);
  GetText(in, 0x144, record.plmPath);
  GetText(in, 0x244, record.compilerPath);
  GetText(in, 0x344, record.linkerPath);
  GetText(in, 0x444, record.includePath);
  GetText(in, 0x544, record.libraryPath);
  GetText(in, 0x644, record.lastProjectPath);
  int32_t* tail[kIntsAfterTexts] = {&record.windowCount,     &record.kindCount,
                                    &record.continualDelay,  &record.clearCodeOnLoad,
                                    &record.hexDisplay,      &record.tabSize};
  for (size_t i = 0; i < kIntsAfterTexts; ++i) *tail[i] = GetInt32(in.data() + 0x744 + 4 * i);
  return record;
}

void StoreTextField(char (&field)[kTextFieldSize], const std::string& text) {
  // The field is zero-filled first, so a shorter text leaves no old bytes behind and byte 255 is
  // always a terminator; a 300-byte text keeps its first 255 bytes.
  std::memset(field, 0, kTextFieldSize);
  std::memcpy(field, text.data(), std::min(text.size(), kMaxTextLength));
}

std::string ReadTextField(const char (&field)[kTextFieldSize]) {
  // strnlen stops at 256, so a field without a zero reads as 256 characters and never runs past
  // the field.
  return std::string(field, strnlen(field, kTextFieldSize));
}

}  // namespace tarx
