// Input a careless or hostile user gives the loaders and writers: folders, devices, pipes and
// oversized files where a program is expected; an OMF file whose modules would each receive
// every later procedure; HEX records with wrong checksums; a disk that fills during a save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "image/atomic_file.h"
#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/input_file.h"
#include "image/omf_reader.h"
#include "image/type_components.h"
#include "omf_builder.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"
#include "temp_dir.h"

namespace tarx {
namespace {

using test::OmfBuilder;

struct Loaded {
  MachineState machine;
  ProgramImage image;
  DebugInfo debug;
  RecordingReporter reporter;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HostileInput, OnlyARegularFileOfSaneSizeIsLoaded) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "folder.hex");
  ASSERT_EQ(mkfifo((dir / "pipe.hex").c_str(), 0600), 0);
  // Sparse: larger than any program file without taking the disk.
  std::filesystem::resize_file(dir.Write("huge.omf", ""), kMaxOmfFileSize + 1);
  struct Case {
    std::string path;
    const char* says;
  } cases[] = {
      {dir / "folder.hex", "is not a regular file."},
      {dir / "pipe.hex", "is not a regular file."},
      {"/dev/zero", "is not a regular file."},
      {dir / "huge.omf", "bytes."},
      {dir / "missing.hex", "File open error."},
  };
  for (const Case& c : cases) {
    for (LoadType type : {LoadType::kOmf, LoadType::kHex, LoadType::kBinary, LoadType::kAuto}) {
      // A long binary image is read only as far as code memory goes (the next test).
      if (type == LoadType::kBinary && c.path == dir / "huge.omf") continue;
      Loaded l;
      l.image.CodeSize = 10;
      l.machine.CodeMemory[0] = 0x77;
      EXPECT_EQ(LoadCodeFile(c.path, type, 0, l.machine, l.image, l.debug, l.reporter), -1)
          << c.path << " as type " << int(type);
      // One message, saying what is wrong; nothing loaded. Code memory is cleared only for a
      // file that could have been a program (as before any load).
      ASSERT_EQ(l.reporter.messages.size(), 1u) << c.path << " as type " << int(type);
      const std::string& message = l.reporter.messages[0];
      EXPECT_EQ(message.substr(message.size() - std::string(c.says).size()), c.says) << message;
      EXPECT_EQ(l.image.CodeSize, 0);
      if (message != "File open error.") {
        EXPECT_EQ(l.machine.CodeMemory[0], 0x77);
      }
    }
  }
  // The readers called directly (as a build does) are as careful, without the message.
  for (const Case& c : cases) {
    Loaded l;
    EXPECT_EQ(LoadOmfFile(c.path, l.machine, l.image, l.debug, l.reporter), -1) << c.path;
    EXPECT_EQ(LoadHexFile(c.path, 0, l.machine, l.image, l.debug, l.reporter), -1) << c.path;
  }
}

// The debug file SDCC leaves beside a HEX file is looked for only as a regular file: a pipe or
// a device in its place is passed over (a read would never end) and the code stays loaded.
TEST(HostileInput, ADebugFileBesideTheProgramIsReadOnlyWhenRegular) {
  test::TempDir dir;
  const std::string hex = dir.Write("prog.ihx", ":0100000022DD\n:00000001FF\n");
  for (bool pipe : {true, false}) {
    std::filesystem::remove(dir / "prog.cdb");
    if (pipe) {
      ASSERT_EQ(mkfifo((dir / "prog.cdb").c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", dir / "prog.cdb");
    }
    Loaded l;
    EXPECT_EQ(LoadCodeFile(hex, LoadType::kHex, 0, l.machine, l.image, l.debug, l.reporter), 1);
    EXPECT_EQ(l.machine.CodeMemory[0], 0x22);
    EXPECT_TRUE(l.reporter.messages.empty());
    EXPECT_EQ(l.debug.ModuleCount(), 0);
  }
}

TEST(HostileInput, ABinaryImageReadsOnlyWhatFitsTheCodeSpace) {
  test::TempDir dir;
  const std::string path = dir.Write("big.bin", "");
  std::filesystem::resize_file(path, kMaxOmfFileSize * 4);  // read in part, never whole
  Loaded l;
  EXPECT_EQ(LoadCodeFile(path, LoadType::kBinary, 0x8000, l.machine, l.image, l.debug,
                         l.reporter),
            1);
  EXPECT_EQ(l.image.CodeSize, 0x10000);
  EXPECT_TRUE(l.reporter.messages.empty());
}

TEST(HostileInput, BadHexChecksumsAreFoundByLine) {
  struct Case {
    const char* name;
    std::string text;
    int line;
  } cases[] = {
      {"all right", ":0300000002001EDD\n:00000001FF\n", 0},
      {"second record wrong", ":0300000002001EDD\n:020010005566FF\n:00000001FF\n", 2},
      {"no checksum byte at all", ":0100000011\n", 0},
      {"CR LF lines count once", "\r\n\r\n:01000000FF00\r\n:01000000FF01\r\n", 4},
      {"text around records", "; comment :\n:01000000FF00 x\n", 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstBadHexChecksumLine(c.text), c.line) << c.name;
  test::TempDir dir;
  Loaded l;
  const std::string path = dir.Write("bad.hex", ":0100000011EE\n:01000100220C\n:00000001FF\n");
  EXPECT_EQ(LoadHexFile(path, 0, l.machine, l.image, l.debug, l.reporter), 1);
  EXPECT_EQ(l.machine.CodeMemory[1], 0x22);  // loaded as it is
  EXPECT_EQ(l.reporter.messages,
            std::vector<std::string>{
                "Checksum error in the HEX record at line 2; the file was loaded as it is."});
}

// Runs `save` in a child process whose files may not grow past `limit` bytes (as on a full
// disk: the write fails with EFBIG instead of ENOSPC). Returns the child's result.
template <class Save>
int SaveWithFileSizeLimit(rlim_t limit, Save save) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
    _exit(save() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HostileInput, AFailedSaveLeavesTheOldFileAndSaysTheWriteFailed) {
  test::TempDir dir;
  Loaded l;
  l.image.CodeSize = 0x4000;  // 16 KB: more than the 4 KB the disk takes
  for (bool hex : {true, false}) {
    const std::string path = dir.Write(hex ? "old.hex" : "old.bin", "the old program\n");
    const int result = SaveWithFileSizeLimit(4096, [&] {
      RecordingReporter reporter;
      const bool ok = hex ? SaveHexFile(path, l.machine, l.image, false, reporter)
                          : SaveBinaryFile(path, l.machine, l.image, false, reporter);
      return !ok && reporter.messages.size() == 1 &&
             reporter.messages[0] == WriteFailedText(path, EFBIG);
    });
    EXPECT_EQ(result, 0) << "save did not fail with the write message";
    EXPECT_EQ(ReadText(path), "the old program\n");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              hex ? 1 : 2);
  }
  EXPECT_NE(WriteFailedText("/p/x.hex", ENOSPC).find("could not be written (No space left"),
            std::string::npos);
}

TEST(HostileInput, ASaveThroughASymbolicLinkReplacesItsTarget) {
  test::TempDir dir;
  const std::string target = dir.Write("real/prog.hex", "old\n");
  std::filesystem::create_symlink("real/prog.hex", dir / "link.hex");
  Loaded l;
  l.image.CodeSize = 1;
  ASSERT_TRUE(SaveHexFile(dir / "link.hex", l.machine, l.image, false, l.reporter));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.hex"));
  EXPECT_EQ(ReadText(target), ":0100000000FF\n:00000001FF\n");
}

TEST(HostileInput, ASaveNeverReplacesAFolderAPipeOrADevice) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "folder.hex");
  ASSERT_EQ(mkfifo((dir / "pipe.hex").c_str(), 0600), 0);
  std::filesystem::create_symlink("pipe.hex", dir / "link-to-pipe.hex");
  Loaded l;
  l.image.CodeSize = 16;
  for (const char* name : {"folder.hex", "pipe.hex", "link-to-pipe.hex"}) {
    for (bool hex : {true, false}) {
      RecordingReporter reporter;
      const std::string path = dir / name;
      EXPECT_FALSE(hex ? SaveHexFile(path, l.machine, l.image, false, reporter)
                       : SaveBinaryFile(path, l.machine, l.image, false, reporter))
          << name;
      EXPECT_EQ(reporter.messages, std::vector<std::string>{"File open error."}) << name;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.hex"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.hex"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link-to-pipe.hex"));
  // Nothing else was left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            3);
}

// Modules with source names see every later procedure and public symbol: the tables share
// them instead of copying, and every type index still names its own component.
TEST(HostileInput, LaterProceduresAndSymbolsAreSharedNotCopied) {
  OmfBuilder omf;
  omf.Header();
  for (int m = 0; m < 3; ++m) {
    const std::string name(1, char('A' + m));
    omf.BeginModule(name)
        .SourceName(name + ".C")
        .Record(0x20, {0x21, uint8_t(3 + m)})  // a pointer to a different basic type each
        .Symbols(0x22, 1, {OmfBuilder::Symbol(2, 0x30 + m, {32}, "p" + name)})
        .BeginProcedure("F" + name)
        .Content(0x100 * (m + 1), {0})
        .EndProcedure();
  }
  omf.End();
  test::TempDir dir;
  omf.Write(dir / "prog.omf");
  Loaded l;
  ASSERT_GT(LoadOmfFile(dir / "prog.omf", l.machine, l.image, l.debug, l.reporter), 0);
  ASSERT_EQ(l.debug.ModuleCount(), 3);
  const auto& modules = l.debug.ModuleTable;
  for (size_t m = 0; m < 3; ++m) {
    ASSERT_EQ(modules[m].procedures.size(), 3 - m);
    ASSERT_EQ(modules[m].symbols.size(), 3 - m);
    // The very same entries as the first module's.
    EXPECT_EQ(&modules[m].procedures[0], &modules[0].procedures[m]);
    EXPECT_EQ(&modules[m].symbols[0], &modules[0].symbols[m]);
    const DebugSymbol& own = modules[m].symbols[0];
    const TypeComponent* pointer = FindComponent(l.debug, 0, int32_t(m), own.type_index);
    ASSERT_NE(pointer, nullptr) << m;
    EXPECT_EQ(pointer->payload, (OmfBuilder::Bytes{uint8_t(3 + m)})) << m;
  }
}

TEST(HostileInput, AModuleOutOfStepWithItsSourceNameGetsNoSecondLineTable) {
  // Two begin-module scopes before the only two source names: both modules find the first.
  OmfBuilder omf;
  omf.Header()
      .BeginModule("A")
      .BeginModule("B")
      .SourceName("A.C")
      .SourceName("B.C")
      .Lines({{0x10, 1}, {0x12, 2}})
      .Content(0x10, {0, 0, 0})
      .End();
  test::TempDir dir;
  omf.Write(dir / "prog.omf");
  Loaded l;
  ASSERT_GT(LoadOmfFile(dir / "prog.omf", l.machine, l.image, l.debug, l.reporter), 0);
  ASSERT_EQ(l.debug.ModuleCount(), 2);
  EXPECT_EQ(l.debug.ModuleTable[0].LineCount(), 2);
  EXPECT_EQ(l.debug.ModuleTable[1].name, "A.C");
  EXPECT_EQ(l.debug.ModuleTable[1].LineCount(), 0);
  EXPECT_EQ(l.debug.ModuleTable[1].low, 0x10);
}

}  // namespace
}  // namespace tarx
