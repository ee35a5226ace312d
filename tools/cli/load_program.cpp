// Loading the program file named on the command line through the image loaders, with the file
// types and the AUTO order of "Load As...".
#include "tools/cli/load_program.h"

#include "image/code_image.h"
#include "image/debug_info.h"
#include "tools/cli/cli_session.h"

namespace tarx::cli {

bool LoadProgram(CliSession& session, const std::string& path, const std::string& format,
                 long start, std::string& error) {
  LoadType type = LoadType::kAuto;
  if (format == "omf") type = LoadType::kOmf;
  else if (format == "hex") type = LoadType::kHex;
  else if (format == "bin") type = LoadType::kBinary;
  else if (format != "auto") {
    error = "unknown format '" + format + "'";
    return false;
  }
  // Messages of a failed load become the error; those of a good load are shown as usual.
  RecordingReporter messages;
  const int result = LoadCodeFile(path, type, int(start & 0xFFFF), *session.machine,
                                  session.image, session.debug, messages);
  if (result <= 0) {
    for (const std::string& text : messages.messages)
      error += (error.empty() ? "" : " ") + text;
    if (error.empty()) error = image_text::kInvalidTypeFile;
    // The design's messages ("File open error.") do not name the file; the others quote it.
    if (error.find("'" + path + "'") == std::string::npos) error += " (" + path + ")";
    return false;
  }
  for (const std::string& text : messages.messages) session.reporter.Message(text);
  return true;
}

}  // namespace tarx::cli
