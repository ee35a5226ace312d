// The adapter's breakpoints: source lines, instruction addresses and XDATA data breakpoints, all
// kept in the session's breakpoint map (and so in the pod's breakpoint memory when online).
#include <filesystem>

#include "image/expression_evaluator.h"
#include "image/source_files.h"
#include "tools/cli/command_registry.h"
#include "tools/dap/dap_server.h"

namespace tarx::dap {

namespace {

// How far below a line without code a breakpoint may move to the next line that has some.
constexpr int kLineSearch = 50;

// Both separators count: "src\\main.c" and "src/main.c" both give "main.c".
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Base 0 accepts "0x8000" or "32768", and a leading 0 means octal; trailing text or a value
// outside 0..FFFF gives -1.
long ParseAddress(const std::string& text) {
  if (text.empty()) return -1;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 0);
  if (*end != '\0' || value < 0 || value > 0xFFFF) return -1;
  return value;
}

}  // namespace

std::string DapServer::SourcePathOf(int module) const {
  const DebugInfo& debug = session_->debug;
  // A module index out of range gives an empty path.
  if (module < 0 || module >= debug.ModuleCount()) return {};
  const DebugModule& m = debug.ModuleTable[module];
  return m.source_path;
}

Json DapServer::SourceOf(int module) const {
  const DebugInfo& debug = session_->debug;
  if (module < 0 || module >= debug.ModuleCount()) return Json();
  const DebugModule& m = debug.ModuleTable[module];
  // The name is the base name of the source path, else of the module name; "path" is added only
  // when a source path is known, made absolute and normalized, or left as stored if that fails.
  Json source = {{"name", BaseName(m.source_path.empty() ? m.name : m.source_path)}};
  if (!m.source_path.empty()) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(m.source_path, ec);
    source["path"] = ec ? m.source_path : absolute.lexically_normal().string();
  }
  return source;
}

// The module of a source file the client names: the same file, else the same file name without
// regard to case (the debug records often name files in upper case).
int DapServer::ModuleOfPath(const std::string& path) const {
  const DebugInfo& debug = session_->debug;
  std::error_code ec;
  // The first pass compares actual files; the error_code overload makes a missing file a mismatch
  // rather than an exception.
  for (int m = 0; m < debug.ModuleCount(); ++m) {
    const std::string& source = debug.ModuleTable[m].source_path;
    if (!source.empty() && std::filesystem::equivalent(source, path, ec)) return m;
  }
  const std::string name = BaseName(path);
  // The second pass matches the base name against either the source path or the module name,
  // ignoring case; the first module found wins.
  for (int m = 0; m < debug.ModuleCount(); ++m) {
    const DebugModule& module = debug.ModuleTable[m];
    if (EqualNoCase(BaseName(module.source_path), name) || EqualNoCase(BaseName(module.name), name))
      return m;
  }
  return -1;
}

// Makes the map's program breakpoints what the client asked for.
void DapServer::ApplyProgramBreakpoints() {
  cli::CliSession& s = *session_;
  // The wanted set is the instruction breakpoints plus every module's source breakpoints. Every
  // address of the map is checked, and only those that differ are changed, so a program break in
  // the map that no request asked for is cleared.
  std::set<int> wanted = instruction_breaks_;
  for (const auto& [module, addresses] : source_breaks_) wanted.insert(addresses.begin(), addresses.end());
  for (int a = 0; a < BreakpointMap::kSize; ++a) {
    const bool set = s.breakpoint_map.ProgramBreakAt(a);
    const bool want = wanted.count(a) != 0;
    if (set != want) s.breakpoints.SetProgramBreak(a, want);
  }
}

void DapServer::SetBreakpoints(const Json& request) {
  if (!Stopped(request)) return;
  const Json& args = request.at("arguments");
  const Json source = args.value("source", Json::object());
  // "path" is preferred, with "name" as the fallback.
  const std::string path = source.value("path", source.value("name", ""));
  const int module = ModuleOfPath(path);
  Json result = Json::array();
  std::set<int> addresses;
  std::vector<int> lines;
  // A "breakpoints" array is used over the older "lines" array when both are present.
  if (args.contains("breakpoints")) {
    for (const Json& b : args["breakpoints"]) lines.push_back(b.at("line").get<int>());
  } else if (args.contains("lines")) {
    for (const Json& l : args["lines"]) lines.push_back(l.get<int>());
  }
  // The client numbers lines from 0 or 1; base turns its numbers into 1-based lines and back.
  const int base = lines_start_at1_ ? 1 : 0;
  for (const int requested : lines) {
    Json breakpoint = {{"verified", false}};
    if (module < 0) {
      breakpoint["message"] = "no debug information for " + BaseName(path);
    } else {
      const int line = requested - base + 1;  // 1-based
      int address = -1, found = -1;
      // A line without code moves down to the first later line with code, up to kLineSearch lines;
      // found is the line reported back to the client.
      for (int l = line; l < line + kLineSearch && address < 0; ++l) {
        address = AddressOfLine(session_->debug, l - 1, module);
        if (address >= 0) found = l;
      }
      if (address < 0) {
        breakpoint["message"] = "no code at or after this line";
      } else {
        // The id is the address, so two requested lines that resolve to the same code share one
        // id.
        addresses.insert(address);
        breakpoint = {{"verified", true},
                      {"id", address},
                      {"line", found - 1 + base},
                      {"source", SourceOf(module)}};
        char text[16];
        std::snprintf(text, sizeof text, "0x%04X", address);
        breakpoint["instructionReference"] = text;
      }
    }
    result.push_back(breakpoint);
  }
  // The request's list replaces the module's previous set; for an unknown module the stored sets
  // are left as they were.
  if (module >= 0) source_breaks_[module] = addresses;
  ApplyProgramBreakpoints();
  Respond(request, true, {{"breakpoints", result}});
}

void DapServer::SetInstructionBreakpoints(const Json& request) {
  if (!Stopped(request)) return;
  const Json& args = request.at("arguments");
  Json result = Json::array();
  std::set<int> addresses;
  for (const Json& b : args.value("breakpoints", Json::array())) {
    const long base = ParseAddress(b.value("instructionReference", ""));
    // Example: reference "0x0100" with offset -2 gives 0x00FE; the sum must stay within 0..FFFF.
    const long address = base < 0 ? -1 : base + b.value("offset", 0);
    if (address < 0 || address > 0xFFFF) {
      result.push_back({{"verified", false}, {"message", "not a code address"}});
      continue;
    }
    addresses.insert(int(address));
    // Source and line are attached only when the address maps to a known line.
    const SourcePosition pos = FindSourcePosition(session_->debug, int(address));
    Json breakpoint = {{"verified", true}, {"id", address}};
    if (pos.module >= 0 && pos.line >= 0) {
      breakpoint["source"] = SourceOf(pos.module);
      breakpoint["line"] = pos.line - 1 + (lines_start_at1_ ? 1 : 0);
    }
    result.push_back(breakpoint);
  }
  // The whole instruction set is replaced by this request's addresses.
  instruction_breaks_ = addresses;
  ApplyProgramBreakpoints();
  Respond(request, true, {{"breakpoints", result}});
}

// A data breakpoint is an XDATA address: a variable in XDATA, or "xdata:ADDR" as the name.
void DapServer::DataBreakpointInfo(const Json& request) {
  const Json& args = request.at("arguments");
  const std::string name = args.value("name", "");
  // Only the first six characters are lowered, so "XDATA:0x10" is accepted as well.
  std::string prefix = name.substr(0, 6);
  for (char& c : prefix) c = char(std::tolower(static_cast<unsigned char>(c)));
  long address = -1;
  if (prefix == "xdata:") {
    address = ParseAddress(name.substr(6));
  } else if (!name.empty()) {
    ValueDescriptor value;
    const ValueContext context{*session_->machine, session_->debug, session_->run};
    std::string expression = name;
    // For a child of an expanded container, the name is joined to the parent expression: parent
    // "buf" with "[3]" gives "buf[3]", and with "x" gives "buf.x".
    if (args.contains("variablesReference")) {
      const auto found = references_.find(args["variablesReference"].get<int>());
      if (found != references_.end() && found->second.kind == VariableContainer::Kind::kChildren)
        expression = found->second.expression + (name.rfind('[', 0) == 0 ? "" : ".") + name;
    }
    // Only a result in XDATA with a known address can be watched.
    if (EvaluateExpression(context, expression, value) && value.memoryClass == memclass::kXdata &&
        value.address >= 0)
      address = value.address;
  }
  if (address < 0) {
    // The request succeeds but with a null dataId, which tells the client that nothing can be
    // watched there.
    Respond(request, true, {{"dataId", nullptr}, {"description", "only XDATA can be watched"}});
    return;
  }
  char id[32];
  // Example: address 0x8000 gives "xdata:0x8000"; id + 6 skips "xdata:", so the description reads
  // "XDATA 0x8000".
  std::snprintf(id, sizeof id, "xdata:0x%04lX", address);
  Respond(request, true,
          {{"dataId", id},
           {"description", std::string("XDATA ") + (id + 6)},
           {"accessTypes", Json::array({"readWrite"})},
           {"canPersist", true}});
}

void DapServer::SetDataBreakpoints(const Json& request) {
  if (!Stopped(request)) return;
  cli::CliSession& s = *session_;
  const Json& args = request.at("arguments");
  std::set<int> wanted;
  Json result = Json::array();
  for (const Json& b : args.value("breakpoints", Json::array())) {
    const std::string id = b.value("dataId", "");
    // Only ids that begin with "xdata:" are parsed; anything else is reported unverified.
    const long address = id.rfind("xdata:", 0) == 0 ? ParseAddress(id.substr(6)) : -1;
    if (address < 0) {
      result.push_back({{"verified", false}, {"message", "not an XDATA data breakpoint"}});
      continue;
    }
    wanted.insert(int(address));
    // Adding 0x10000 keeps these ids apart from program breakpoint ids, which are addresses
    // 0..FFFF.
    result.push_back({{"verified", true}, {"id", 0x10000 + address}});
  }
  // The map is changed only by toggling. Data breaks no longer wanted are turned off if still set,
  // then wanted ones are turned on if not yet set; each is checked first because toggling a set
  // address would clear it.
  for (int a : data_breaks_)
    if (!wanted.count(a) && s.breakpoint_map.XdataBreakAt(a)) s.breakpoints.ToggleXdataBreak(a);
  for (int a : wanted)
    if (!s.breakpoint_map.XdataBreakAt(a)) s.breakpoints.ToggleXdataBreak(a);
  // The addresses remembered here are what the next request compares against.
  data_breaks_ = wanted;
  Respond(request, true, {{"breakpoints", result}});
}

}  // namespace tarx::dap
