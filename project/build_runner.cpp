/*
 * Runs a build in two steps and supplies the menu text for it. Step 1 stops the target, makes sure
 * a project exists, and deletes the previous module and listings. It then writes a shell script
 * with the build_script helpers, runs it synchronously and tells the host that the step has ended.
 * Step 2 scans the fresh listings and, only when the scan counts no errors, has the host load the
 * module, regenerate listings, rebind editors and optionally download. Step 2 relies on step 1
 * having removed the stale .omf and .lst files, since it judges the outcome by which files now
 * exist.
 */
#include "project/build_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "project/build_script.h"
#include "project/listing_scan.h"
#include "project/path_names.h"
#include "project/project_file_kind.h"

namespace tarx {

namespace {

std::string ProjectDirectory(const std::string& project_path) {
  const std::string directory = DirectoryOf(project_path);
  // Callers append the stem straight to this, so an empty directory becomes "./" to keep the
  // joined path relative to the current directory.
  return directory.empty() ? "./" : directory;
}

// No project open: offer a default project for the active source.
bool CreateDefaultProject(BuildContext& context) {
  ProjectContext& pc = context.project;
  if (!pc.reporter.Question(kNeedProjectQuestion)) return false;
  const std::string source = context.host.ActiveEditorPath();
  if (source.empty()) return false;
  const std::string project_path = ReplaceExtension(source, ".prj");
  {
    // Only an empty .prj file is created here; the project contents are set in memory below.
    std::ofstream file(project_path, std::ios::binary | std::ios::trunc);
    if (!file) {
      pc.reporter.Message(kFileCreateError);
      return false;
    }
  }
  ResetProject(pc.project, pc.program_directory);
  pc.project.path = project_path;
  pc.project.directory = DirectoryOf(project_path);
  pc.project.files = {source};
  context.host.RebuildFileTree();
  context.host.ShowWorkspaceBar(true);
  return true;
}

void RemoveIfExists(const std::string& path) {
  const std::string found = ResolvePathIgnoringCase(path);
  if (!found.empty()) std::remove(found.c_str());
}

}  // namespace

std::string BuildScriptPath(const std::string& project_path) {
  return ReplaceExtension(project_path, ".sh");
}

bool RunScript(const std::string& script_path, const std::string& directory) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      ::dup2(null_fd, 0);
      ::dup2(null_fd, 1);
      ::dup2(null_fd, 2);
      // A descriptor of 0, 1 or 2 is now one of the standard streams itself and must stay open.
      if (null_fd > 2) ::close(null_fd);
    }
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    ::execl("/bin/sh", "sh", script_path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  // waitpid is retried when a signal interrupts it; the child's exit status is not examined, so a
  // started script always counts as run.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

bool BuildStep1(BuildContext& context) {
  ProjectContext& pc = context.project;
  ProjectState& project = pc.project;
  context.host.StopTarget();
  if (!project.IsOpen() && !CreateDefaultProject(context)) return false;
  if (project.files.empty()) {
    pc.reporter.Message(kNoFileInProject);
    return false;
  }
  const std::string directory = ProjectDirectory(project.path);
  const std::string stem = StemOf(project.path);
  // Deleting the old module here, and each old listing below, means step 2 cannot load or scan
  // leftovers from an earlier build.
  RemoveIfExists(directory + stem + ".omf");

  const std::string script_path = BuildScriptPath(project.path);
  std::ofstream script(script_path, std::ios::trunc);
  if (!script) {
    pc.reporter.Message(kFileCreateError);
    return false;
  }
  for (const std::string& line : ScriptHeaderLines(context.settings)) script << line << "\n";
  for (const std::string& source : project.files) {
    const ProjectFileKind kind = KindOfProjectFile(source);
    if (kind == kUnknownFile) {
      pc.reporter.Message(kErrorTypeFile);
      return false;  // the script is left unrun
    }
    context.host.SaveIfModified(source);
    RemoveIfExists(ReplaceExtension(source, ".lst"));
    if (HasTool(kind))
      script << ToolLine(ToolWord(ToolDirectory(kind, context.settings), ToolName(kind)), source,
                         ToolOptions(kind, project))
             << "\n";
  }
  script << LinkLine(ToolWord(context.settings.linkerPath, kLinkerName), project.files, stem,
                     project.linkerOptions,
                     pc.program_directory + "/" + kLinkOutputFileName)
         << "\n";
  script.close();
  // Checking after close catches write errors that only show when the buffered text is flushed.
  if (!script) {
    pc.reporter.Message(kFileCreateError);
    return false;
  }

  RunScript(script_path, directory);  // a failed start is not reported: step 2 finds no listings
  context.host.BuildFinished();
  return true;
}

bool BuildStep2(BuildContext& context) {
  ProjectContext& pc = context.project;
  OutputEventSink& out = context.output;
  out.HandleOutputEvent(kOutputClear);
  out.HandleOutputEvent(kOutputCompile);

  // Any error, missing tool or missing listing stops here, before the debug information is
  // released or code memory is cleared.
  if (ScanListings(pc.project, context.settings, pc.program_directory, pc.reporter) != 0) {
    out.HandleOutputEvent(kOutputErrorFile);
    out.HandleOutputEvent(kOutputSummary);
    return false;
  }
  out.HandleOutputEvent(kOutputErrorFile);
  context.host.ReleaseDebugInfo();
  if (context.settings.ClearCodeOnLoad) context.host.ClearCodeMemory();
  out.HandleOutputEvent(kOutputSummary);
  out.HandleOutputEvent(kOutputLinkOutput);

  const std::string omf = ProjectDirectory(pc.project.path) + StemOf(pc.project.path) + ".OMF";
  const std::string found = ResolvePathIgnoringCase(omf);
  // When no case-insensitive match exists, the path as spelled is passed on, so the load fails
  // with its own result.
  if (context.host.LoadOmfModule(found.empty() ? omf : found) <= 0) {
    out.HandleOutputEvent(kOutputLinkerFatal);
    return false;
  }
  out.HandleOutputEvent(kOutputLoading);
  out.HandleOutputEvent(kOutputDisassemble);
  context.host.GenerateListings();
  out.HandleOutputEvent(kOutputLoadingOk);
  context.host.RebindEditors();
  if (context.host.CodeTooLarge()) pc.reporter.Message(kCodeTooLargeMessage);
  if (context.host.OnlineMode()) {
    out.HandleOutputEvent(kOutputDownloading);
    // A failed download is reported but does not end the sequence; breakpoints and project
    // parameters are still refreshed.
    if (!context.host.DownloadCode()) pc.reporter.Message(kCantFindEmulator);
    out.HandleOutputEvent(kOutputDownloadOk);
  }
  context.host.ReapplyBreakpoints();
  context.host.RefreshProjectParameters();
  return true;
}

bool BuildProject(BuildContext& context) {
  return BuildStep1(context) && BuildStep2(context);
}

std::string BuildMenuText(const ProjectState& project, const std::string& active_source,
                          bool enabled) {
  if (!enabled) return "Build     Ctrl+F7";
  std::string name = project.IsOpen() ? StemOf(project.path) + ".omf"
                                      : StemOf(active_source) + ".omf";
  // Example: a project named averylongprojectname gives "averylongprojectname.omf" (24
  // characters), cut to "averylongprojectname"; a project named main gives "Build main.omf
  // Ctrl+F7".
  if (name.size() > 20) name.resize(20);
  return "Build " + name + "    Ctrl+F7";
}

}  // namespace tarx
