// Our simulator (through tarx-cli --json) against s51 on random instruction streams and on C
// programs compiled with sdcc.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "random_program.h"
#include "s51_driver.h"

namespace tarx::difftest {
namespace {

namespace fs = std::filesystem;

// The 8 shards of 20 seeds give 160 streams of 400 instructions; CoverEveryOpcode walks exactly
// these seeds, so the coverage it checks is what the shards run against s51.
constexpr int kShards = 8;
constexpr int kSeedsPerShard = 20;
constexpr int kInstructionsPerStream = 400;

fs::path ScratchDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("tarx-difftest-" + name + "-" +
                                                    std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// The corpus exercises every opcode (with all their operand forms) and the generator never
// loses its way. No s51 needed.
TEST(RandomPrograms, CoverEveryOpcode) {
  std::bitset<256> executed;
  for (uint32_t seed = 1; seed <= kShards * kSeedsPerShard; ++seed) {
    const RandomProgram program = GenerateRandomProgram(seed, kInstructionsPerStream);
    // An empty problem string means the generator produced the stream without trouble.
    ASSERT_EQ(program.problem, "") << "seed " << seed;
    // The OR accumulates every opcode that any seed executed.
    executed |= program.executed;
  }
  for (int op = 0; op < 256; ++op) EXPECT_TRUE(executed[op]) << "opcode " << std::hex << op;
}

// The parameter is the shard index, from 0 to kShards - 1.
class RandomStreams : public ::testing::TestWithParam<int> {};

TEST_P(RandomStreams, AgreeWithS51) {
  if (!ToolAvailable("s51")) GTEST_SKIP() << "s51 (Debian package sdcc-ucsim) is not installed";
  const fs::path dir = ScratchDir("shard" + std::to_string(GetParam()));
  for (int i = 0; i < kSeedsPerShard; ++i) {
    // Shard 0 takes seeds 1 to 20 and shard 7 takes seeds 141 to 160, so the shards together cover
    // seeds 1 to 160 with no overlap.
    const uint32_t seed = uint32_t(GetParam() * kSeedsPerShard + i + 1);
    const RandomProgram program = GenerateRandomProgram(seed, kInstructionsPerStream);
    const fs::path hex = dir / ("stream" + std::to_string(seed) + ".hex");
    std::ofstream(hex) << ImageToHex(program.image);
    const std::string diff =
        CompareWithS51(hex.string(), program.end_address, program.instructions + 10);
    EXPECT_EQ(diff, "") << "seed " << seed << " (kept in " << hex << ")";
    // A stream that disagrees keeps its hex file, which the failure message names, so the run can
    // be repeated.
    if (diff.empty()) fs::remove(hex);
  }
  std::error_code ignored;
  // With the error_code overload, a directory still holding kept streams is left in place instead
  // of throwing.
  fs::remove(dir, ignored);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomStreams, ::testing::Range(0, kShards));

// C programs: each ends with a jump to FFF0h, where both stop.
class CPrograms : public ::testing::TestWithParam<std::string> {};

TEST_P(CPrograms, AgreeWithS51) {
  if (!ToolAvailable("s51")) GTEST_SKIP() << "s51 (Debian package sdcc-ucsim) is not installed";
  if (!ToolAvailable("sdcc")) GTEST_SKIP() << "sdcc is not installed";
  const fs::path dir = ScratchDir("c-" + GetParam());
  const fs::path source = fs::path(TARX_C_PROGRAMS_DIR) / (GetParam() + ".c");
  // sdcc runs inside the scratch directory, so its outputs, including the .ihx image, land there;
  // its messages go to compile.log.
  const std::string compile = "cd '" + dir.string() + "' && sdcc -mmcs51 '" + source.string() +
                              "' >compile.log 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0) << "sdcc failed on " << source;
  const fs::path hex = dir / (GetParam() + ".ihx");
  ASSERT_TRUE(fs::exists(hex));
  // Both simulators stop at FFF0H, where each C program's closing ljmp goes; 50 million is the
  // bound on the run.
  EXPECT_EQ(CompareWithS51(hex.string(), 0xFFF0, 50'000'000), "") << GetParam();
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

// Each name is the base name of a .c file in TARX_C_PROGRAMS_DIR.
INSTANTIATE_TEST_SUITE_P(Sdcc, CPrograms,
                         ::testing::Values("sort_xdata", "crc_table", "long_math", "recursion"));

}  // namespace
}  // namespace tarx::difftest
