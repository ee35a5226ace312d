// A51 stand-in: "A51 SOURCE [options...] OJ(OBJECT)" assembles an 8051 source written for
// SDCC's assembler (sdas8051) in the current directory, with SDCC debug symbols so that the
// linker can number its lines. It writes the object named by OJ(...) (default B.obj) and the
// listing B.lst with every diagnostic as "*** ERROR An IN LINE n OF FILE: text". INCDIR(...)
// passes on; other options are taken and ignored.
#include <cstdio>
#include <string>
#include <vector>

#include "project/path_names.h"
#include "tools/toolchain/toolchain_support.h"

using namespace tarx;
using namespace tarx::toolchain;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: A51 SOURCE [options] [OJ(object)]\n");
    return 2;
  }
  const std::string given_source = argv[1];
  const std::string source = ResolvePathIgnoringCase(given_source);
  std::string object = StemOf(given_source) + ".obj";
  std::vector<std::string> includes;
  for (int i = 2; i < argc; ++i) {
    std::string argument;
    if (OptionArgument(argv[i], {"OJ", "OBJECT"}, argument))
      object = argument;
    else if (OptionArgument(argv[i], {"INCDIR", "ID"}, argument))
      includes.push_back("-I" + argument);
  }
  const std::string listing = StemOf(given_source) + ".lst";
  std::vector<Diagnostic> diagnostics;
  if (source.empty()) {
    diagnostics.push_back({true, 0, "A0", "can't open source file '" + given_source + "'"});
    WriteListing(listing, "A51 ASSEMBLER", given_source, diagnostics);
    std::printf("A51 FATAL ERROR: can't open source file '%s'\n", given_source.c_str());
    return 2;
  }
  TempDirectory work;
  if (!work.ok()) {
    diagnostics.push_back({true, 0, "A0", "can't create a working directory"});
    WriteListing(listing, "A51 ASSEMBLER", source, diagnostics);
    return 2;
  }
  // The assembler names its line labels after the source file: it assembles a copy named
  // plainly, with the source's own directory on the include path.
  const std::string plain = work.path() + "/" + PlainName(StemOf(source)) + ".asm";
  std::string directory = DirectoryOf(source);
  if (directory.empty()) directory = "./";
  if (!CopyFile(source, plain)) {
    diagnostics.push_back({true, 0, "A0", "can't read source file '" + given_source + "'"});
    WriteListing(listing, "A51 ASSEMBLER", source, diagnostics);
    return 2;
  }
  std::vector<std::string> command = {"sdas8051", "-plosgffwy", "-I" + directory};
  command.insert(command.end(), includes.begin(), includes.end());
  command.push_back(work.path() + "/module.rel");
  command.push_back(plain);
  const RunResult run = RunProgram(command);
  if (!run.started) {
    diagnostics.push_back({true, 0, "A0", "the assembler sdas8051 could not be started"});
  } else {
    diagnostics = ParseSdccDiagnostics(run.output, 'A');
    for (Diagnostic& d : diagnostics)  // the assembler names the source by its copy's name
      d.file_is_source = d.file.empty() || FileNameOf(d.file) == FileNameOf(plain);
    bool any_error = false;
    for (const Diagnostic& d : diagnostics) any_error |= d.error;
    if (run.exit_code != 0 && !any_error)
      diagnostics.push_back({true, 0, "A0", "assembly failed: " + run.output.substr(0, 200)});
  }
  bool failed = false;
  for (const Diagnostic& d : diagnostics) failed |= d.error;
  if (failed) std::remove(object.c_str());  // no stale object from an earlier build
  if (!failed && !CopyFile(work.path() + "/module.rel", object)) {
    diagnostics.push_back({true, 0, "A0", "can't write object file '" + object + "'"});
    failed = true;
  }
  WriteListing(listing, "A51 ASSEMBLER", source, diagnostics);
  int warnings = 0, errors = 0;
  for (const Diagnostic& d : diagnostics) (d.error ? errors : warnings)++;
  std::printf("ASSEMBLY COMPLETE.  %d WARNING(S),  %d ERROR(S)\n", warnings, errors);
  return errors ? 2 : (warnings ? 1 : 0);
}
