// Writes a file so that it is either wholly replaced or left as it was: the bytes go to a
// temporary file in the same directory, which is renamed over the old file only after every
// byte reached the disk. A path that is a symbolic link is written through: the link's target is
// replaced and the link stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarx {

class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary file next to `path`. False when it cannot be created, or when `path`
  // names something other than a regular file (a folder, a pipe, a device).
  bool Open(const std::string& path);
  void Write(const void* data, size_t size);
  void Write(const std::vector<uint8_t>& bytes) { Write(bytes.data(), bytes.size()); }
  // Flushes, syncs and renames over the target. False (and the old file untouched) when any
  // write failed or the rename did.
  bool Commit();
  // The errno of the first failing call, 0 when none failed.
  int error() const { return error_; }

 private:
  void Discard();
  std::string path_;
  std::string temp_path_;
  int fd_ = -1;
  bool failed_ = false;
  int error_ = 0;
};

// The file a path finally names: symbolic links followed (also a dangling one, whose target a
// writer then creates), so that a rename replaces the target and keeps the link.
std::string ThroughLinks(const std::string& path);

// Writes `bytes` to `path` through an AtomicFileWriter.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tarx
