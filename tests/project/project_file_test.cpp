/*
 * Tests the binary project file and the commands that read and close it. CloseProject encodes the
 * project and window lists to the project's path and drives the host in a fixed order. ReadProject
 * checks the extension, the layout and a trailing signed-byte checksum, then reopens the project.
 * The recording host stands in for the windows so each test can compare the order of calls and the
 * window entries that are saved. Damaged files of several kinds must all give the single "Not
 * project file" message and leave nothing open.
 */
#include "project/project_file.h"

#include <gtest/gtest.h>

#include "project/little_endian.h"
#include "project/project_exchange.h"
#include "test_dir.h"

namespace tarx {
namespace {

using testing::ReadBytes;
using testing::TestDir;
using testing::WriteText;

// Records what the project commands ask of the windows around them.
class RecordingHost : public ProjectHost {
 public:
  void StopTarget() override { calls.push_back("stop"); }
  // Moves every open editor and window kind into the list the caller will save, then empties both,
  // so a second call adds nothing.
  void CloseChildWindows(WindowRestoreList& list) override {
    calls.push_back("close-windows");
    for (const auto& [key, placement] : open_editors) list.AddWindow(key, placement);
    for (uint8_t kind : open_kinds) list.AddKind(kind);
    open_editors.clear();
    open_kinds.clear();
  }
  void ReopenWindows(const WindowRestoreList&) override { calls.push_back("reopen"); }
  void RebuildFileTree() override { calls.push_back("tree"); }
  void ShowWorkspaceBar(bool show) override { calls.push_back(show ? "show-bar" : "hide-bar"); }
  void ReleaseDebugInfo() override { calls.push_back("release"); }

  std::vector<std::pair<std::string, std::string>> open_editors;
  std::vector<uint8_t> open_kinds;
  std::vector<std::string> calls;
};

struct Fixture {
  TestDir dir;
  ProjectState project;
  WindowRestoreList windows;
  RecordingReporter reporter;
  RecordingHost host;
  ProjectContext context{project, windows, dir.path(), reporter, host};
};

// GB2312 for a folder named "测试" (bytes above 0x7F).
const std::string kGbFolder = "\xB2\xE2\xCA\xD4";

// The trailing 4-byte checksum adds each count and length as its integer value and each text byte
// as a signed 8-bit value. A byte of 0x80 therefore adds -128, not 128. Paths with bytes above
// 0x7F are what make the signed and unsigned sums differ.
TEST(ProjectFile, ChecksumAddsBytesAsSignedValues) {
  ProjectState p;
  p.files = {"/" + kGbFolder + "/main.c"};
  p.cOptions = "C";
  p.asmOptions = "";
  p.linkerOptions = "";
  p.directory = "";
  p.plmOptions = "";
  WindowRestoreList none;
  const std::vector<uint8_t> bytes = EncodeProjectFile(p, none);
  // N=1; the entry's length and bytes; option "C": length 1 and 'C'; P=K=0.
  int32_t sum = 1 + int32_t(p.files[0].size()) + 1 + int32_t('C');
  for (char c : p.files[0]) sum += int8_t(c);
  int32_t unsigned_sum = 1 + int32_t(p.files[0].size()) + 1 + int32_t('C');
  for (char c : p.files[0]) unsigned_sum += uint8_t(c);
  EXPECT_NE(sum, unsigned_sum) << "the GB2312 bytes count negatively";
  EXPECT_EQ(GetInt32(bytes.data() + bytes.size() - 4), sum);
}

TEST(ProjectFile, RoundTripWithGb2312PathsOptionsAndWindows) {
  Fixture f;
  f.project.path = f.dir.File("demo.prj");
  f.project.files = {"/home/" + kGbFolder + "/main.c", "/home/" + kGbFolder + "/util.asm"};
  f.project.cOptions = "LARGE DB";
  f.project.asmOptions = "SB XREF";
  f.project.linkerOptions = "DP DL";
  f.project.plmOptions = "DB";
  f.project.directory = "/home/" + kGbFolder + "/";
  f.host.open_editors = {{"/home/" + kGbFolder + "/main.c", "0,1,0,0,0,0,1,2,3,4,0,0,0,0,0"}};
  f.host.open_kinds = {kRegisterWindow, kVariableWindow};
  ASSERT_TRUE(CloseProject(f.context));
  EXPECT_FALSE(f.project.IsOpen());
  // Close stops the target and collects the windows before it writes, then hides the bar and
  // releases debug information. It does not rebuild the tree or reopen windows.
  EXPECT_EQ(f.host.calls,
            (std::vector<std::string>{"stop", "close-windows", "hide-bar", "release"}));

  f.host.calls.clear();
  ASSERT_TRUE(ReadProject(f.context, f.dir.File("demo.prj")));
  EXPECT_TRUE(f.reporter.messages.empty());
  EXPECT_EQ(f.project.path, f.dir.File("demo.prj"));
  EXPECT_EQ(f.project.files.size(), 2u);
  EXPECT_EQ(f.project.files[1], "/home/" + kGbFolder + "/util.asm");
  EXPECT_EQ(f.project.cOptions, "LARGE DB");
  EXPECT_EQ(f.project.asmOptions, "SB XREF");
  EXPECT_EQ(f.project.linkerOptions, "DP DL") << "the linker entry is stored before PL/M";
  EXPECT_EQ(f.project.plmOptions, "DB");
  EXPECT_EQ(f.project.directory, "/home/" + kGbFolder + "/");
  EXPECT_EQ(f.windows.keys.size(), 1u);
  // The kinds read back start with a 0 ahead of the two kinds the host added, so the single editor
  // window also took a kind entry when it was added.
  EXPECT_EQ(f.windows.kinds, (std::vector<uint8_t>{0, kRegisterWindow, kVariableWindow}));
  // Reading first closes the current windows, then rebuilds the tree, shows the bar and reopens
  // the windows from the list it just read.
  EXPECT_EQ(f.host.calls,
            (std::vector<std::string>{"close-windows", "tree", "show-bar", "reopen"}));
}

TEST(ProjectFile, ZeroFilesAndWindowsHasTheMinimalLength) {
  Fixture f;
  f.project.path = f.dir.File("empty.prj");
  f.project.cOptions = "C";
  f.project.asmOptions = "A";
  f.project.linkerOptions = "L";
  f.project.directory = "/d/";
  f.project.plmOptions = "P";
  ASSERT_TRUE(CloseProject(f.context));
  const size_t option_bytes = 1 + 1 + 1 + 3 + 1;
  // Worked size for 57 bytes: a 14-byte header, a 4-byte file count, five 4-byte option lengths, 7
  // option bytes ("C", "A", "L", "/d/", "P"), then two 4-byte counts and the 4-byte checksum.
  EXPECT_EQ(ReadBytes(f.dir.File("empty.prj")).size(), 14 + 4 + 5 * 4 + option_bytes + 4 + 4 + 4);
  ASSERT_TRUE(ReadProject(f.context, f.dir.File("empty.prj")));
  EXPECT_TRUE(f.project.files.empty());
  EXPECT_TRUE(f.windows.keys.empty());
  EXPECT_EQ(f.project.plmOptions, "P");
}

// Writes a valid one-file project and returns its bytes.
std::vector<uint8_t> ValidProjectBytes() {
  ProjectState p;
  p.files = {"/x/main.c"};
  p.cOptions = "C";
  p.asmOptions = "A";
  p.linkerOptions = "L";
  p.directory = "/x/";
  p.plmOptions = "P";
  WindowRestoreList w;
  w.keys = {"/x/main.c"};
  w.placements = {"0,1,0,0,0,0,0,0,5,5"};
  w.kinds = {0};
  return EncodeProjectFile(p, w);
}

TEST(ProjectFile, DamagedFilesAreRefusedAsNotProjectFile) {
  const std::vector<uint8_t> valid = ValidProjectBytes();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    auto b = valid;
    // Flips one bit of the last byte, which belongs to the trailing checksum.
    b[b.size() - 1] ^= 0x01;
    cases.push_back({"checksum off by one", b});
  }
  {
    auto b = valid;
    // Byte 13 is the last byte of the 14-byte header and must be zero.
    b[13] = 'X';
    cases.push_back({"magic followed by a non-zero byte", b});
  }
  cases.push_back({"empty file (a new project never closed)", {}});
  // Dropping 5 bytes removes the 4-byte checksum and the single kind byte written for the one
  // window.
  cases.push_back({"cut inside the kind bytes", {valid.begin(), valid.end() - 5}});
  {
    // The first file entry claims 300 bytes: longer than its field.
    auto b = valid;
    // Offset 18 is the 14-byte header plus the 4-byte file count, which is where the first entry's
    // length sits.
    PutInt32(b.data() + 18, 300);
    cases.push_back({"file entry longer than 255", b});
  }
  {
    auto b = valid;
    PutInt32(b.data() + 18, -5);
    cases.push_back({"negative entry length", b});
  }
  {
    // Window key length 0.
    auto b = valid;
    // Adds the header, the file count, the first entry's length and its 9 bytes, the five option
    // lengths and 7 option bytes, then two more 4-byte fields. The result, 66, is where the first
    // window key's length is stored.
    const size_t window_entry = 14 + 4 + 4 + 9 + 5 * 4 + 1 + 1 + 1 + 3 + 1 + 4 + 4;
    PutInt32(b.data() + window_entry, 0);
    cases.push_back({"window key of length 0", b});
  }
  for (const Case& c : cases) {
    Fixture f;
    f.project.files = {"/previous.c"};
    const std::string path = f.dir.File("bad.prj");
    WriteText(path, std::string(c.bytes.begin(), c.bytes.end()));
    // After every refusal the reporter must hold exactly one message, no project is open, and both
    // window lists are empty.
    EXPECT_FALSE(ReadProject(f.context, path)) << c.what;
    EXPECT_EQ(f.reporter.messages, std::vector<std::string>{"Not project file"}) << c.what;
    EXPECT_FALSE(f.project.IsOpen()) << c.what;
    EXPECT_TRUE(f.windows.keys.empty() && f.windows.kinds.empty()) << c.what;
  }
}

TEST(ProjectFile, ReadingAValidFileStillVerifies) {
  Fixture f;
  const auto bytes = ValidProjectBytes();
  WriteText(f.dir.File("ok.PRJ"), std::string(bytes.begin(), bytes.end()));
  EXPECT_TRUE(ReadProject(f.context, f.dir.File("ok.PRJ"))) << "extension compared case-blind";
}

TEST(ProjectFile, WrongExtensionChangesNothing) {
  Fixture f;
  f.project.path = "/open/now.prj";
  // The extension is checked before anything else, so the open project's path stays the same and
  // no host call is made.
  EXPECT_FALSE(ReadProject(f.context, f.dir.File("x.txt")));
  EXPECT_EQ(f.reporter.messages, std::vector<std::string>{"Not project file"});
  EXPECT_EQ(f.project.path, "/open/now.prj");
  EXPECT_TRUE(f.host.calls.empty());
}

TEST(ProjectFile, ReadingAnotherProjectFirstSavesTheOpenOne) {
  Fixture f;
  const auto bytes = ValidProjectBytes();
  WriteText(f.dir.File("other.prj"), std::string(bytes.begin(), bytes.end()));
  f.project.path = f.dir.File("first.prj");
  f.project.files = {"/first/a.c"};
  // Opening another project first writes the open one to its own path; the decode of first.prj
  // below proves that it was saved.
  ASSERT_TRUE(ReadProject(f.context, f.dir.File("other.prj")));
  EXPECT_EQ(f.project.files, std::vector<std::string>{"/x/main.c"});
  ProjectState first;
  WindowRestoreList windows;
  ASSERT_TRUE(DecodeProjectFile(ReadBytes(f.dir.File("first.prj")), first, windows));
  EXPECT_EQ(first.files, std::vector<std::string>{"/first/a.c"});
}

TEST(ProjectFile, CloseThatCannotWriteKeepsTheProjectOpen) {
  Fixture f;
  f.project.path = f.dir.File("missing-folder/p.prj");
  f.project.files = {"/a.c"};
  // The write fails because the folder does not exist. The project then stays open with its files,
  // so nothing the user had is lost.
  EXPECT_FALSE(CloseProject(f.context));
  EXPECT_TRUE(f.project.IsOpen());
  EXPECT_EQ(f.project.files.size(), 1u);
  EXPECT_TRUE(f.reporter.messages.empty()) << "silent";
}

TEST(ProjectExchange, EditReadBackReplacesTheFileList) {
  TestDir dir;
  ProjectState project;
  project.files = {"/old.c"};
  EXPECT_FALSE(ReadExchangeFile(dir.path(), project));
  EXPECT_EQ(project.files, std::vector<std::string>{"/old.c"}) << "missing file: unchanged";
  // The exchange file ice.prj is text: a count line, then one path per line. Bytes above 0x7F are
  // written through unchanged.
  ASSERT_TRUE(WriteExchangeFile(dir.path(), {"/p/main.c", "/p/" + kGbFolder + "/u.asm"}));
  EXPECT_EQ(testing::ReadText(dir.File("ice.prj")),
            "2\n/p/main.c\n/p/" + kGbFolder + "/u.asm\n");
  ASSERT_TRUE(ReadExchangeFile(dir.path(), project));
  EXPECT_EQ(project.files, (std::vector<std::string>{"/p/main.c", "/p/" + kGbFolder + "/u.asm"}));
  // A count of 0 is a valid file and clears the list, unlike a missing file, which returns false
  // and changes nothing.
  WriteText(dir.File("ice.prj"), "0\n");
  ASSERT_TRUE(ReadExchangeFile(dir.path(), project));
  EXPECT_TRUE(project.files.empty());
}

}  // namespace
}  // namespace tarx
