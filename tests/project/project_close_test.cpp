// Close writes back what it read: relative and long entries as they were, a project reached
// through a symbolic link through to its target, and, from a front end without windows, the
// window lists it read. Folders and devices are no project and no settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "project/project_file.h"
#include "project/settings_store.h"
#include "test_dir.h"

namespace tarx {
namespace {

using testing::ReadBytes;
using testing::TestDir;

class WindowlessHost : public ProjectHost {
 public:
  bool HasChildWindows() const override { return false; }
};

struct Fixture {
  TestDir dir;
  ProjectState project;
  WindowRestoreList windows;
  RecordingReporter reporter;
  ProjectHost host;
  ProjectContext context{project, windows, dir.path(), reporter, host};
};

// Writes a project file holding `files` exactly as given, and one editor window.
void WriteProject(const std::string& path, const std::vector<std::string>& files) {
  ProjectState p;
  p.files = files;
  p.cOptions = "C";
  p.directory = "/d/";
  WindowRestoreList windows;
  windows.keys = {"/d/main.c"};
  windows.placements = {"0,1,0,0,0,0,1,2,3,4"};
  windows.kinds = {0};
  const std::vector<uint8_t> bytes = EncodeProjectFile(p, windows);
  testing::WriteText(path, std::string(bytes.begin(), bytes.end()));
}

std::vector<std::string> StoredFiles(const std::string& path) {
  ProjectState read;
  WindowRestoreList windows;
  EXPECT_TRUE(DecodeProjectFile(ReadBytes(path), read, windows));
  return read.files;
}

TEST(ProjectClose, EntriesTheUserDidNotChangeAreWrittenAsRead) {
  Fixture f;
  // A folder deep enough that "main.c" taken from it is longer than the 255-byte field.
  std::string deep = f.dir.path();
  while (deep.size() < 260) deep += "/folder-of-a-deep-tree";
  std::filesystem::create_directories(deep);
  const std::string prj = deep + "/p.prj";
  const std::string absolute = "/elsewhere/util.asm";
  WriteProject(prj, {"main.c", "sub/led.c", absolute});
  ASSERT_TRUE(ReadProject(f.context, prj));
  EXPECT_EQ(f.project.files[0], deep + "/main.c");  // taken from the project's folder
  ASSERT_TRUE(CloseProject(f.context));
  EXPECT_EQ(StoredFiles(prj), (std::vector<std::string>{"main.c", "sub/led.c", absolute}));

  // A file the user adds is stored in full, or relative to the project when only that fits;
  // one that fits neither way keeps the project open and unsaved.
  ASSERT_TRUE(ReadProject(f.context, prj));
  f.project.files.push_back(deep + "/added.c");
  f.project.files.push_back("/short/added.c");
  ASSERT_TRUE(CloseProject(f.context));
  EXPECT_EQ(StoredFiles(prj), (std::vector<std::string>{"main.c", "sub/led.c", absolute,
                                                         "added.c", "/short/added.c"}));
  ASSERT_TRUE(ReadProject(f.context, prj));
  const std::string too_long = "/" + std::string(300, 'x') + "/far.c";
  f.project.files.push_back(too_long);
  const auto before = ReadBytes(prj);
  EXPECT_FALSE(CloseProject(f.context));
  EXPECT_TRUE(f.project.IsOpen());
  EXPECT_EQ(ReadBytes(prj), before);
  ASSERT_EQ(f.reporter.messages.size(), 1u);
  EXPECT_NE(f.reporter.messages[0].find("longer than 255 characters"), std::string::npos);
}

TEST(ProjectClose, AProjectReachedThroughALinkIsWrittenThrough) {
  Fixture f;
  std::filesystem::create_directories(f.dir.File("real"));
  WriteProject(f.dir.File("real/p.prj"), {"/a.c", "main.c"});
  std::filesystem::create_symlink("real/p.prj", f.dir.File("link.prj"));
  ASSERT_TRUE(ReadProject(f.context, f.dir.File("link.prj")));
  // A relative entry names the source beside the file the link names, not beside the link.
  EXPECT_EQ(f.project.files[1], f.dir.File("real/main.c"));
  f.project.files.push_back("/b.c");
  ASSERT_TRUE(CloseProject(f.context));
  EXPECT_TRUE(std::filesystem::is_symlink(f.dir.File("link.prj")));
  EXPECT_EQ(StoredFiles(f.dir.File("real/p.prj")),
            (std::vector<std::string>{"/a.c", "main.c", "/b.c"}));
}

TEST(ProjectClose, AFrontEndWithoutWindowsKeepsTheStoredWindowLists) {
  Fixture f;
  WindowlessHost windowless;
  ProjectContext context{f.project, f.windows, f.dir.path(), f.reporter, windowless};
  WriteProject(f.dir.File("p.prj"), {"/a.c"});
  ASSERT_TRUE(ReadProject(context, f.dir.File("p.prj")));
  ASSERT_TRUE(CloseProject(context));
  ProjectState read;
  WindowRestoreList windows;
  ASSERT_TRUE(DecodeProjectFile(ReadBytes(f.dir.File("p.prj")), read, windows));
  EXPECT_EQ(windows.keys, std::vector<std::string>{"/d/main.c"});
  EXPECT_EQ(windows.kinds, std::vector<uint8_t>{0});
}

TEST(ProjectClose, FoldersAndDevicesAreNoProjectAndNoSettings) {
  Fixture f;
  std::filesystem::create_directory(f.dir.File("folder.prj"));
  ASSERT_EQ(mkfifo(f.dir.File("pipe.prj").c_str(), 0600), 0);
  for (const std::string& path : {f.dir.File("folder.prj"), f.dir.File("pipe.prj")}) {
    f.reporter.messages.clear();
    EXPECT_FALSE(ReadProject(f.context, path)) << path;
    EXPECT_EQ(f.reporter.messages, std::vector<std::string>{kNotProjectFile}) << path;
  }
  // ice.ini as a folder: every setting at its default.
  std::filesystem::create_directory(f.dir.File("ice.ini"));
  Settings settings;
  WindowRestoreList windows;
  ProjectState project;
  LoadSettings(f.dir.path(), settings, windows, project);
  Settings defaults;
  defaults.SetDefaults(f.dir.path());
  EXPECT_EQ(settings.emulator.clockIndex, defaults.emulator.clockIndex);
  EXPECT_EQ(settings.assemblerPath, defaults.assemblerPath);
}

}  // namespace
}  // namespace tarx
