/*
 * Tests how shell build lines are produced from tool settings and project file names, plus how
 * files are classified by extension and how tool executables are found on disk. The header lines
 * export the library and include paths and prepend the tool directories to PATH. One tool line
 * follows for each source, then a link line that lists every object file and redirects output to a
 * file. Every word in these lines is single-quoted so that spaces and shell characters stay
 * literal.
 */
#include "project/build_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "project/project_file_kind.h"
#include "test_dir.h"

namespace tarx {
namespace {

using testing::TestDir;

// Builds settings with the four given tool directories and fixed include and library folders, so
// each test chooses only the directories it checks.
Settings ToolSettings(const std::string& assembler, const std::string& compiler,
                      const std::string& plm, const std::string& linker) {
  Settings s;
  s.assemblerPath = assembler;
  s.compilerPath = compiler;
  s.plmPath = plm;
  s.linkerPath = linker;
  s.includePath = "/k/inc";
  s.libraryPath = "/k/lib";
  return s;
}

TEST(BuildScript, OneFileProjectGivesTheFiveLines) {
  const Settings s = ToolSettings("/k/asm", "/k/c", "/k/plm", "/k/link");
  std::vector<std::string> lines = ScriptHeaderLines(s);
  // The tool line keeps only the file's base name, splits the option string into separate quoted
  // words, and appends an OJ(...) word that names the object with its extension replaced by .obj.
  lines.push_back(ToolLine("C51", "/p/main.c", "X"));
  lines.push_back(LinkLine("L51", {"/p/main.c"}, "p", "Y", "/g/L51out.txt"));
  const std::vector<std::string> expected = {
      "export C51LIB='/k/lib'",
      "export C51INC='/k/inc'",
      "export PATH='/k/asm:/k/c:/k/plm:/k/link':\"$PATH\"",
      "'C51' 'main.c' 'X' 'OJ(main.obj)'",
      "'L51' 'main.obj' to 'p.omf' 'Y' > '/g/L51out.txt'",
  };
  EXPECT_EQ(lines, expected);
}

TEST(BuildScript, PathListsEachToolDirectoryOnce) {
  // Directories are listed in the order they first appear, with repeats dropped. "/k" is still
  // kept after "/k/bin", so duplicates are found by whole-string comparison, not by prefix.
  EXPECT_EQ(ToolPathList(ToolSettings("/k", "/k", "/k", "/k")), std::vector<std::string>{"/k"});
  EXPECT_EQ(ToolPathList(ToolSettings("/k/bin", "/k", "/k/bin", "/k")),
            (std::vector<std::string>{"/k/bin", "/k"}))
      << "a directory that is part of another one's name is still listed";
  EXPECT_EQ(ScriptHeaderLines(ToolSettings("/t", "/t", "/t", "/t"))[2],
            "export PATH='/t':\"$PATH\"");
}

TEST(BuildScript, EveryNameAndOptionWordIsOneQuotedWord) {
  // A single quote inside a word closes the quoting, adds an escaped quote, and reopens the
  // quoting.
  EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
  EXPECT_EQ(ToolLine("C51", "/p/a b;$(x).c", "OT(0)  DEFINE(A=1)"),
            "'C51' 'a b;$(x).c' 'OT(0)' 'DEFINE(A=1)' 'OJ(a b;$(x).obj)'");
  EXPECT_EQ(LinkLine("L51", {"/p/a.c", "/p/u.h", "/p/s.asm"}, "my proj", "", "/g/o"),
            "'L51' 'a.obj,u.obj,s.obj' to 'my proj.omf' > '/g/o'")
      << "every file's object is listed, a header's too";
  EXPECT_EQ(OptionWords(" A\tB  C "), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(ProjectFileKind, KindsByExtensionWithoutRegardToCase) {
  EXPECT_EQ(KindOfProjectFile("/p/X.ASM"), kAssemblerFile);
  EXPECT_EQ(KindOfProjectFile("main.C"), kCFile);
  EXPECT_EQ(KindOfProjectFile("a.lst"), kListingFile);
  EXPECT_EQ(KindOfProjectFile("a.H"), kHeaderFile);
  EXPECT_EQ(KindOfProjectFile("a.plm"), kPlmFile);
  EXPECT_EQ(KindOfProjectFile("a.a51"), kUnknownFile);
  EXPECT_EQ(KindOfProjectFile("Makefile"), kUnknownFile);
}

TEST(ProjectFileKind, ToolIsFoundWithoutRegardToCaseWithOrWithoutExe) {
  TestDir dir;
  testing::WriteText(dir.File("c51.EXE"), "");
  testing::WriteText(dir.File("A51"), "");
  // The match ignores case and returns the name as it is on disk. A missing tool gives an empty
  // path, and ToolWord then falls back to the bare tool name.
  EXPECT_EQ(FindToolExecutable(dir.path(), "C51"), dir.File("c51.EXE"));
  EXPECT_EQ(FindToolExecutable(dir.path(), "A51"), dir.File("A51"));
  EXPECT_EQ(FindToolExecutable(dir.path(), "PLM51"), "");
  EXPECT_EQ(ToolWord(dir.path(), "C51"), "c51.EXE");
  EXPECT_EQ(ToolWord(dir.path(), "L51"), "L51") << "missing: the tool's own name";
}

}  // namespace
}  // namespace tarx
