// The build runner against small shell-script tools that record the words they receive and
// write the listing a test prepared (B.lst.in -> B.lst).
#include "project/build_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "project/output_log.h"
#include "test_dir.h"

namespace tarx {
namespace {

using testing::ReadLines;
using testing::ReadText;
using testing::TestDir;
using testing::WriteText;

// The script appends its own base name and then each argument, one per line, to tool-args.txt in
// its working directory. It then copies stem.lst.in to stem.lst, or creates an empty stem.lst; the
// stem is the first argument without its extension.
constexpr const char* kFakeCompiler =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$(basename \"$0\")\" \"$@\" >> tool-args.txt\n"
    "stem=${1%.*}\n"
    "if [ -f \"$stem.lst.in\" ]; then cp \"$stem.lst.in\" \"$stem.lst\"; else : > \"$stem.lst\"; fi\n";
// Logs L51 and its arguments, prints LINK DONE and creates an empty file named by its third
// argument. With "objects to p.omf" that argument is the output module.
constexpr const char* kFakeLinker =
    "#!/bin/sh\n"
    "printf '%s\\n' L51 \"$@\" >> tool-args.txt\n"
    "echo 'LINK DONE'\n"
    ": > \"$3\"\n";

// Mode 0755 makes the script executable; the chmod result is not checked.
void WriteTool(const std::string& path, const char* text) {
  WriteText(path, text);
  chmod(path.c_str(), 0755);
}

// LoadOmfModule records the path and returns 0x100 only if the file exists. The other hooks append
// their names to calls, so tests can check the order in which the build calls them.
class FakeBuildHost : public BuildHost {
 public:
  int LoadOmfModule(const std::string& path) override {
    loaded.push_back(path);
    return std::filesystem::exists(path) ? 0x100 : 0;
  }
  std::string ActiveEditorPath() override { return active_editor; }
  void SaveIfModified(const std::string& path) override { saved.push_back(path); }
  void ReleaseDebugInfo() override { calls.push_back("release"); }
  void ClearCodeMemory() override { calls.push_back("clear"); }
  void GenerateListings() override { calls.push_back("listings"); }
  void RebindEditors() override { calls.push_back("rebind"); }
  void ReapplyBreakpoints() override { calls.push_back("breakpoints"); }
  void BuildFinished() override { calls.push_back("finished"); }

  std::string active_editor;
  std::vector<std::string> loaded, saved, calls;
};

// Sources and the project live in work, the scripts in tools with the assembler in tools/asm, and
// error51.txt and the output log files in program.
struct BuildFixture {
  BuildFixture() {
    std::filesystem::create_directories(tools.path() + "/asm");
    WriteTool(tools.File("C51.exe"), kFakeCompiler);
    WriteTool(tools.File("asm/a51"), kFakeCompiler);
    WriteTool(tools.File("L51"), kFakeLinker);
    settings.SetDefaults(program.path());
    settings.compilerPath = tools.path();
    settings.linkerPath = tools.path();
    settings.plmPath = tools.path();
    settings.assemblerPath = tools.path() + "/asm";
    ResetProject(project, program.path());
    project.path = work.File("p.prj");
    project.directory = work.path() + "/";
  }
  // The listing is written as stem.lst.in for the script to copy, so a test controls what the
  // build reads back as compiler output; returns the source's full path.
  std::string Source(const std::string& name, const std::string& listing = "") {
    WriteText(work.File(name), "/* source */\n");
    if (!listing.empty()) {
      const std::string stem = name.substr(0, name.rfind('.'));
      WriteText(work.File(stem + ".lst.in"), listing);
    }
    return work.File(name);
  }
  bool Build() { return BuildProject(context); }

  TestDir work, tools, program;
  Settings settings;
  ProjectState project;
  WindowRestoreList windows;
  RecordingReporter reporter;
  FakeBuildHost host;
  OutputLog output{program.path()};
  // These two contexts refer to the members declared above them, which are already constructed
  // because members are initialized in declaration order.
  ProjectContext project_context{project, windows, program.path(), reporter, host};
  BuildContext context{project_context, settings, host, output};
};

TEST(BuildRunner, WarningsDoNotStopTheLoad) {
  BuildFixture f;
  f.project.files = {f.Source("main.c", "header\n*** WARNING C280 IN LINE 3 OF MAIN.C: 'i': "
                                        "unreferenced local variable\nother\n"),
                     f.Source("start.asm")};
  ASSERT_TRUE(f.Build());
  // Only the warning line reaches error51.txt, prefixed with "File 0 : ".
  EXPECT_EQ(ReadLines(f.program.File("error51.txt")),
            std::vector<std::string>{
                "File 0 : WARNING C280 IN LINE 3 OF MAIN.C: 'i': unreferenced local variable"});
  EXPECT_EQ(f.output.lines(),
            (std::vector<std::string>{
                "Compile...",
                "File 0 : WARNING C280 IN LINE 3 OF MAIN.C: 'i': unreferenced local variable",
                "Compile  - 0 error(s),1 warning(s)", "Link output:", "LINK DONE",
                "Loading File...", "Disassemble...", "Loading File OK."}));
  EXPECT_EQ(f.host.loaded, std::vector<std::string>{f.work.File("p.omf")});
  // Host calls in order: finished first, then release, clear, listings, rebind and breakpoints.
  EXPECT_EQ(f.host.calls, (std::vector<std::string>{"finished", "release", "clear", "listings",
                                                    "rebind", "breakpoints"}));
  EXPECT_EQ(f.host.saved, f.project.files) << "open sources are saved before the build";
  // The tools received exactly the words of their command lines.
  EXPECT_EQ(ReadLines(f.work.File("tool-args.txt")),
            (std::vector<std::string>{"C51.exe", "main.c", "NOREGPARMS", "OE", "OT(0)", "DB", "PR",
                                      "RB(0)", "LARGE", "OJ(main.obj)", "a51", "start.asm", "SB",
                                      "XREF", "DB", "COND", "OJ(start.obj)", "L51",
                                      "main.obj,start.obj", "to", "p.omf", "DP", "DL", "DS",
                                      "SY"}));
  const std::vector<std::string> script = ReadLines(f.work.File("p.sh"));
  ASSERT_EQ(script.size(), 6u);
  EXPECT_EQ(script[2], "export PATH='" + f.tools.path() + "/asm:" + f.tools.path() + "':\"$PATH\"");
}

TEST(BuildRunner, AnErrorLineStopsTheLoad) {
  BuildFixture f;
  f.project.files = {f.Source("main.c", "*** WARNING C280 IN LINE 3 OF MAIN.C: w\n"
                                        "*** ERROR C202 IN LINE 5 OF MAIN.C: 'x': undefined\n")};
  // One error line among the listing lines fails the build, so the module is never loaded.
  EXPECT_FALSE(f.Build());
  EXPECT_TRUE(f.host.loaded.empty());
  EXPECT_EQ(f.output.lines().back(), "Compile  - 1 error(s),1 warning(s)");
  EXPECT_EQ(f.output.error_count(), 1);
}

TEST(BuildRunner, HeaderFileInTheListFailsTheBuildAsAnError) {
  BuildFixture f;
  // main.h gets no tool line, but its stem still produces main.obj in the link list, and it counts
  // as one error.
  f.project.files = {f.Source("main.c"), f.Source("main.h"), f.Source("util.c")};
  EXPECT_FALSE(f.Build());
  const std::vector<std::string> script = ReadLines(f.work.File("p.sh"));
  ASSERT_EQ(script.size(), 6u) << "no tool line for the header";
  EXPECT_NE(script[5].find("'main.obj,main.obj,util.obj'"), std::string::npos)
      << "its object still stands in the link list";
  EXPECT_EQ(ReadLines(f.program.File("error51.txt")),
            std::vector<std::string>{"Can't find compiler files(A51.EXE or PLM51.EXE or C51.EXE)."});
  // Counted as an error (not a warning), so nothing is loaded and the summary says so.
  EXPECT_EQ(f.output.lines().back(), "Compile  - 1 error(s),0 warning(s)");
  EXPECT_TRUE(f.host.loaded.empty());
}

TEST(BuildRunner, MissingToolIsAnError) {
  BuildFixture f;
  // Without C51.exe the compile step counts one error and the build stops before loading.
  std::filesystem::remove(f.tools.File("C51.exe"));
  f.project.files = {f.Source("main.c")};
  EXPECT_FALSE(f.Build());
  EXPECT_EQ(f.output.lines().back(), "Compile  - 1 error(s),0 warning(s)");
  EXPECT_TRUE(f.host.loaded.empty());
}

TEST(BuildRunner, PlmSourceWithoutACompilerIsAnError) {
  // There is no PL/M-51 compiler among the stand-ins.
  BuildFixture f;
  f.project.files = {f.Source("main.c"), f.Source("control.plm")};
  EXPECT_FALSE(f.Build());
  EXPECT_EQ(ReadLines(f.program.File("error51.txt")),
            std::vector<std::string>{"Can't find compiler files(A51.EXE or PLM51.EXE or C51.EXE)."});
  EXPECT_EQ(f.output.lines().back(), "Compile  - 1 error(s),0 warning(s)");
  // The script still has a quoted PLM51 line for the .plm file even though no such tool exists.
  EXPECT_NE(ReadText(f.work.File("p.sh")).find("'PLM51' 'control.plm' 'DB' 'SB' 'OT(0)' "
                                               "'OJ(control.obj)'"),
            std::string::npos);
}

TEST(BuildRunner, SourceOutsideTheProjectDirectoryIsReportedWithFilePathError) {
  BuildFixture f;
  TestDir elsewhere;
  WriteText(elsewhere.File("far.c"), "/* far */\n");
  f.project.files = {f.Source("main.c"), elsewhere.File("far.c")};
  // A source outside project.directory cannot be compiled; error51.txt names its full path.
  EXPECT_FALSE(f.Build());
  EXPECT_EQ(ReadLines(f.program.File("error51.txt")),
            std::vector<std::string>{"Can't compile file " + elsewhere.File("far.c") +
                                     ":File path error."});
  EXPECT_EQ(f.output.lines().back(), "Compile  - 1 error(s),0 warning(s)");
}

TEST(BuildRunner, OddFileNamesAndOptionsReachTheToolsAsPlainWords) {
  BuildFixture f;
  // The name holds quotes, a semicolon, $( ), backticks and &. Each must reach the tools as
  // literal text and create none of the PWNED files.
  const std::string name = "a b'c;$(touch PWNED1)`touch PWNED2`&.c";
  f.project.files = {f.Source(name)};
  f.project.cOptions = "LARGE $(touch PWNED3) ;touch PWNED4 'q\"";
  f.project.path = f.work.File("my 'proj';$(touch PWNED5).prj");
  ASSERT_TRUE(f.Build());
  // The stem without ".c" is what the OJ option and the link list use.
  const std::string stem = name.substr(0, name.size() - 2);
  // cOptions are split on whitespace only; quotes, $( and ; stay literal inside the words, and the
  // OMF name keeps the project file's odd stem.
  EXPECT_EQ(ReadLines(f.work.File("tool-args.txt")),
            (std::vector<std::string>{"C51.exe", name, "LARGE", "$(touch", "PWNED3)", ";touch",
                                      "PWNED4", "'q\"", "OJ(" + stem + ".obj)", "L51",
                                      stem + ".obj", "to", "my 'proj';$(touch PWNED5).omf", "DP",
                                      "DL", "DS", "SY"}));
  for (int i = 1; i <= 5; ++i) {
    const std::string planted = "PWNED" + std::to_string(i);
    EXPECT_FALSE(std::filesystem::exists(f.work.File(planted))) << planted;
    // Checked both in the work directory and in the test's own working directory.
    EXPECT_FALSE(std::filesystem::exists(planted)) << planted;
  }
  // The build succeeds and loads exactly one module.
  EXPECT_EQ(f.host.loaded.size(), 1u);
}

TEST(BuildRunner, UnknownFileKindLeavesTheScriptUnrun) {
  BuildFixture f;
  f.project.files = {f.Source("main.c"), f.Source("notes.txt")};
  // An unknown extension stops BuildStep1 before any tool runs, so tool-args.txt never appears.
  EXPECT_FALSE(BuildStep1(f.context));
  EXPECT_EQ(f.reporter.messages, std::vector<std::string>{"There is a error type file in project."});
  EXPECT_FALSE(std::filesystem::exists(f.work.File("tool-args.txt")));
}

TEST(BuildRunner, EmptyListAndNoProject) {
  BuildFixture f;
  EXPECT_FALSE(BuildStep1(f.context));
  // An open project with no files fails at once, with this message.
  EXPECT_EQ(f.reporter.messages, std::vector<std::string>{"No file in project. "});

  // No project: the user declines the default project.
  f.reporter.messages.clear();
  f.project.path.clear();
  // With no project path, BuildStep1 asks whether to make a default project from the active
  // editor's file; the answer here is no.
  f.reporter.set_answer(false);
  f.host.active_editor = f.Source("solo.c");
  EXPECT_FALSE(BuildStep1(f.context));
  EXPECT_EQ(f.reporter.questions.size(), 1u);
  EXPECT_FALSE(f.project.IsOpen());

  // Accepting makes a one-file project beside the source and builds it.
  f.reporter.set_answer(true);
  // Answering yes creates solo.prj beside solo.c with that one file and builds it to solo.omf.
  ASSERT_TRUE(f.Build());
  EXPECT_EQ(f.project.path, f.work.File("solo.prj"));
  EXPECT_EQ(f.project.files, std::vector<std::string>{f.work.File("solo.c")});
  EXPECT_TRUE(std::filesystem::exists(f.work.File("solo.prj")));
  EXPECT_EQ(f.host.loaded, std::vector<std::string>{f.work.File("solo.omf")});
}

TEST(BuildRunner, LoaderFailureReportsLinkerFatalError) {
  BuildFixture f;
  // This linker writes no module, so LoadOmfModule returns 0 and the build ends with the
  // fatal-error line.
  WriteTool(f.tools.File("L51"), "#!/bin/sh\necho 'no module'\n");
  f.project.files = {f.Source("main.c")};
  EXPECT_FALSE(f.Build());
  EXPECT_EQ(f.output.lines().back(), "Linker fatal error!");
}

TEST(BuildRunner, MenuText) {
  ProjectState p;
  p.path = "/x/averyveryverylongprojectname.prj";
  // The project stem is cut to its first 20 characters, "averyveryverylongpro".
  EXPECT_EQ(BuildMenuText(p, "", true), "Build averyveryverylongpro    Ctrl+F7");
  p.path.clear();
  // Without a project, the name comes from the active editor's file with .omf in place of .c.
  EXPECT_EQ(BuildMenuText(p, "/x/main.c", true), "Build main.omf    Ctrl+F7");
  // When the third argument is false, no name is shown.
  EXPECT_EQ(BuildMenuText(p, "", false), "Build     Ctrl+F7");
}

// error51.txt holds one warning and three error lines, the two "Can't" lines counting as errors.
TEST(OutputLog, EventsAppendTheirTextsAndCodeThreeCountsTheMendedErrors) {
  TestDir dir;
  WriteText(dir.File("error51.txt"),
            "File 0 : WARNING C280 IN LINE 3 OF A.C: w\n"
            "File 1 : ERROR C202 IN LINE 5 OF B.C: e\n"
            "Can't compile file /x/c.c.\n"
            "Can't find compiler files(A51.EXE or PLM51.EXE or C51.EXE).\n");
  OutputLog log(dir.path());
  std::vector<std::string> printed;
  log.on_line = [&](const std::string& line) { printed.push_back(line); };
  EXPECT_EQ(log.HandleOutputEvent(kOutputCompile), 1);
  EXPECT_EQ(log.HandleOutputEvent(kOutputErrorFile), 0);
  EXPECT_EQ(log.HandleOutputEvent(kOutputSummary), 1);
  // The summary counts the ERROR line and both "Can't" lines as three errors, and the WARNING line
  // as one warning.
  EXPECT_EQ(log.lines().back(), "Compile  - 3 error(s),1 warning(s)");
  // Returns 0 because program has no L51out.txt.
  EXPECT_EQ(log.HandleOutputEvent(kOutputLinkOutput), 0) << "no L51out.txt";
  // Each of these codes appends one fixed line, in the order shown below.
  for (int code : {2, 9, 10, 11, 12, 13}) log.HandleOutputEvent(code);
  EXPECT_EQ(std::vector<std::string>(log.lines().end() - 6, log.lines().end()),
            (std::vector<std::string>{"Linker fatal error!", "DownLoading...", "DownLoading OK.",
                                      "Loading File...", "Loading File OK.", "Disassemble..."}));
  // on_line is called once for every appended line, in the same order as lines().
  EXPECT_EQ(printed, log.lines());
  log.HandleOutputEvent(kOutputClear);
  // kOutputClear empties the lines and resets the error count.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(log.error_count(), 0);
}

}  // namespace
}  // namespace tarx
