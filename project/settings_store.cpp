/*
 * Reads and writes ice.ini as the fixed settings record followed by the window restore list: a
 * length-prefixed key entry and placement entry for each window, then the raw kind bytes.
 * LoadSettings resets the restore list and the project before it reads, so anything it cannot read
 * leaves defaults behind. SaveSettings builds the whole image in memory and hands it to
 * WriteFileAtomically in one piece. SetDefaults, which Settings declares, is defined here as well.
 */
#include "project/settings_store.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "image/input_file.h"
#include "image/atomic_file.h"
#include "project/little_endian.h"
#include "project/settings_record.h"

namespace tarx {

void Settings::SetDefaults(const std::string& program_directory,
                           const std::string& tool_directory) {
  emulator = EmulatorSettings{};
  assemblerPath = plmPath = compilerPath = linkerPath = includePath = libraryPath =
      tool_directory.empty() ? program_directory : tool_directory;
  ContinualDelay = kDefaultContinualDelay;
  ClearCodeOnLoad = 1;
  hexDisplay = 0;
  tabSize = kDefaultTabSize;
}

namespace {

std::string SettingsPath(const std::string& program_directory) {
  return program_directory + "/" + kSettingsFileName;
}

// Reads one length-prefixed text of 1..255 bytes; false when the length is outside that range
// or the file ends inside it.
bool ReadEntry(const std::vector<uint8_t>& bytes, size_t& pos, std::string& text) {
  // Four bytes must remain for the length before it can be read.
  if (pos + 4 > bytes.size()) return false;
  const int32_t length = GetInt32(bytes.data() + pos);
  pos += 4;
  // The length counts only the text bytes; no terminator follows them in the file.
  if (length < 1 || length > 255 || pos + size_t(length) > bytes.size()) return false;
  text.assign(reinterpret_cast<const char*>(bytes.data() + pos), size_t(length));
  pos += size_t(length);
  return true;
}

void AppendEntry(std::vector<uint8_t>& out, const std::string& text) {
  uint8_t length[4];
  // This is the inverse of ReadEntry: a 4-byte length, then the text bytes with no terminator.
  PutInt32(length, int32_t(text.size()));
  out.insert(out.end(), length, length + 4);
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

void LoadSettings(const std::string& program_directory, Settings& settings,
                  WindowRestoreList& windows, ProjectState& project,
                  const std::string& tool_directory) {
  // These are cleared up front, so the early return below also leaves an empty restore list with
  // closing_all off.
  windows.Clear();
  windows.closing_all = false;
  ResetProject(project, program_directory);  // the built-in option texts

  std::string text;
  const InputFileStatus status =
      ReadInputFile(SettingsPath(program_directory), kMaxProjectFileSize, text);
  // A byte view of the file, used both for the fixed record and for the entries after it.
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  if (status != InputFileStatus::kOk || bytes.size() < SettingsRecord::kSize) {
    // Missing, unreadable, no regular file, too large, or too short to hold the record: all
    // defaults.
    settings.SetDefaults(program_directory, tool_directory);
    ResetProject(project, program_directory);
    return;
  }

  SettingsRecord::Bytes fixed;
  // Only the first kSize bytes form the record; everything after them is the restore list.
  std::copy(bytes.begin(), bytes.begin() + SettingsRecord::kSize, fixed.begin());
  const SettingsRecord record = SettingsRecord::Decode(fixed);
  settings.emulator = record.emulator;
  settings.assemblerPath = ReadTextField(record.assemblerPath);
  settings.plmPath = ReadTextField(record.plmPath);
  settings.compilerPath = ReadTextField(record.compilerPath);
  settings.linkerPath = ReadTextField(record.linkerPath);
  settings.includePath = ReadTextField(record.includePath);
  settings.libraryPath = ReadTextField(record.libraryPath);
  // The last project is only remembered as a path here; nothing is opened.
  project.path = ReadTextField(record.lastProjectPath);
  settings.ContinualDelay = record.continualDelay;
  settings.ClearCodeOnLoad = record.clearCodeOnLoad;
  settings.hexDisplay = record.hexDisplay;
  // A tab size outside 1..64, such as 0 or 100, falls back to 8; the other integers are taken as
  // stored.
  settings.tabSize = (record.tabSize < kMinTabSize || record.tabSize > kMaxTabSize)
                         ? kDefaultTabSize
                         : record.tabSize;

  // Window entries start right after the 1884-byte record.
  size_t pos = SettingsRecord::kSize;
  bool damaged = false;
  // Each window is a key entry followed by a placement entry; a zero or negative count reads none.
  for (int32_t i = 0; i < record.windowCount; ++i) {
    std::string key, placement;
    if (!ReadEntry(bytes, pos, key)) {
      damaged = true;
      break;
    }
    windows.keys.push_back(key);
    // A key whose placement fails to read is already in keys; the Clear below removes it with the
    // rest.
    if (!ReadEntry(bytes, pos, placement)) {
      damaged = true;
      break;
    }
    windows.placements.push_back(placement);
  }
  // The kind bytes are read even after a damaged entry (and dropped with the rest then).
  for (int32_t i = 0; i < record.kindCount && pos < bytes.size(); ++i)
    windows.kinds.push_back(bytes[pos++]);
  // A damaged entry throws away keys, placements and kinds alike, so a partial list is never kept.
  if (damaged) windows.Clear();
}

bool SaveSettings(const std::string& program_directory, const Settings& settings,
                  const WindowRestoreList& windows, const ProjectState& project,
                  Reporter& reporter) {
  SettingsRecord record{};
  record.emulator = settings.emulator;
  StoreTextField(record.assemblerPath, settings.assemblerPath);
  StoreTextField(record.plmPath, settings.plmPath);
  StoreTextField(record.compilerPath, settings.compilerPath);
  StoreTextField(record.linkerPath, settings.linkerPath);
  StoreTextField(record.includePath, settings.includePath);
  StoreTextField(record.libraryPath, settings.libraryPath);
  StoreTextField(record.lastProjectPath, project.path);
  // Both counts come from the vector sizes, so kinds may be longer or shorter than keys.
  record.windowCount = int32_t(windows.keys.size());
  record.kindCount = int32_t(windows.kinds.size());
  record.continualDelay = settings.ContinualDelay;
  record.clearCodeOnLoad = settings.ClearCodeOnLoad;
  record.hexDisplay = settings.hexDisplay;
  record.tabSize = settings.tabSize;

  const SettingsRecord::Bytes fixed = record.Encode();
  std::vector<uint8_t> out(fixed.begin(), fixed.end());
  for (size_t i = 0; i < windows.keys.size(); ++i) {
    // The text is cut to 255 bytes, the longest entry ReadEntry accepts.
    AppendEntry(out, windows.keys[i].substr(0, 255));
    // A key without a placement still gets a placement entry, which keeps keys and placements
    // paired in the file.
    AppendEntry(out, i < windows.placements.size() ? windows.placements[i].substr(0, 255) : "");
  }
  // The kind bytes follow the last entry with no length prefix; LoadSettings reads kindCount of
  // them.
  out.insert(out.end(), windows.kinds.begin(), windows.kinds.end());

  if (!WriteFileAtomically(SettingsPath(program_directory), out)) {
    reporter.Message("File open error.");
    return false;
  }
  return true;
}

// Only one slash is removed: "/a/b//" becomes "/a/b/", and an empty path stays empty.
std::string WithoutTrailingSlash(std::string path) {
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace tarx
