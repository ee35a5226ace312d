// ProgramDirectory: the executable's directory, else the per-user data directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "project/program_directory.h"

namespace tarx {
namespace {

namespace fs = std::filesystem;

fs::path TempRoot(const char* name) {
  const fs::path root = fs::temp_directory_path() / (std::string("tarx-pd-") + name + "-" +
                                                     std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  return root;
}

TEST(ProgramDirectory, WritableExecutableDirectoryIsUsed) {
  const fs::path root = TempRoot("exe");
  const ProgramDirectory dir = ProgramDirectory::Choose(root.string() + "/", nullptr, "/home/x");
  EXPECT_EQ(dir.path(), root.string());
  EXPECT_FALSE(dir.per_user());
  EXPECT_EQ(dir.File("ice.ini"), root.string() + "/ice.ini");
  fs::remove_all(root);
}

TEST(ProgramDirectory, UnusableExecutableDirectoryFallsBackToTheUserDataDirectory) {
  const fs::path root = TempRoot("user");
  // XDG_DATA_HOME wins when absolute; the directory is created.
  ProgramDirectory dir = ProgramDirectory::Choose("/nonexistent/bin",
                                                  (root / "xdg").c_str(), (root / "home").c_str());
  EXPECT_EQ(dir.path(), (root / "xdg" / "tarx").string());
  EXPECT_TRUE(dir.per_user());
  EXPECT_TRUE(fs::is_directory(dir.path()));
  // A relative XDG_DATA_HOME is ignored: ~/.local/share/tarx.
  dir = ProgramDirectory::Choose("/nonexistent/bin", "relative", (root / "home").c_str());
  EXPECT_EQ(dir.path(), (root / "home" / ".local" / "share" / "tarx").string());
  EXPECT_TRUE(fs::is_directory(dir.path()));
  fs::remove_all(root);
}

// The tool-chain stand-ins beside the program (a build) or in ../lib/tarx (an installed
// program, which then keeps its files in the user's data directory even when it could write
// beside itself).
TEST(ProgramDirectory, ToolDirectoryAndTheInstalledLayout) {
  const fs::path root = TempRoot("tools");
  fs::create_directories(root / "build");
  std::ofstream(root / "build" / "C51") << "x";
  ProgramDirectory dir = ProgramDirectory::Choose((root / "build").string(), nullptr,
                                                  (root / "home").c_str());
  EXPECT_EQ(dir.tool_directory(), (root / "build").string());
  EXPECT_EQ(dir.path(), (root / "build").string());
  EXPECT_FALSE(dir.per_user());

  fs::create_directories(root / "usr" / "bin");
  fs::create_directories(root / "usr" / "lib" / "tarx");
  std::ofstream(root / "usr" / "lib" / "tarx" / "C51") << "x";
  dir = ProgramDirectory::Choose((root / "usr" / "bin").string(), nullptr, (root / "home").c_str());
  EXPECT_EQ(dir.tool_directory(), (root / "usr" / "lib" / "tarx").string());
  EXPECT_EQ(dir.path(), (root / "home" / ".local" / "share" / "tarx").string());
  EXPECT_TRUE(dir.per_user());

  // Without stand-ins anywhere the tools are looked for beside the program.
  dir = ProgramDirectory::Choose(root.string(), nullptr, (root / "home").c_str());
  EXPECT_EQ(dir.tool_directory(), root.string());
  EXPECT_EQ(ProgramDirectory("/fixed/dir").tool_directory(), "/fixed/dir");
  fs::remove_all(root);
}

TEST(ProgramDirectory, RunningProgramHasAnExistingDirectory) {
  const ProgramDirectory dir = ProgramDirectory::ForRunningProgram();
  EXPECT_TRUE(fs::is_directory(dir.path()));
  EXPECT_NE(dir.path().back(), '/');
  EXPECT_EQ(ExecutableDirectory(), fs::canonical("/proc/self/exe").parent_path().string());
}

}  // namespace
}  // namespace tarx
