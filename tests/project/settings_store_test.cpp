/*
 * Tests the settings file ice.ini. It begins with a fixed 1884-byte record: seventeen 4-byte
 * emulator fields, seven 256-byte text fields starting at 0x44, and six 4-byte values from 0x744
 * to 0x75B. A window list of length-prefixed keys and placements and the kind bytes follow the
 * record. LoadSettings falls back to defaults when the file is missing, shorter than the record or
 * not a regular file, and it clears stale window and project state. SaveSettings writes a
 * temporary file and renames it over ice.ini, so a failed save leaves the old entry in place and
 * no temporary file behind.
 */
#include "project/settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "project/little_endian.h"
#include "project/settings_record.h"
#include "test_dir.h"

namespace tarx {
namespace {

using testing::ReadBytes;
using testing::TestDir;

// Each field gets a distinct value so that a field placed at the wrong offset would show up as a
// mismatch.
TEST(SettingsRecord, FieldsSitAtTheirFileOffsets) {
  SettingsRecord record{};
  int32_t* fields = record.emulator.Fields();
  for (int i = 0; i < EmulatorSettings::kFieldCount; ++i) fields[i] = 0x1000 + i;
  StoreTextField(record.assemblerPath, "asm");
  StoreTextField(record.plmPath, "plm");
  StoreTextField(record.compilerPath, "c");
  StoreTextField(record.linkerPath, "link");
  StoreTextField(record.includePath, "inc");
  StoreTextField(record.libraryPath, "lib");
  StoreTextField(record.lastProjectPath, "/p/x.prj");
  record.windowCount = 2;
  record.kindCount = 3;
  record.continualDelay = 250;
  record.clearCodeOnLoad = 1;
  record.hexDisplay = 1;
  record.tabSize = 4;
  const SettingsRecord::Bytes bytes = record.Encode();
  ASSERT_EQ(bytes.size(), 1884u);
  // 17 fields of 4 bytes end at 0x44, which is where the first text field starts.
  for (int i = 0; i < 17; ++i) EXPECT_EQ(GetInt32(bytes.data() + 4 * i), 0x1000 + i);
  // Each text field spans 0x100 bytes and is read as a zero-terminated string.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 0x044)), "asm");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 0x144)), "plm");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 0x244)), "c");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 0x344)), "link");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 0x444)), "inc");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 0x544)), "lib");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 0x644)), "/p/x.prj");
  EXPECT_EQ(GetInt32(bytes.data() + 0x744), 2);
  EXPECT_EQ(GetInt32(bytes.data() + 0x748), 3);
  EXPECT_EQ(GetInt32(bytes.data() + 0x74C), 250);
  EXPECT_EQ(GetInt32(bytes.data() + 0x750), 1);
  EXPECT_EQ(GetInt32(bytes.data() + 0x754), 1);
  EXPECT_EQ(GetInt32(bytes.data() + 0x758), 4);

  const SettingsRecord back = SettingsRecord::Decode(bytes);
  // removeAllXdata is the seventeenth emulator field, so its value is 0x1000 + 16.
  EXPECT_EQ(back.emulator.removeAllXdata, 0x1010);
  EXPECT_EQ(ReadTextField(back.lastProjectPath), "/p/x.prj");
  EXPECT_EQ(back.tabSize, 4);
}

TEST(SettingsRecord, TextFieldKeepsAtMost255Bytes) {
  SettingsRecord record{};
  // A 400-byte value is cut to 255 bytes, which leaves room for the terminating zero in the
  // 256-byte field.
  StoreTextField(record.libraryPath, std::string(400, 'x'));
  EXPECT_EQ(ReadTextField(record.libraryPath), std::string(255, 'x'));
}

TEST(SettingsStore, MissingFileGivesDefaults) {
  TestDir dir;
  Settings settings;
  settings.tabSize = 3;
  WindowRestoreList windows;
  windows.keys = {"stale"};
  ProjectState project;
  project.path = "/old.prj";
  // The settings, the window keys and the project path are all preset so the test can show that
  // loading from a missing file replaces each of them.
  LoadSettings(dir.path(), settings, windows, project);
  // Without a separate tool directory, each tool and library path defaults to the program
  // directory passed in.
  EXPECT_EQ(settings.assemblerPath, dir.path());
  EXPECT_EQ(settings.libraryPath, dir.path());
  EXPECT_EQ(settings.tabSize, 8);
  EXPECT_EQ(settings.ContinualDelay, 10);
  EXPECT_EQ(settings.ClearCodeOnLoad, 1);
  EXPECT_EQ(settings.emulator.extRamOnTarget, 1);
  EXPECT_EQ(settings.emulator.clockIndex, 2);
  EXPECT_EQ(settings.emulator.cpuIndex, 4);
  EXPECT_EQ(settings.emulator.programBreakEnabled, 1);
  EXPECT_EQ(settings.emulator.removeAllProgram, 1);
  EXPECT_TRUE(windows.keys.empty());
  EXPECT_FALSE(project.IsOpen());
  EXPECT_EQ(project.cOptions, "NOREGPARMS OE OT(0) DB PR RB(0) LARGE");
}

// An installed program: its files in one folder, the tool chain in another.
TEST(SettingsStore, DefaultToolPathsAreTheToolDirectory) {
  TestDir dir;
  Settings settings;
  WindowRestoreList windows;
  ProjectState project;
  // The optional fifth argument sets all six tool, include and library paths in place of the
  // program directory.
  LoadSettings(dir.path(), settings, windows, project, "/usr/lib/tarx");
  for (const std::string* path : {&settings.assemblerPath, &settings.compilerPath,
                                  &settings.plmPath, &settings.linkerPath, &settings.includePath,
                                  &settings.libraryPath})
    EXPECT_EQ(*path, "/usr/lib/tarx");
}

TEST(SettingsStore, RoundTripKeepsEverySettingAndTheWindowList) {
  TestDir dir;
  Settings settings;
  settings.SetDefaults(dir.path());
  settings.emulator.cpuIndex = 9;
  settings.emulator.writeXdataBreakEnabled = 1;
  settings.compilerPath = "/opt/c51/bin";
  settings.includePath = "/opt/c51/inc";
  settings.ContinualDelay = 500;
  settings.ClearCodeOnLoad = 0;
  settings.hexDisplay = 1;
  settings.tabSize = 64;
  WindowRestoreList windows;
  windows.keys = {"/src/main.c", "/src/util.c"};
  windows.placements = {"0,1,-1,-1,-8,-30,10,20,400,300,1,2,3,4,5",
                        "2,3,-1,-1,-8,-30,0,0,640,480,0,0,0,0,0"};
  windows.kinds = {0, 1, 0, 5};
  ProjectState project;
  project.path = "/src/demo.prj";
  RecordingReporter reporter;
  // Only the compiler and include paths are changed, so the assembler path must come back as its
  // default, the program directory.
  ASSERT_TRUE(SaveSettings(dir.path(), settings, windows, project, reporter));
  EXPECT_TRUE(reporter.messages.empty());

  Settings loaded;
  WindowRestoreList loaded_windows;
  ProjectState loaded_project;
  LoadSettings(dir.path(), loaded, loaded_windows, loaded_project);
  EXPECT_EQ(loaded.emulator.cpuIndex, 9);
  EXPECT_EQ(loaded.emulator.writeXdataBreakEnabled, 1);
  EXPECT_EQ(loaded.compilerPath, "/opt/c51/bin");
  EXPECT_EQ(loaded.includePath, "/opt/c51/inc");
  EXPECT_EQ(loaded.assemblerPath, dir.path());
  EXPECT_EQ(loaded.ContinualDelay, 500);
  EXPECT_EQ(loaded.ClearCodeOnLoad, 0);
  EXPECT_EQ(loaded.hexDisplay, 1);
  EXPECT_EQ(loaded.tabSize, 64);
  EXPECT_EQ(loaded_windows.keys, windows.keys);
  EXPECT_EQ(loaded_windows.placements, windows.placements);
  EXPECT_EQ(loaded_windows.kinds, windows.kinds);
  EXPECT_EQ(loaded_project.path, "/src/demo.prj");

  // Nothing but ice.ini is left in the directory (the temporary file was renamed).
  int entries = 0;
  // Counting directory entries shows that the temporary file was renamed into place and not left
  // beside ice.ini.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(SettingsStore, TabSizeOutsideOneTo64LoadsAsEight) {
  // 1 and 64 are the edges of the accepted range and load unchanged. 0, 65 and -3 load as 8.
  for (int32_t stored : {0, 65, -3, 1, 64}) {
    TestDir dir;
    Settings settings;
    settings.SetDefaults(dir.path());
    settings.tabSize = stored;
    WindowRestoreList windows;
    ProjectState project;
    RecordingReporter reporter;
    ASSERT_TRUE(SaveSettings(dir.path(), settings, windows, project, reporter));
    Settings loaded;
    LoadSettings(dir.path(), loaded, windows, project);
    EXPECT_EQ(loaded.tabSize, (stored >= 1 && stored <= 64) ? stored : 8) << stored;
  }
}

TEST(SettingsStore, BadWindowEntryDropsTheListButKeepsTheSettings) {
  TestDir dir;
  Settings settings;
  settings.SetDefaults(dir.path());
  settings.ContinualDelay = 77;
  WindowRestoreList windows;
  windows.keys = {"/a.c", "/b.c"};
  windows.placements = {"0,1,0,0,0,0,0,0,9,9", "0,1,0,0,0,0,0,0,9,9"};
  windows.kinds = {0, 0};
  ProjectState project;
  RecordingReporter reporter;
  ASSERT_TRUE(SaveSettings(dir.path(), settings, windows, project, reporter));
  // Make the second key's length 300.
  std::vector<uint8_t> bytes = ReadBytes(dir.File("ice.ini"));
  // The offset skips the 1884-byte record and the first window's 31 bytes. Those are the 4-byte
  // length and 4 bytes of "/a.c", then the 4-byte length and 19 characters of its placement.
  const size_t second_key = 1884 + 4 + 4 + 4 + 19;
  PutInt32(bytes.data() + second_key, 300);
  testing::WriteText(dir.File("ice.ini"), std::string(bytes.begin(), bytes.end()));

  Settings loaded;
  WindowRestoreList loaded_windows;
  // The 300-byte key length is over the 255 limit, so the whole window list is dropped. The record
  // before it still loads, as ContinualDelay = 77 shows.
  LoadSettings(dir.path(), loaded, loaded_windows, project);
  EXPECT_EQ(loaded.ContinualDelay, 77);
  EXPECT_TRUE(loaded_windows.keys.empty());
  EXPECT_TRUE(loaded_windows.placements.empty());
  EXPECT_TRUE(loaded_windows.kinds.empty());
}

TEST(SettingsStore, ShortFileCountsAsMissing) {
  TestDir dir;
  // 100 bytes is shorter than the 1884-byte record, so the content is ignored and every value
  // takes its default.
  testing::WriteText(dir.File("ice.ini"), std::string(100, '\x05'));
  Settings settings;
  WindowRestoreList windows;
  ProjectState project;
  LoadSettings(dir.path(), settings, windows, project);
  EXPECT_EQ(settings.tabSize, 8);
  EXPECT_EQ(settings.emulator.cpuIndex, 4);
  EXPECT_EQ(settings.linkerPath, dir.path());
}

TEST(SettingsStore, UncreatableFileReportsFileOpenError) {
  TestDir dir;
  Settings settings;
  settings.SetDefaults(dir.path());
  WindowRestoreList windows;
  ProjectState project;
  RecordingReporter reporter;
  // The folder passed in does not exist, so the file cannot be created and the reporter gets a
  // single "File open error." message.
  EXPECT_FALSE(SaveSettings(dir.File("no-such-folder"), settings, windows, project, reporter));
  EXPECT_EQ(reporter.messages, std::vector<std::string>{"File open error."});
}

TEST(SettingsStore, FailedSaveLeavesTheOldFileWhole) {
  // ice.ini is a folder here: the new file cannot replace it, and what was there stays.
  TestDir dir;
  std::filesystem::create_directory(dir.File("ice.ini"));
  testing::WriteText(dir.File("ice.ini/keep"), "x");
  Settings settings;
  settings.SetDefaults(dir.path());
  WindowRestoreList windows;
  ProjectState project;
  RecordingReporter reporter;
  // The rename cannot replace a folder. The folder and its contents survive, and the temporary
  // file is removed.
  EXPECT_FALSE(SaveSettings(dir.path(), settings, windows, project, reporter));
  EXPECT_EQ(testing::ReadText(dir.File("ice.ini/keep")), "x");
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST(SettingsStore, TrailingSlashRule) {
  // Only one trailing slash is removed, and an empty string stays empty.
  EXPECT_EQ(WithoutTrailingSlash("/opt/c51/"), "/opt/c51");
  EXPECT_EQ(WithoutTrailingSlash("/opt/c51//"), "/opt/c51/");
  EXPECT_EQ(WithoutTrailingSlash(""), "");
}

}  // namespace
}  // namespace tarx
