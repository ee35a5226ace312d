// The build script, written as a POSIX shell script and run by /bin/sh in the project's
// directory. Its lines follow the tool chain's batch form: the library and include variables,
// the tool directories in front of PATH, one tool line per source, one link line whose output
// goes to L51out.txt. Every file name and every word of the option texts is quoted, so no name
// or option can change what the script runs; each tool receives exactly the words of its
// command line (`C51 main.c X OJ(main.obj)`, `L51 a.obj,b.obj to p.omf Y`).
#pragma once

#include <string>
#include <vector>

#include "project/project_file_kind.h"
#include "project/project_state.h"
#include "project/settings.h"

namespace tarx {

// The text as one shell word: in single quotes, each ' written as '\''.
std::string ShellQuote(const std::string& text);

// An option text split at blanks and tabs.
std::vector<std::string> OptionWords(const std::string& options);

// The three variable lines.
std::vector<std::string> ScriptHeaderLines(const Settings& settings);

// The directories put in front of PATH: the assembler path, then the C compiler, PL/M-51 and
// linker paths, each only if not already listed.
std::vector<std::string> ToolPathList(const Settings& settings);

// The tool line for one source of kind 0, 1 or 4 (`tool` is the executable's name as found in
// its directory, or the tool's own name when it is missing).
std::string ToolLine(const std::string& tool, const std::string& source_path,
                     const std::string& options);

// The link line: every project file's object, in list order.
std::string LinkLine(const std::string& linker, const std::vector<std::string>& files,
                     const std::string& project_stem, const std::string& options,
                     const std::string& link_output_path);

// The executable word for a tool line: the file found in the tool's directory, or `name`.
std::string ToolWord(const std::string& directory, const std::string& name);

}  // namespace tarx
