// tarx-cli run as a program on careless and hostile input: folders and devices as files, a disk
// that fills during `save`, names with escape sequences, numbers out of range, and the small
// failures that used to pass as success.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../image/omf_builder.h"
#include "../image/temp_dir.h"
#include "project/project_file.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `prefix tarx-cli arguments` through the shell, standard input from `input`.
Outcome RunCli(const std::string& arguments, const std::string& prefix = "",
               const std::string& input = "") {
  tarx::test::TempDir io;
  std::ofstream(io / "in") << input;
  const std::string command = prefix + " " + Quoted(TARX_CLI_PATH) + " " + arguments + " <" +
                              Quoted(io / "in") + " >" + Quoted(io / "out") + " 2>" +
                              Quoted(io / "err");
  const int raw = std::system(command.c_str());
  Outcome o;
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.out = ReadText(io / "out");
  o.err = ReadText(io / "err");
  return o;
}

const std::string kBlink = Quoted(TARX_BLINK_HEX);

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CliHardening, FoldersAndDevicesAreRefusedWithWhatIsWrong) {
  tarx::test::TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::string arguments;
    int status;
    const char* says;
  } cases[] = {
      {Quoted(dir / "folder"), 2, "is not a regular file"},
      {"--format bin " + Quoted(dir / "folder"), 2, "is not a regular file"},
      {"--format hex /dev/null", 2, "is not a regular file"},
      {"--script " + Quoted(dir / "folder") + " " + kBlink, 2, "is not a regular file"},
      {"--peripherals --serial-in /dev/zero " + kBlink, 2, "is not a regular file"},
      {"-x " + Quoted("project open " + dir / "folder"), 1, "Not project file"},
      {"-x " + Quoted("project open " + dir / "missing.prj"), 1, "No such file or directory"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunCli(c.arguments);
    EXPECT_EQ(o.status, c.status) << c.arguments << "\n" << o.err;
    EXPECT_TRUE(Has(o.err, c.says)) << c.arguments << "\n" << o.err;
  }
  // A failed load says "File open error." once, whichever reader tried.
  const Outcome missing = RunCli(Quoted(dir / "missing.hex"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err.find("File open error."), missing.err.rfind("File open error."))
      << missing.err;
  // A save never puts a plain file in place of a pipe (nor, as root, of a device).
  ASSERT_EQ(mkfifo((dir / "pipe.hex").c_str(), 0600), 0);
  const Outcome save = RunCli("-x " + Quoted("save hex " + dir / "pipe.hex") + " " + kBlink);
  EXPECT_EQ(save.status, 1);
  EXPECT_TRUE(Has(save.err, "File open error.")) << save.err;
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.hex"));
}

TEST(CliHardening, AFullDiskLeavesTheOldFileAndSaysTheWriteFailed) {
  tarx::test::TempDir dir;
  std::ofstream(dir / "big.bin", std::ios::binary) << std::string(16384, '\x5A');
  std::ofstream(dir / "old.hex") << "the old program\n";
  // Files may not grow past 4 KB (ulimit -f counts 512-byte blocks here): the write fails as on
  // a full disk.
  const Outcome o = RunCli("--format bin -x " + Quoted("save hex " + dir / "old.hex") + " " +
                               Quoted(dir / "big.bin"),
                           "ulimit -f 8; trap '' XFSZ;");
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(Has(o.err, "could not be written")) << o.err;
  EXPECT_FALSE(Has(o.err, "File open error.")) << o.err;
  EXPECT_EQ(ReadText(dir / "old.hex"), "the old program\n");
}

TEST(CliHardening, ControlCharactersFromFilesAreShownEscaped) {
  tarx::test::TempDir dir;
  tarx::test::OmfBuilder omf;
  omf.Header()
      .BeginModule("M")
      .SourceName("EVIL\x1b]0;owned\x07\x9b" "2J.C")
      .Content(0, {0x22})
      .End();
  omf.Write(dir / "evil.omf");
  tarx::ProjectState project;
  project.files = {"/src/\x1b[2Jclear.c"};
  tarx::WindowRestoreList windows;
  const auto bytes = tarx::EncodeProjectFile(project, windows);
  std::ofstream(dir / "evil.prj", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  const Outcome o = RunCli("-x " + Quoted("info modules; project open " + dir / "evil.prj" +
                                          "; project show") +
                           " " + Quoted(dir / "evil.omf"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(Has(o.out, "EVIL\\x1B]0;owned\\x07")) << o.out;
  EXPECT_TRUE(Has(o.out, "/src/\\x1B[2Jclear.c")) << o.out;
  EXPECT_FALSE(Has(o.out + o.err, "\x1b")) << "a raw escape reached the terminal";
  EXPECT_FALSE(Has(o.out + o.err, "\x07"));
}

TEST(CliHardening, NumbersOutOfRangeAreRefusedWithStatusTwo) {
  const std::string cases[] = {
      "--timeout 9223372036854 -x go " + kBlink,
      "--max 99999999999999999999 " + kBlink,
      "--max -1 " + kBlink,
      "-x " + Quoted("x code:0xFFFF 99999999999999999999") + " " + kBlink,
      "-x " + Quoted("emulator clockIndex 99999999999") + " " + kBlink,
      "-x " + Quoted("emulator clockIndex -5") + " " + kBlink,
      "-x " + Quoted("emulator extRomOnTarget 2") + " " + kBlink,
      "-x " + Quoted("print 99999999999999999999") + " " + kBlink,
      "-x " + Quoted("print 0x123456789") + " " + kBlink,
      "-x " + Quoted("disasm 0 70000") + " " + kBlink,
      "-x " + Quoted("delay 99999999999999999999") + " " + kBlink,
      "-x " + Quoted("set P1 = 99999999999999999999") + " " + kBlink,
      "-x " + Quoted("set P1 = -4294967296") + " " + kBlink,
      // Addresses past FFFF (or FF for the internal RAM), and line numbers past 31 bits.
      "-x " + Quoted("x code:0x10000") + " " + kBlink,
      "-x " + Quoted("x data:100h") + " " + kBlink,
      "-x " + Quoted("pc 0x10000") + " " + kBlink,
      "-x " + Quoted("break 99999999999999999999") + " " + kBlink,
      "-x " + Quoted("delete 10000H") + " " + kBlink,
      "-x " + Quoted("until 0x10000") + " " + kBlink,
      "-x " + Quoted("xbreak 0x10000") + " " + kBlink,
      "-x " + Quoted("where 0x10000") + " " + kBlink,
      "-x " + Quoted("disasm 0x10000") + " " + kBlink,
      "-x " + Quoted("break main.c:99999999999") + " " + kBlink,
  };
  for (const std::string& arguments : cases) {
    const Outcome o = RunCli(arguments);
    EXPECT_EQ(o.status, 2) << arguments << "\n" << o.out << o.err;
    EXPECT_FALSE(o.err.empty()) << arguments;
  }
  // The largest values in range still work, and a float's digits may be many.
  const Outcome fine = RunCli("-x " + Quoted("x code:0xFFFF 65536; print 4294967295; "
                                             "emulator clockIndex 3; print 3.14159265358979; "
                                             "pc 0FFFFh; x data:0xFF") +
                              " " + kBlink);
  EXPECT_EQ(fine.status, 0) << fine.err;
  EXPECT_TRUE(Has(fine.out, "CODE:FFFF ")) << fine.out;
  EXPECT_TRUE(Has(fine.out, "PC=FFFF")) << fine.out;
  // Text that is no number at all is a plain failure (status 1).
  for (const char* command : {"pc P1", "x code:zz", "break no_such_place"}) {
    const Outcome o = RunCli("-x " + Quoted(command) + " " + kBlink);
    EXPECT_EQ(o.status, 1) << command << "\n" << o.err;
  }
}

TEST(CliHardening, SmallFailuresAreReportedAsFailures) {
  // Commands from standard input: a failed one makes the exit status 1.
  const Outcome piped = RunCli(kBlink, "", "regs\nbogus\n");
  EXPECT_EQ(piped.status, 1) << piped.err;
  const Outcome piped_ok = RunCli(kBlink, "", "regs\n");
  EXPECT_EQ(piped_ok.status, 0) << piped_ok.err;
  // Deleting where there is no breakpoint says so.
  const Outcome del = RunCli("-x " + Quoted("delete 0x0005") + " " + kBlink);
  EXPECT_EQ(del.status, 1);
  EXPECT_TRUE(Has(del.err, "No breakpoint at 0005.")) << del.err;
  EXPECT_FALSE(Has(del.out, "Deleted")) << del.out;
}

TEST(CliHardening, SaveWritesTheTargetRomWhenTheRomIsOnTheTarget) {
  tarx::test::TempDir dir;
  const Outcome o = RunCli("--port soft -x " +
                           Quoted("emulator extRomOnTarget 1; online; target-rom 4; save bin " +
                                  dir / "rom.bin"));
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_EQ(std::filesystem::file_size(dir / "rom.bin"), 4096u);
}

}  // namespace
