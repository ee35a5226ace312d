/*
 * Collects compiler diagnostics from each source's listing into the error file and counts the
 * errors; step 2 of a build treats any nonzero count as failure.
 */
#include "project/listing_scan.h"

#include <fstream>

#include "project/path_names.h"
#include "project/project_file_kind.h"

namespace tarx {

namespace {

constexpr size_t kMaxListingLine = 998;

bool SameDirectory(const std::string& a, const std::string& b) {
  return EqualsIgnoringCase(a, b);
}

}  // namespace

int ScanListings(const ProjectState& project, const Settings& settings,
                 const std::string& program_directory, Reporter& reporter) {
  std::ofstream errors(program_directory + "/" + kErrorFileName, std::ios::trunc);
  if (!errors) {
    reporter.Message("File open error.");
    return 1;
  }
  const std::string project_directory = DirectoryOf(project.path);
  int error_count = 0;
  for (size_t i = 0; i < project.files.size(); ++i) {
    const std::string& source = project.files[i];
    const ProjectFileKind kind = KindOfProjectFile(source);
    if (!HasTool(kind) ||
        FindToolExecutable(ToolDirectory(kind, settings), ToolName(kind)).empty()) {
      errors << kMissingToolLine << "\n";
      ++error_count;
      // A source without a usable tool ends the scan at once, leaving later files unchecked and
      // counting one error.
      break;
    }
    const std::string listing_path = ResolvePathIgnoringCase(ReplaceExtension(source, ".lst"));
    std::ifstream listing;
    if (!listing_path.empty()) listing.open(listing_path);
    if (!listing.is_open()) {
      errors << "Can't compile file " << source;
      // The path note is added when the source lies outside the project's directory, compared
      // without regard to case.
      if (!SameDirectory(DirectoryOf(source), project_directory)) errors << ":File path error";
      errors << ".\n";
      ++error_count;
      continue;
    }
    std::string line;
    while (std::getline(listing, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      line = line.substr(0, kMaxListingLine);
      const bool warning = line.rfind("*** WARNING", 0) == 0;
      const bool error = line.rfind("*** ERROR", 0) == 0;
      if (!warning && !error) continue;
      // The leading "*** " is dropped and the file's index in the project is put in front: "***
      // ERROR C202" from file 0 becomes "File 0 : ERROR C202". Warnings are written but only
      // errors are counted.
      errors << "File " << i << " : " << line.substr(4) << "\n";
      if (error) ++error_count;
    }
  }
  errors.close();
  if (!errors) {
    reporter.Message("File open error.");
    // A failed close still yields at least 1, so the caller never sees success.
    return error_count ? error_count : 1;
  }
  return error_count;
}

}  // namespace tarx
