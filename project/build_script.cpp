/*
 * Builds the text lines of the build script. Every value that reaches the shell passes through
 * ShellQuote, and option texts are first split by OptionWords so that each option becomes its own
 * quoted word.
 */
#include "project/build_script.h"

#include <algorithm>

#include "project/path_names.h"

namespace tarx {

std::string ShellQuote(const std::string& text) {
  // Example: it's becomes 'it'\''s', which the shell reads back as the single word it's.
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::vector<std::string> OptionWords(const std::string& options) {
  std::vector<std::string> words;
  std::string word;
  for (char c : options) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      // Runs of blanks produce no empty words; an empty or all-blank text gives no words.
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::vector<std::string> ToolPathList(const Settings& settings) {
  std::vector<std::string> list{settings.assemblerPath};
  for (const std::string* path : {&settings.compilerPath, &settings.plmPath, &settings.linkerPath})
    if (std::find(list.begin(), list.end(), *path) == list.end()) list.push_back(*path);
  return list;
}

std::vector<std::string> ScriptHeaderLines(const Settings& settings) {
  std::string path_value;
  for (const std::string& directory : ToolPathList(settings))
    path_value += (path_value.empty() ? "" : ":") + directory;
  return {
      "export C51LIB=" + ShellQuote(settings.libraryPath),
      "export C51INC=" + ShellQuote(settings.includePath),
      "export PATH=" + ShellQuote(path_value) + ":\"$PATH\"",
  };
}

std::string ToolLine(const std::string& tool, const std::string& source_path,
                     const std::string& options) {
  // Only the source's file name is passed, read relative to the script's working directory, and
  // the object name comes from its stem: /p/main.c with "DB OE" gives 'C51' 'main.c' 'DB' 'OE'
  // 'OJ(main.obj)'.
  std::string line = ShellQuote(tool) + " " + ShellQuote(FileNameOf(source_path));
  for (const std::string& word : OptionWords(options)) line += " " + ShellQuote(word);
  return line + " " + ShellQuote("OJ(" + StemOf(source_path) + ".obj)");
}

std::string LinkLine(const std::string& linker, const std::vector<std::string>& files,
                     const std::string& project_stem, const std::string& options,
                     const std::string& link_output_path) {
  std::string objects;
  for (size_t i = 0; i < files.size(); ++i)
    objects += (i ? "," : "") + StemOf(files[i]) + ".obj";
  std::string line = ShellQuote(linker) + " " + ShellQuote(objects) + " to " +
                     ShellQuote(project_stem + ".omf");
  for (const std::string& word : OptionWords(options)) line += " " + ShellQuote(word);
  return line + " > " + ShellQuote(link_output_path);
}

std::string ToolWord(const std::string& directory, const std::string& name) {
  const std::string found = FindToolExecutable(directory, name);
  // Only the found file's name is used; the header's PATH line lets the shell find it in its
  // directory.
  return found.empty() ? name : FileNameOf(found);
}

}  // namespace tarx
