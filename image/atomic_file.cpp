/*
 * Replaces a file by writing a temporary file beside it and renaming it into place. Open resolves
 * symbolic links, refuses non-regular targets, creates the temporary file and copies the old
 * permissions. Write marks the writer failed on the first error. Commit syncs, closes and renames,
 * or unlinks the temporary file on failure. The destructor discards a writer that was never
 * committed.
 */
#include "image/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace tarx {

std::string ThroughLinks(const std::string& path) {
  std::string current = path;
  // At most 40 links are followed, so a cycle ends with whatever path was reached last.
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    // One byte is kept free for the terminator readlink does not write. Failure means current is
    // not a link or does not exist, and it is returned, so a dangling link yields its target.
    const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
    if (n < 0) return current;
    target[n] = '\0';
    if (target[0] == '/') {
      current = target;
    } else {
      // A relative target is taken from the link's directory: "/a/b/link" pointing to "data" gives
      // "/a/b/data".
      const size_t slash = current.rfind('/');
      current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
    }
  }
  return current;
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Open(const std::string& path) {
  Discard();
  path_ = ThroughLinks(path);
  failed_ = false;
  error_ = 0;
  // Only a regular file is replaced: the rename would put a plain file in place of a folder,
  // a pipe or a device (as root even /dev/null).
  struct stat existing {};
  if (::stat(path_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    error_ = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  // The temporary file sits in the target's directory, so the rename stays on one filesystem.
  std::string pattern = path_ + ".tmp-XXXXXX";
  fd_ = mkstemp(pattern.data());
  if (fd_ < 0) {
    error_ = errno;
    return false;
  }
  temp_path_ = pattern;
  // Keep the old file's permissions; a new file gets the usual rw-r--r--.
  struct stat old{};
  // 07777 keeps the set-id and sticky bits as well as the permission bits.
  const mode_t mode = ::stat(path_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  fchmod(fd_, mode);
  return true;
}

void AtomicFileWriter::Write(const void* data, size_t size) {
  if (fd_ < 0 || failed_) return;
  const char* p = static_cast<const char*>(data);
  // write may accept fewer bytes than asked, so the loop advances by n and retries after an
  // interruption.
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      failed_ = true;
      return;
    }
    p += n;
    size -= size_t(n);
  }
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0) return false;
  // The sync comes before the rename, so the name never points at data that has not reached the
  // disk.
  if (!failed_ && ::fsync(fd_) != 0) {
    error_ = errno;
    failed_ = true;
  }
  // The descriptor is closed even after a failure, and its errno is kept only when nothing failed
  // earlier, so error() reports the first failure.
  if (::close(fd_) != 0 && !failed_) {
    error_ = errno;
    failed_ = true;
  }
  fd_ = -1;
  if (!failed_ && std::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    error_ = errno;
    failed_ = true;
  }
  if (failed_) {
    ::unlink(temp_path_.c_str());
    temp_path_.clear();
    return false;
  }
  temp_path_.clear();
  return true;
}

// Safe to call repeatedly: after a Commit, fd_ is -1 and temp_path_ is empty, so the destructor
// does nothing.
void AtomicFileWriter::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  AtomicFileWriter writer;
  if (!writer.Open(path)) return false;
  // A failed write is noticed only by Commit, which then removes the temporary file and returns
  // false.
  writer.Write(bytes);
  return writer.Commit();
}

}  // namespace tarx
