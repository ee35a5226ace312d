// Project and build commands of the terminal debugger: project open|new|show|close, build.
// The settings (tool paths, options' defaults) come from ice.ini in the program directory,
// read on the first of these commands; without ice.ini every tool path is the directory of the
// C51/A51/L51 stand-ins (beside the program as built, or where the package installs them).
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialoglib/cpu_table.h"
#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/disassembly_listing.h"
#include "image/omf_reader.h"
#include "image/atomic_file.h"
#include "image/input_file.h"
#include "project/build_runner.h"
#include "project/output_log.h"
#include "project/path_names.h"
#include "project/program_directory.h"
#include "project/project_file.h"
#include "project/project_file_kind.h"
#include "project/settings_store.h"
#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"

namespace tarx::cli {

namespace {

void EnsureSettings(CliSession& s) {
  if (s.settings_loaded) return;
  s.settings_loaded = true;
  const ProgramDirectory directory = ProgramDirectory::ForRunningProgram();
  s.program_directory = directory.path();
  LoadSettings(s.program_directory, s.settings, s.windows, s.project,
               directory.tool_directory());
  // The terminal opens projects only when asked: the last project of ice.ini is not reopened.
  ResetProject(s.project, s.program_directory);
  s.emulator = s.settings.emulator;
  s.image.ClearCodeOnLoad = s.settings.ClearCodeOnLoad != 0;
}

// An absolute path for a name typed relative to the current directory.
std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return path;
  return std::string(buffer) + "/" + path;
}

// The terminal has no child windows: a project keeps the window lists it was read with.
class CliProjectHost : public ProjectHost {
 public:
  bool HasChildWindows() const override { return false; }
};

// What a build needs from the session: the reader, the tables and code memory.
class CliBuildHost : public BuildHost {
 public:
  explicit CliBuildHost(CliSession& s) : s_(s) {}
  bool HasChildWindows() const override { return false; }
  void StopTarget() override {}
  void ReleaseDebugInfo() override { tarx::ReleaseDebugInfo(s_.debug, s_.image); }
  void ClearCodeMemory() override { s_.machine->CodeMemory.fill(0); }
  int LoadOmfModule(const std::string& path) override {
    return LoadOmfFile(path, *s_.machine, s_.image, s_.debug, s_.reporter);
  }
  void GenerateListings() override {
    WriteDisassemblyListing(*s_.machine, s_.image, s_.settings.emulator.extRomOnTarget, s_.debug,
                            s_.program_directory, s_.reporter);
    WriteMixedListing(*s_.machine, s_.image, s_.debug, s_.program_directory, s_.reporter);
  }
  bool CodeTooLarge() override {
    CpuParams cpu;
    if (!GetCpuParams(cpu, s_.settings.emulator.cpuIndex)) GetCpuParams(cpu, kDefaultCpuIndex);
    return CodeSizeWarning(s_.image.CodeSize, cpu.onChipRomLast, cpu.programLast,
                           s_.settings.emulator.extRomOnTarget != 0);
  }

 private:
  CliSession& s_;
};

ProjectContext MakeProjectContext(CliSession& s, ProjectHost& host) {
  return ProjectContext{s.project, s.windows, s.program_directory, s.reporter, host};
}

bool Fail(CliSession& s, const std::string& message) {
  *s.err << message << "\n";
  return false;
}

bool ProjectOpen(CliSession& s, const std::vector<std::string>& args) {
  if (args.size() != 1) return Fail(s, "usage: project open P.prj");
  EnsureSettings(s);
  // A missing or unreadable file is named as such (the reader itself is silent about it).
  std::string problem;
  if (CheckInputFile(args[0], kMaxProjectFileSize, problem) == InputFileStatus::kCannotOpen)
    return Fail(s, problem + ".");
  CliProjectHost host;
  ProjectContext context = MakeProjectContext(s, host);
  if (!ReadProject(context, AbsolutePath(args[0]))) {
    if (!s.project.IsOpen()) *s.err << "No project is open.\n";
    return false;
  }
  *s.out << "Project " << s.project.path << ": " << s.project.files.size() << " file(s)\n";
  return true;
}

bool ProjectNew(CliSession& s, const std::vector<std::string>& all_args) {
  // --relative: the sources are stored relative to the project file's directory, so that the
  // project folder can move (an example shipped with the sources).
  const bool relative = !all_args.empty() && all_args[0] == "--relative";
  const std::vector<std::string> args(all_args.begin() + (relative ? 1 : 0), all_args.end());
  if (args.empty()) return Fail(s, "usage: project new [--relative] P.prj FILE...");
  EnsureSettings(s);
  const std::string path = ReplaceExtension(AbsolutePath(args[0]), ".prj");
  if (DirectoryOf(path).empty() || StemOf(path).empty())
    return Fail(s, "Enter the filename includes the entire directory path.");
  CliProjectHost host;
  ProjectContext context = MakeProjectContext(s, host);
  CloseProject(context);
  ResetProject(s.project, s.program_directory);
  s.project.path = path;
  s.project.directory = DirectoryOf(path);
  for (size_t i = 1; i < args.size(); ++i) s.project.files.push_back(AbsolutePath(args[i]));
  std::string too_long;
  if (!ProjectEntriesFit(s.project, too_long)) {
    ResetProject(s.project, s.program_directory);
    return Fail(s, "The entry '" + too_long + "' is longer than 255 characters.");
  }
  ProjectState stored = s.project;
  if (relative) {
    for (std::string& file : stored.files) {
      if (file.rfind(stored.directory, 0) != 0)
        return Fail(s, file + " is not inside the project's directory.");
      file = file.substr(stored.directory.size());
    }
    stored.directory.clear();
  }
  if (!WriteFileAtomically(path, EncodeProjectFile(stored, s.windows))) {
    ResetProject(s.project, s.program_directory);
    return Fail(s, "File create error.");
  }
  *s.out << "Project " << path << ": " << s.project.files.size() << " file(s)\n";
  return true;
}

bool ProjectShow(CliSession& s, const std::vector<std::string>&) {
  EnsureSettings(s);
  if (!s.project.IsOpen()) return Fail(s, "No project is open.");
  const ProjectState& p = s.project;
  *s.out << "Project:     " << p.path << "\n"
         << "Directory:   " << p.directory << "\n"
         << "C options:   " << p.cOptions << "\n"
         << "A51 options: " << p.asmOptions << "\n"
         << "PL/M options:" << (p.plmOptions.empty() ? "" : " ") << p.plmOptions << "\n"
         << "L51 options: " << p.linkerOptions << "\n"
         << "Files:       " << p.files.size() << "\n";
  for (size_t i = 0; i < p.files.size(); ++i)
    *s.out << "  " << i << "  " << p.files[i] << "\n";
  return true;
}

bool ProjectClose(CliSession& s, const std::vector<std::string>&) {
  EnsureSettings(s);
  CliProjectHost host;
  ProjectContext context = MakeProjectContext(s, host);
  if (!s.project.IsOpen()) return Fail(s, "No project is open.");
  if (!CloseProject(context)) return Fail(s, "The project file could not be written.");
  return true;
}

bool Build(CliSession& s, const std::vector<std::string>&) {
  EnsureSettings(s);
  CliBuildHost host(s);
  ProjectContext project = MakeProjectContext(s, host);
  OutputLog output(s.program_directory);
  output.on_line = [&s](const std::string& line) { *s.out << line << "\n"; };
  BuildContext context{project, s.settings, host, output};
  if (!BuildStep1(context)) return false;
  const bool loaded = BuildStep2(context);
  if (loaded)
    *s.out << "Loaded " << s.debug.ModuleCount() << " module(s), code size "
           << s.image.CodeSize << " bytes\n";
  return loaded;
}

const CommandRegistrar kOpen("project open", "project open P.prj      open a project file",
                             ProjectOpen);
const CommandRegistrar kNew("project new",
                            "project new [--relative] P.prj FILE...  create a project",
                            ProjectNew);
const CommandRegistrar kShow("project show", "project show            the open project",
                             ProjectShow);
const CommandRegistrar kClose("project close", "project close           save and close the project",
                              ProjectClose);
const CommandRegistrar kBuild("build", "build                   build the project and load it",
                              Build);

}  // namespace

}  // namespace tarx::cli
