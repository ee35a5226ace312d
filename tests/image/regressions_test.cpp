// Damaged inputs kept from fuzzing and from the mends (files in regressions/): every one loads or
// is refused without reading outside its data, and the queries over what it left stay sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/omf_reader.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace tarx {
namespace {

void QueryEverything(const DebugInfo& debug) {
  for (int address : {0, 0x10, 0xFFF0, 0xFFFF}) {
    FindSourcePosition(debug, address);
    FindExactLine(debug, address);
    for (int m = -3; m < debug.ModuleCount(); ++m) {
      LineOfAddress(debug, address, m, false);
      AddressOfLine(debug, 0, m);
    }
  }
}

TEST(Regressions, DamagedFilesNeverReadOutsideTheirData) {
  // Results the mends decide: -1 never (the files exist), 0 for a damaged file.
  const std::map<std::string, int> expected = {
      {"omf-truncated-in-record", 0}, {"omf-length-past-end", 0}, {"omf-cut-type-index", 1},
      {"omf-overlong-names", 1},      {"omf-member-count", 0x10000}, {"hex-long-linear", 0},
      {"hex-unterminated", 1},        {"omf-many-modules", 1000},    {"hex-bad-checksum", 1}};
  const std::filesystem::path dir = TARX_IMAGE_REGRESSIONS_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    MachineState machine;
    ProgramImage image;
    DebugInfo debug;
    RecordingReporter reporter;
    int result = 0;
    if (name.rfind("omf-", 0) == 0) {
      result = LoadOmfFile(entry.path().string(), machine, image, debug, reporter);
      QueryEverything(debug);
    } else if (name.rfind("hex-", 0) == 0) {
      result = LoadHexFile(entry.path().string(), 0, machine, image, debug, reporter);
    } else {
      continue;
    }
    ++files;
    EXPECT_GE(result, 0) << name;
    EXPECT_LE(image.CodeSize, 0x10000) << name;
    const auto known = expected.find(name);
    if (known != expected.end()) {
      EXPECT_EQ(result, known->second) << name;
    }
    ReleaseDebugInfo(debug, image);
  }
  EXPECT_GE(files, int(expected.size()));
}

}  // namespace
}  // namespace tarx
