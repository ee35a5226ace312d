/*
 * Reads input files through POSIX calls. OpenForReading opens a path without blocking and uses
 * fstat to accept only a regular file within the size bound, returning a descriptor or -1 with a
 * status and errno. ReadInputFile reads from that descriptor in chunks, and CheckInputFile only
 * opens and closes it. InputFileProblem turns the status and errno into a message.
 */
#include "image/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarx {

namespace {

// Opens without blocking on a pipe or device, so that fstat can refuse it.
int OpenForReading(const std::string& path, InputFileStatus& status, size_t max_size,
                   bool prefix_only, int& error) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, so the fstat check can then
  // reject it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    status = InputFileStatus::kCannotOpen;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = errno;
    status = InputFileStatus::kReadError;
  } else if (!S_ISREG(info.st_mode)) {
    status = InputFileStatus::kNotRegularFile;
  } else if (!prefix_only && size_t(info.st_size) > max_size) {
    status = InputFileStatus::kTooLarge;
  } else {
    status = InputFileStatus::kOk;
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

InputFileStatus ReadInputFile(const std::string& path, size_t max_size, std::string& bytes,
                              bool prefix_only) {
  bytes.clear();
  InputFileStatus status;
  int error = 0;
  const int fd = OpenForReading(path, status, max_size, prefix_only, error);
  if (fd < 0) return status;
  char buffer[65536];
  for (;;) {
    // The reads never ask for more than max_size + 1 bytes in total, so one byte past the bound
    // shows the file is too long without reading the rest. Example: with max_size 100 and 100
    // bytes read, wanted is 1.
    const size_t wanted = std::min(sizeof buffer, max_size + 1 - bytes.size());
    const ssize_t n = ::read(fd, buffer, wanted);
    if (n < 0) {
      // A read interrupted by a signal is retried.
      if (errno == EINTR) continue;
      status = InputFileStatus::kReadError;
      break;
    }
    if (n == 0) break;
    bytes.append(buffer, size_t(n));
    if (bytes.size() > max_size) {  // the file grew while it was read
      if (prefix_only) {
        bytes.resize(max_size);
      } else {
        status = InputFileStatus::kTooLarge;
      }
      break;
    }
  }
  ::close(fd);
  // On any failure the buffer is emptied, so a caller never sees a partial file.
  if (status != InputFileStatus::kOk) bytes.clear();
  return status;
}

std::string InputFileProblem(const std::string& path, InputFileStatus status, size_t max_size,
                             int error) {
  const std::string quoted = "'" + path + "'";
  // The errno text is added only when an error was recorded. kNotRegularFile and kTooLarge never
  // carry one here.
  const std::string reason = error != 0 ? std::string(": ") + std::strerror(error) : std::string();
  switch (status) {
    case InputFileStatus::kOk: return {};
    case InputFileStatus::kCannotOpen: return "cannot open " + quoted + reason;
    case InputFileStatus::kNotRegularFile: return quoted + " is not a regular file";
    case InputFileStatus::kTooLarge:
      return quoted + " is larger than " + std::to_string(max_size) + " bytes";
    case InputFileStatus::kReadError: return "cannot read " + quoted + reason;
  }
  return {};
}

InputFileStatus CheckInputFile(const std::string& path, size_t max_size, std::string& problem,
                               bool prefix_only) {
  InputFileStatus status;
  int error = 0;
  const int fd = OpenForReading(path, status, max_size, prefix_only, error);
  // The descriptor is closed at once; only the status and the message are kept, and the message is
  // empty for kOk.
  if (fd >= 0) ::close(fd);
  problem = InputFileProblem(path, status, max_size, error);
  return status;
}

}  // namespace tarx
