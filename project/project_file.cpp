#include "project/project_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "project/atomic_file.h"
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

void WriteHead(Writer& w, const ProjectState& project) {
  w.bytes.insert(w.bytes.end(), kProjectMagic, kProjectMagic + kMagicSize);
  w.Int(int32_t(project.files.size()));
  for (const std::string& file : project.files) w.Entry(file.substr(0, kMaxEntryLength));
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

  std::ifstream file(path, std::ios::binary);
  if (!file) return false;  // silent
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kProjectMagic, kMagicSize) != 0) {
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
  // taken from the project file's own directory.
  for (std::string& file : context.project.files)
    if (!file.empty() && file[0] != '/') file = DirectoryOf(path) + file;
  context.project.path = path;
  context.host.RebuildFileTree();
  context.host.ShowWorkspaceBar(true);
  context.host.ReopenWindows(context.windows);
  return true;
}

bool CloseProject(ProjectContext& context) {
  context.host.StopTarget();
  if (!context.project.IsOpen()) return true;

  AtomicFileWriter file;
  if (!file.Open(context.project.path)) return false;  // silent; the project stays open

  Writer w;
  WriteHead(w, context.project);
  // The windows are closed (and recorded) after the options and before the window section.
  CollectChildWindows(context.host, context.windows);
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
