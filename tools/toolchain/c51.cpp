// C51 stand-in: "C51 SOURCE [options...] OJ(OBJECT)" compiles an 8051 C source with SDCC
// (sdcc -mmcs51 --debug -c) in the current directory. It writes the object named by OJ(...)
// (default B.obj), its debug companions for the linker (B.adb, and B.asl, the assembler's
// listing), and the listing B.lst with the numbered source and every diagnostic as
// "*** ERROR Cn IN LINE n OF FILE: text" or "*** WARNING ...". Memory models: SMALL, COMPACT
// (paged external data) and LARGE; DEFINE(...)
// / DF(...) and INCDIR(...) pass on; C51INC adds include directories; other options are taken
// and ignored.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "project/path_names.h"
#include "tools/toolchain/toolchain_support.h"

using namespace tarx;
using namespace tarx::toolchain;

namespace {

std::vector<std::string> SplitCommaList(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  for (char c : text) {
    if (c == ',') {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else if (c != ' ') {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: C51 SOURCE [options] [OJ(object)]\n");
    return 2;
  }
  const std::string given_source = argv[1];
  const std::string source = ResolvePathIgnoringCase(given_source);
  std::string object = StemOf(given_source) + ".obj";
  std::string model = "--model-small";
  std::vector<std::string> extra;
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    std::string argument;
    if (OptionArgument(word, {"OJ", "OBJECT"}, argument)) {
      object = argument;
    } else if (IsOption(word, {"SMALL", "SM"})) {
      model = "--model-small";
    } else if (IsOption(word, {"COMPACT", "CP"})) {
      model = "--model-medium";
    } else if (IsOption(word, {"LARGE", "LA"})) {
      model = "--model-large";
    } else if (OptionArgument(word, {"DEFINE", "DF"}, argument)) {
      for (const std::string& d : SplitCommaList(argument)) extra.push_back("-D" + d);
    } else if (OptionArgument(word, {"INCDIR", "ID"}, argument)) {
      for (const std::string& d : SplitCommaList(argument)) extra.push_back("-I" + d);
    }
  }
  const std::string listing = StemOf(given_source) + ".lst";
  std::vector<Diagnostic> diagnostics;

  if (source.empty()) {
    diagnostics.push_back({true, 0, "C0", "can't open source file '" + given_source + "'"});
    WriteListing(listing, "C51 COMPILER", given_source, diagnostics);
    std::printf("C51 FATAL ERROR: can't open source file '%s'\n", given_source.c_str());
    return 2;
  }
  TempDirectory work;
  if (!work.ok()) {
    diagnostics.push_back({true, 0, "C0", "can't create a working directory"});
    WriteListing(listing, "C51 COMPILER", source, diagnostics);
    return 2;
  }
  // The compiler writes the source's file name into its debug labels, which the assembler
  // must accept: it compiles a copy named plainly, in a private directory, with the source's
  // own directory first on the include path.
  const std::string work_name = PlainName(StemOf(source));
  char buffer[4096];
  const std::string cwd_before = getcwd(buffer, sizeof buffer) ? buffer : ".";
  const std::string directory = DirectoryOf(source);
  const std::string source_directory =
      directory.empty() ? cwd_before : (directory[0] == '/' ? directory : cwd_before + "/" + directory);
  if (!CopyFile(source, work.path() + "/" + work_name + ".c")) {
    diagnostics.push_back({true, 0, "C0", "can't read source file '" + given_source + "'"});
    WriteListing(listing, "C51 COMPILER", source, diagnostics);
    return 2;
  }
  std::vector<std::string> command = {"sdcc", "-mmcs51", model, "--debug", "-c",
                                      "-I" + source_directory};
  auto absolute = [&](const std::string& dir) {
    return !dir.empty() && dir[0] == '/' ? dir : cwd_before + "/" + dir;
  };
  for (const std::string& word : extra)  // -I and -D words: include directories made absolute
    command.push_back(word.rfind("-I", 0) == 0 ? "-I" + absolute(word.substr(2)) : word);
  for (const std::string& dir : SplitDirectoryList(std::getenv("C51INC")))
    command.push_back("-I" + absolute(dir));
  command.push_back(work_name + ".c");
  RunResult run;
  if (chdir(work.path().c_str()) == 0) {
    run = RunProgram(command);
    if (chdir(cwd_before.c_str()) != 0) return 2;
  }
  if (!run.started) {
    diagnostics.push_back({true, 0, "C0", "the C compiler sdcc could not be started"});
  } else {
    diagnostics = ParseSdccDiagnostics(run.output, 'C');
    for (Diagnostic& d : diagnostics)  // the compiler names the source by its copy's name
      d.file_is_source = d.file.empty() || FileNameOf(d.file) == work_name + ".c";
    bool any_error = false;
    for (const Diagnostic& d : diagnostics) any_error |= d.error;
    if (run.exit_code != 0 && !any_error)
      diagnostics.push_back({true, 0, "C0", "compilation failed: " + run.output.substr(0, 200)});
  }
  bool failed = false;
  for (const Diagnostic& d : diagnostics) failed |= d.error;
  if (failed) std::remove(object.c_str());  // no stale object from an earlier build
  if (!failed) {
    if (!CopyFile(work.path() + "/" + work_name + ".rel", object)) {
      diagnostics.push_back({true, 0, "C0", "can't write object file '" + object + "'"});
      failed = true;
    } else {
      CopyFile(work.path() + "/" + work_name + ".adb", ReplaceExtension(object, ".adb"));
      // The assembler's listing, which the link relocates: it alone places bit variables.
      CopyFile(work.path() + "/" + work_name + ".lst", ReplaceExtension(object, ".asl"));
    }
  }
  WriteListing(listing, "C51 COMPILER", source, diagnostics);
  int warnings = 0, errors = 0;
  for (const Diagnostic& d : diagnostics) (d.error ? errors : warnings)++;
  std::printf("C51 COMPILATION COMPLETE.  %d WARNING(S),  %d ERROR(S)\n", warnings, errors);
  return errors ? 2 : (warnings ? 1 : 0);
}
