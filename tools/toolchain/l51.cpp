// L51 stand-in: "L51 a.obj,b.obj TO p.omf [options...]" links the objects written by the C51
// and A51 stand-ins with SDCC (memory model taken from the objects) and writes p.omf, an
// absolute OMF-51 module whose modules name their source files and carry their line numbers
// and, from the link's debug file, their types, statics, locals and value layout, and the link
// map p.m51. Everything the link prints goes to standard output.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "image/cdb_reader.h"
#include "image/debug_info.h"
#include "project/path_names.h"
#include "tools/toolchain/omf_rewrite.h"
#include "tools/toolchain/toolchain_support.h"

using namespace tarx;
using namespace tarx::toolchain;

namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

struct ObjectInfo {
  std::string module;
  std::string model;  // "--model-large" ..., empty when the object does not say
  int code_size = 0;  // CSEG size
};

// The object is SDCC's relocatable text form: "M name", "O -mmcs51 --model-x", "A CSEG size n".
ObjectInfo ReadObjectInfo(const std::string& text) {
  ObjectInfo info;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("M ", 0) == 0 && info.module.empty()) info.module = Trim(line.substr(2));
    if (line.rfind("O ", 0) == 0) {
      const size_t model = line.find("--model-");
      if (model != std::string::npos) info.model = line.substr(model, line.find(' ', model) - model);
    }
    if (line.rfind("A CSEG size ", 0) == 0)
      info.code_size = int(std::strtol(line.c_str() + 12, nullptr, 16));
  }
  return info;
}

bool IsPlainName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

int Fail(const std::string& message) {
  std::printf("*** FATAL ERROR L210: %s\n", message.c_str());
  std::printf("LINK/LOCATE RUN COMPLETE.  0 WARNING(S),  1 ERROR(S)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string object_text, output;
  int i = 1;
  for (; i < argc; ++i) {
    if (EqualsIgnoringCase(argv[i], "TO")) {
      ++i;
      break;
    }
    object_text += std::string(object_text.empty() ? "" : " ") + argv[i];
  }
  if (i <= argc - 1) output = argv[i];
  std::vector<std::string> objects;
  {
    std::string item;
    for (size_t k = 0; k <= object_text.size(); ++k) {
      if (k == object_text.size() || object_text[k] == ',') {
        if (!Trim(item).empty()) objects.push_back(Trim(item));
        item.clear();
      } else {
        item += object_text[k];
      }
    }
  }
  if (objects.empty()) {
    std::fprintf(stderr, "usage: L51 a.obj[,b.obj...] TO output.omf [options]\n");
    return 2;
  }
  if (output.empty()) output = StemOf(objects.front());

  TempDirectory work;
  if (!work.ok()) return Fail("can't create a working directory");
  std::vector<ModuleSource> sources;
  std::vector<std::string> command = {"sdcc", "-mmcs51", "", "--debug", "--out-fmt-ihx"};
  std::string model;
  for (size_t k = 0; k < objects.size(); ++k) {
    const std::string object = ResolvePathIgnoringCase(objects[k]);
    bool ok = false;
    const std::string text = object.empty() ? std::string() : ReadWholeFile(object, &ok);
    if (!ok) return Fail("I/O ERROR ON INPUT FILE: " + objects[k]);
    const ObjectInfo info = ReadObjectInfo(text);
    // The linker's module scopes follow the objects' file names: name each copy after its
    // module (an identifier), and keep the copies' names plain for SDCC's own command lines.
    const std::string copy =
        work.path() + "/" + (IsPlainName(info.module) ? info.module : "m" + std::to_string(k));
    if (!WriteWholeFile(copy + ".rel", text)) return Fail("can't write a working file");
    CopyFile(ReplaceExtension(object, ".adb"), copy + ".adb");
    // The link relocates the listings it finds beside the objects (bit variables are placed
    // only there); an object without its compiler's listing gets an empty one.
    if (!CopyFile(ReplaceExtension(object, ".asl"), copy + ".lst")) WriteWholeFile(copy + ".lst", "");
    if (model.empty()) model = info.model;
    command.push_back(copy + ".rel");

    const std::string directory = DirectoryOf(object);
    const std::string stem = StemOf(object);
    const bool compiled_c = !info.model.empty();
    std::string source = FindFileIgnoringCase(
        directory, compiled_c ? std::vector<std::string>{stem + ".c"}
                              : std::vector<std::string>{stem + ".asm", stem + ".a51"});
    if (!info.module.empty() && !source.empty())
      sources.push_back({info.module, FileNameOf(source), !compiled_c, info.code_size});
  }
  command[2] = model.empty() ? "--model-small" : model;
  for (const std::string& dir : SplitDirectoryList(std::getenv("C51LIB")))
    command.push_back("-L" + dir);
  command.push_back("-o");
  command.push_back(work.path() + "/out.ihx");

  const RunResult run = RunProgram(command);
  std::fputs(run.output.c_str(), stdout);
  if (!run.started) return Fail("the linker (sdcc) could not be started");
  bool ok = false;
  const std::string module = ReadWholeFile(work.path() + "/out.omf", &ok);
  if (run.exit_code != 0 || !ok) return Fail("link failed, no module written");

  // The link's debug file gives every compiled module its types, statics and locals.
  const std::string cdb = ReadWholeFile(work.path() + "/out.cdb");
  DebugInfo typed;
  std::string cdb_error;
  const LinkMapSymbols map = ReadLinkMap(work.path() + "/out.map");
  const bool have_types = ParseCdb(cdb, work.path() + "/out.cdb", map, typed, cdb_error);
  if (!have_types) std::printf("*** WARNING L1: no type information: %s\n", cdb_error.c_str());
  std::vector<OmfRecord> records, rewritten;
  if (!ParseOmfRecords(module, records) ||
      !RewriteOmf(records, sources, ParseCdbLines(cdb), rewritten, have_types ? &typed : nullptr,
                  map.count("_bp") ? map.at("_bp") : -1))
    return Fail("the linker wrote no valid absolute module");
  std::remove(output.c_str());
  if (!WriteWholeFile(output, EncodeOmfRecords(rewritten)))
    return Fail("can't write output file " + output);
  CopyFile(work.path() + "/out.map", ReplaceExtension(output, ".m51"));
  std::printf("LINK/LOCATE RUN COMPLETE.  0 WARNING(S),  0 ERROR(S)\n");
  return 0;
}
