// C51 stand-in: "C51 SOURCE [options...] OJ(OBJECT)" compiles an 8051 C source with SDCC
// (sdcc -mmcs51 --debug -c) in the current directory. It writes the object named by OJ(...)
// (default B.obj), its debug companion B.adb for the linker, and the listing B.lst with the
// numbered source and every diagnostic as "*** ERROR Cn IN LINE n OF FILE: text" or
// "*** WARNING ...". Memory models: SMALL, COMPACT (paged external data) and LARGE; DEFINE(...)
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
  std::string work_name = StemOf(source);
  for (char& c : work_name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  std::vector<std::string> command = {"sdcc", "-mmcs51", model, "--debug", "-c"};
  for (const std::string& dir : SplitDirectoryList(std::getenv("C51INC")))
    command.push_back("-I" + dir);
  command.insert(command.end(), extra.begin(), extra.end());
  command.push_back(FileNameOf(source));  // relative: the debug records name the bare file
  command.push_back("-o");
  // The intermediate's name becomes the module's assembler-line prefix: keep it per source.
  command.push_back(work.path() + "/" + work_name + ".rel");

  // The source may lie elsewhere when a path was given; compile from its own directory.
  const std::string directory = DirectoryOf(source);
  std::string cwd_before;
  if (!directory.empty()) {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer)) cwd_before = buffer;
    if (chdir(directory.c_str()) != 0) cwd_before.clear();
  }
  const RunResult run = RunProgram(command);
  if (!cwd_before.empty() && chdir(cwd_before.c_str()) != 0) return 2;

  if (!run.started) {
    diagnostics.push_back({true, 0, "C0", "the C compiler sdcc could not be started"});
  } else {
    diagnostics = ParseSdccDiagnostics(run.output, 'C');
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
    }
  }
  WriteListing(listing, "C51 COMPILER", source, diagnostics);
  int warnings = 0, errors = 0;
  for (const Diagnostic& d : diagnostics) (d.error ? errors : warnings)++;
  std::printf("C51 COMPILATION COMPLETE.  %d WARNING(S),  %d ERROR(S)\n", warnings, errors);
  return errors ? 2 : (warnings ? 1 : 0);
}
