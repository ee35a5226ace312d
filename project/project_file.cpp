#include "project/project_file.h"

#include <cstring>

#include "image/input_file.h"
#include "image/atomic_file.h"
#include "project/little_endian.h"
#include "project/path_names.h"

namespace tarx {

void CollectChildWindows(ProjectHost& host, WindowRestoreList& list) {
  list.Clear();
  list.closing_all = true;
  host.CloseChildWindows(list);
  list.closing_all = false;
}

namespace {

constexpr size_t kMagicSize = sizeof kProjectMagic;
constexpr int32_t kMaxEntryLength = 255;

// Adds each byte as a signed 8-bit value; the sum wraps.
uint32_t SignedByteSum(const std::string& text) {
  uint32_t sum = 0;
  for (char c : text) sum += uint32_t(int32_t(static_cast<int8_t>(c)));
  return sum;
}

class Writer {
 public:
  std::vector<uint8_t> bytes;
  uint32_t sum = 0;

  void Int(int32_t value, bool counted = true) {
    uint8_t b[4];
    PutInt32(b, value);
    bytes.insert(bytes.end(), b, b + 4);
    if (counted) sum += uint32_t(value);
  }
  void Entry(const std::string& text) {
    Int(int32_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    sum += SignedByteSum(text);
  }
};

class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  uint32_t sum = 0;

  bool Int(int32_t& value) {
    if (pos_ + 4 > bytes_.size()) return false;
    value = GetInt32(bytes_.data() + pos_);
    pos_ += 4;
    sum += uint32_t(value);
    return true;
  }
  // A length-prefixed text; lengths outside min..255 or past the end are refused.
  bool Entry(std::string& text, int32_t min_length) {
    int32_t length = 0;
    if (!Int(length)) return false;
    if (length < min_length || length > kMaxEntryLength) return false;
    if (pos_ + size_t(length) > bytes_.size()) return false;
    text.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), size_t(length));
    pos_ += size_t(length);
    sum += SignedByteSum(text);
    return true;
  }
  bool Byte(uint8_t& value) {
    if (pos_ >= bytes_.size()) return false;
    value = bytes_[pos_++];
    sum += value;
    return true;
  }
  bool Skip(size_t count) {
    if (pos_ + count > bytes_.size()) return false;
    pos_ += count;
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

// The entry text of a source: as it was read when the user did not change it, otherwise the full
// path, or the path relative to the project file's directory when only that fits the 255-byte
// field. Empty when neither fits.
std::string SourceEntry(const ProjectState& project, const std::string& file) {
  const auto stored = project.stored_entries.find(file);
  if (stored != project.stored_entries.end()) return stored->second;
  if (file.size() <= size_t(kMaxEntryLength)) return file;
  const std::string directory = DirectoryOf(ThroughLinks(project.path));
  if (!directory.empty() && file.rfind(directory, 0) == 0 &&
      file.size() - directory.size() <= size_t(kMaxEntryLength))
    return file.substr(directory.size());
  return {};
}

}  // namespace

bool ProjectEntriesFit(const ProjectState& project, std::string& too_long) {
  for (const std::string& file : project.files)
    if (SourceEntry(project, file).empty() && !file.empty()) {
      too_long = file;
      return false;
    }
  for (const std::string* option : {&project.cOptions, &project.asmOptions,
                                    &project.linkerOptions, &project.directory,
                                    &project.plmOptions})
    if (option->size() > size_t(kMaxEntryLength)) {
      too_long = *option;
      return false;
    }
  return true;
}

namespace {

void WriteHead(Writer& w, const ProjectState& project) {
  w.bytes.insert(w.bytes.end(), kProjectMagic, kProjectMagic + kMagicSize);
  w.Int(int32_t(project.files.size()));
  for (const std::string& file : project.files)
    w.Entry(SourceEntry(project, file).substr(0, kMaxEntryLength));
  for (const std::string* option : {&project.cOptions, &project.asmOptions,
                                    &project.linkerOptions, &project.directory,
                                    &project.plmOptions})
    w.Entry(option->substr(0, kMaxEntryLength));
}

void WriteWindows(Writer& w, const WindowRestoreList& windows) {
  w.Int(int32_t(windows.keys.size()));
  w.Int(int32_t(windows.kinds.size()));
  for (size_t i = 0; i < windows.keys.size(); ++i) {
    w.Entry(windows.keys[i].substr(0, kMaxEntryLength));
    w.Entry(i < windows.placements.size() ? windows.placements[i].substr(0, kMaxEntryLength)
                                          : std::string());
  }
  for (uint8_t kind : windows.kinds) {
    w.bytes.push_back(kind);
    w.sum += kind;
  }
}

void WriteChecksum(Writer& w) { w.Int(int32_t(w.sum), false); }

}  // namespace

std::vector<uint8_t> EncodeProjectFile(const ProjectState& project,
                                       const WindowRestoreList& windows) {
  Writer w;
  WriteHead(w, project);
  WriteWindows(w, windows);
  WriteChecksum(w);
  return w.bytes;
}

bool DecodeProjectFile(const std::vector<uint8_t>& bytes, ProjectState& project,
                       WindowRestoreList& windows) {
  if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kProjectMagic, kMagicSize) != 0)
    return false;
  Reader r(bytes);
  r.Skip(kMagicSize);
  ProjectState read;
  WindowRestoreList list;
  int32_t file_count = 0;
  if (!r.Int(file_count) || file_count < 0) return false;
  for (int32_t i = 0; i < file_count; ++i) {
    std::string file;
    if (!r.Entry(file, 0)) return false;
    read.files.push_back(std::move(file));
  }
  for (std::string* option : {&read.cOptions, &read.asmOptions, &read.linkerOptions,
                              &read.directory, &read.plmOptions})
    if (!r.Entry(*option, 0)) return false;
  int32_t window_count = 0, kind_count = 0;
  if (!r.Int(window_count) || !r.Int(kind_count)) return false;
  for (int32_t i = 0; i < window_count; ++i) {
    std::string key, placement;
    if (!r.Entry(key, 1) || !r.Entry(placement, 1)) return false;
    list.keys.push_back(std::move(key));
    list.placements.push_back(std::move(placement));
  }
  for (int32_t i = 0; i < kind_count; ++i) {
    uint8_t kind = 0;
    if (!r.Byte(kind)) return false;
    list.kinds.push_back(kind);
  }
  const uint32_t expected = r.sum;
  int32_t stored = 0;
  if (!r.Int(stored) || uint32_t(stored) != expected) return false;

  read.path = project.path;
  project = std::move(read);
  windows.keys = std::move(list.keys);
  windows.placements = std::move(list.placements);
  windows.kinds = std::move(list.kinds);
  return true;
}

bool HasProjectExtension(const std::string& path) {
  return EqualsIgnoringCase(ExtensionOf(path), ".prj");
}

bool ReadProject(ProjectContext& context, const std::string& path) {
  if (!HasProjectExtension(path)) {
    context.reporter.Message(kNotProjectFile);
    return false;
  }
  if (context.project.IsOpen())
    CloseProject(context);
  else
    CollectChildWindows(context.host, context.windows);  // discarded below

  std::string text;
  const InputFileStatus status = ReadInputFile(path, kMaxProjectFileSize, text);
  if (status == InputFileStatus::kCannotOpen) return false;  // silent
  // A folder, a device or a file far larger than any project is no project file.
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  if (status != InputFileStatus::kOk || bytes.size() < kMagicSize || std::memcmp(bytes.data(), kProjectMagic, kMagicSize) != 0) {
    context.reporter.Message(kNotProjectFile);
    return false;
  }

  ResetProject(context.project, context.program_directory);
  context.windows.Clear();
  if (!DecodeProjectFile(bytes, context.project, context.windows)) {
    context.windows.Clear();
    ResetProject(context.project, context.program_directory);
    context.reporter.Message(kNotProjectFile);
    return false;
  }
  // A relative source path (a project folder that was moved or checked out elsewhere) is
  // taken from the project file's own directory: for a project reached through a symbolic
  // link, the directory of the file the link names, where the sources were beside it. What was
  // read is kept for Close.
  const std::string directory = DirectoryOf(ThroughLinks(path));
  for (std::string& file : context.project.files) {
    const std::string entry = file;
    if (!file.empty() && file[0] != '/') file = directory + file;
    context.project.stored_entries.emplace(file, entry);
  }
  context.project.path = path;
  context.host.RebuildFileTree();
  context.host.ShowWorkspaceBar(true);
  context.host.ReopenWindows(context.windows);
  return true;
}

bool CloseProject(ProjectContext& context) {
  context.host.StopTarget();
  if (!context.project.IsOpen()) return true;

  std::string too_long;
  if (!ProjectEntriesFit(context.project, too_long)) {
    // Cutting it would break the next build: the project stays open and unsaved.
    context.reporter.Message("The entry '" + too_long +
                             "' is longer than 255 characters; the project was not saved.");
    return false;
  }
  AtomicFileWriter file;
  if (!file.Open(context.project.path)) return false;  // silent; the project stays open

  Writer w;
  WriteHead(w, context.project);
  // The windows are closed (and recorded) after the options and before the window section. A
  // front end without windows keeps the lists it read.
  if (context.host.HasChildWindows()) CollectChildWindows(context.host, context.windows);
  WriteWindows(w, context.windows);
  WriteChecksum(w);
  file.Write(w.bytes);
  if (!file.Commit()) return false;  // the old file is untouched; the project stays open

  context.host.ShowWorkspaceBar(false);
  ResetProject(context.project, context.program_directory);
  context.host.ReleaseDebugInfo();
  return true;
}

}  // namespace tarx
