// Reading a whole input file (program, project, script, settings, source) safely: only a regular
// file is read, never more than a bound chosen per kind, and no stream exception escapes. A
// folder, a device or a pipe named where a file is expected is refused before anything is read.
#pragma once

#include <cstddef>
#include <string>

namespace tarx {

// Upper bounds, each above any valid file of its kind.
inline constexpr size_t kMaxOmfFileSize = size_t(64) << 20;      // code plus debug records
inline constexpr size_t kMaxHexFileSize = size_t(64) << 20;      // 64 KB as one-byte records, comments
inline constexpr size_t kMaxProjectFileSize = size_t(16) << 20;  // entries of at most 255 bytes
inline constexpr size_t kMaxTextFileSize = size_t(64) << 20;     // sources, listings, scripts

enum class InputFileStatus { kOk, kCannotOpen, kNotRegularFile, kTooLarge, kReadError };

// Reads the file into `bytes`. With `prefix_only`, a longer file is not an error: only its first
// `max_size` bytes are read (a binary image past the end of code memory).
InputFileStatus ReadInputFile(const std::string& path, size_t max_size, std::string& bytes,
                              bool prefix_only = false);

// What is wrong with a file in words, for a status other than kOk: "'P' is not a regular file",
// "'P' is larger than N bytes", "cannot open 'P': REASON", "cannot read 'P': REASON". `error`
// is the errno of the failing call (0 when none).
std::string InputFileProblem(const std::string& path, InputFileStatus status, size_t max_size,
                             int error);

// The status and message of a path without keeping its contents (a check before a reader that
// streams the file itself). Empty text for kOk.
InputFileStatus CheckInputFile(const std::string& path, size_t max_size, std::string& problem,
                               bool prefix_only = false);

}  // namespace tarx
