// The adapter's values: scopes (Locals, Globals, Registers, SFRs), variables with children for
// arrays, structures and pointers, setVariable and evaluate, by the same rules as the watch
// window and the terminal's print/set.
#include <cstdio>

#include "dialoglib/disassembler.h"
#include "image/expression_evaluator.h"
#include "image/typed_write.h"
#include "image/value_fetch.h"
#include "image/value_literal.h"
#include "image/watch_values.h"
#include "tools/cli/command_registry.h"
#include "tools/dap/dap_server.h"

namespace tarx::dap {

namespace {

// What a pointer points at, as the expression rules write it (they have no unary '*').
std::string PointeeOf(const std::string& pointer) { return pointer + "[0]"; }

// The four scopes have fixed references; references made by NewReference start at 1000, so they
// never clash with these.
constexpr int kLocalsReference = 1;
constexpr int kGlobalsReference = 2;
constexpr int kRegistersReference = 3;
constexpr int kSfrsReference = 4;

// digits is a minimum width: Hex(5, 2) is "0x05", and Hex(0x12345, 4) is "0x12345".
std::string Hex(int value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// The registers the Registers scope shows: name, internal-RAM index (-1 for the special ones).
struct RegisterEntry {
  const char* name;
  int kind;  // 0 SFR byte at `index`, 1 R0-R7 (index = n), 2 DPTR, 3 PC
  int index;
};
// The order of entries is the order the Registers scope lists them in.
constexpr RegisterEntry kRegisters[] = {
    {"PC", 3, 0},     {"A", 0, sfr::ACC}, {"B", 0, sfr::B},   {"PSW", 0, sfr::PSW},
    {"SP", 0, sfr::SP}, {"DPTR", 2, 0},   {"R0", 1, 0},       {"R1", 1, 1},
    {"R2", 1, 2},     {"R3", 1, 3},       {"R4", 1, 4},       {"R5", 1, 5},
    {"R6", 1, 6},     {"R7", 1, 7},
};

// For R0 to R7, PSW & 0x18 is the selected register bank times 8: with PSW 0x10, R3 is read from
// 0x13. The PC is masked to 16 bits.
int RegisterValue(MachineState& m, const RegisterEntry& r) {
  switch (r.kind) {
    case 0: return m.InternalMemory[r.index];
    case 1: return m.InternalMemory[(m.InternalMemory[sfr::PSW] & 0x18) + r.index];
    case 2: return m.Dptr();
    default: return m.TargetPC & 0xFFFF;
  }
}

// Spaces are trimmed at both ends. A trailing h or H means hex ("1Fh" is 31); otherwise base 0
// lets strtol take "0x1F", octal "010" (8) or decimal. The whole text must parse, so a lone "h"
// fails. Negative numbers pass here, and callers check the range.
bool ParseNumber(const std::string& text, long& value) {
  std::string t = text;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  if (t.empty()) return false;
  int base = 10;
  if (t.size() > 1 && (t.back() == 'h' || t.back() == 'H')) {
    t.pop_back();
    base = 16;
  }
  char* end = nullptr;
  value = std::strtol(t.c_str(), &end, base == 16 ? 16 : 0);
  return *end == '\0';
}

}  // namespace

// Values of an outer frame are read in that frame's procedure: its locals (overlaid or on the
// reentrant stack) are found by name there.
class DapServer::ScopeSwitch {
 public:
  // With module < 0 the current scope is left as it is; the destructor restores the saved module
  // and procedure on every return path.
  ScopeSwitch(DebugInfo& debug, int module, int procedure)
      : debug_(debug), module_(debug.CurrentModule), procedure_(debug.CurrentProcedure) {
    if (module >= 0) {
      debug.CurrentModule = module;
      debug.CurrentProcedure = procedure;
    }
  }
  ~ScopeSwitch() {
    debug_.CurrentModule = module_;
    debug_.CurrentProcedure = procedure_;
  }

 private:
  DebugInfo& debug_;
  int32_t module_, procedure_;
};

// Called after any write, because values and children may have changed: the references handed out
// so far and the stored frames are dropped, and numbering restarts at 1000.
void DapServer::ResetVariableReferences() {
  references_.clear();
  frames_.clear();
  next_reference_ = 1000;
}

// Each call stores the container under a new id, so one variable expanded twice gets two
// references.
int DapServer::NewReference(VariableContainer container) {
  const int id = next_reference_++;
  references_[id] = std::move(container);
  return id;
}

// One variable of a scope or of a composite's children: its text, type hint and, for arrays,
// structures and pointers, a reference to its children.
Json DapServer::VariableOf(const std::string& name, const std::string& expression) {
  cli::CliSession& s = *session_;
  const ValueContext context{*s.machine, s.debug, s.run};
  ValueDescriptor value;
  Json variable = {{"name", name}, {"evaluateName", expression}, {"variablesReference", 0}};
  // An expression that no longer evaluates shows the invalid text and has no children.
  if (!EvaluateExpression(context, expression, value)) {
    variable["value"] = kInvalidText;
    return variable;
  }
  variable["value"] = WatchValueText(context, value, s.settings.hexDisplay);
  // A pointer is expandable only when its pointee (expression[0]) evaluates; a composite only when
  // unfolding gives at least one child. The reference records the current module and procedure, so
  // its children are later evaluated in the same scope.
  if (value.isPointer) {
    ValueDescriptor target;
    if (EvaluateExpression(context, PointeeOf(expression), target))
      variable["variablesReference"] = NewReference({VariableContainer::Kind::kChildren, expression,
                                                      s.debug.CurrentModule, s.debug.CurrentProcedure});
  } else if (!IsScalarType(value.type) &&
             !UnfoldComposite(context, expression, value).empty()) {
    variable["variablesReference"] = NewReference({VariableContainer::Kind::kChildren, expression,
                                                    s.debug.CurrentModule, s.debug.CurrentProcedure});
  }
  // kSpaces is indexed directly by memoryClass, and only classes up to kIdata get one; an address
  // of 0x30 appears as "<space>:0x0030".
  if (value.address >= 0 && value.memoryClass <= memclass::kIdata) {
    static const char* const kSpaces[] = {"code", "xdata", "data", "idata"};
    variable["memoryReference"] =
        std::string(kSpaces[value.memoryClass]) + ":" + Hex(value.address, 4);
  }
  return variable;
}

// Frame 0 and any frameId outside frames_ use the current module and procedure with the fixed
// Locals reference. An outer frame gets a fresh kLocals reference that carries its own module and
// procedure.
void DapServer::Scopes(const Json& request) {
  if (!Stopped(request)) return;
  const DebugInfo& debug = session_->debug;
  int module = debug.CurrentModule;
  int procedure = debug.CurrentProcedure;
  const int frame = request.value("arguments", Json::object()).value("frameId", 0);
  int locals = kLocalsReference;
  // frames_ comes from the last StackTrace, so frame ids only mean something after one has been
  // sent.
  if (frame > 0 && frame < int(frames_.size())) {
    module = frames_[size_t(frame)].module;
    procedure = frames_[size_t(frame)].procedure;
    locals = NewReference({VariableContainer::Kind::kLocals, {}, module, procedure});
  }
  Json scopes = Json::array();
  // Locals gets reference 0, which the client shows as not expandable, when there is no valid
  // procedure.
  const bool have_locals = module >= 0 && module < debug.ModuleCount() && procedure >= 0 &&
                           procedure < int(debug.ModuleTable[module].procedures.size());
  scopes.push_back({{"name", "Locals"},
                    {"presentationHint", "locals"},
                    {"variablesReference", have_locals ? locals : 0},
                    {"expensive", false}});
  scopes.push_back({{"name", "Globals"}, {"variablesReference", kGlobalsReference},
                    {"expensive", false}});
  scopes.push_back({{"name", "Registers"},
                    {"presentationHint", "registers"},
                    {"variablesReference", kRegistersReference},
                    {"expensive", false}});
  scopes.push_back({{"name", "SFRs"}, {"variablesReference", kSfrsReference},
                    {"expensive", false}});
  Respond(request, true, {{"scopes", scopes}});
}

void DapServer::Variables(const Json& request) {
  if (!Stopped(request)) return;
  cli::CliSession& s = *session_;
  const int reference = request.at("arguments").at("variablesReference").get<int>();
  const DebugInfo& debug = s.debug;
  Json list = Json::array();
  auto symbols_of = [&](const SymbolList& symbols) {
    for (const DebugSymbol& symbol : symbols) {
      // Symbols with an empty name or a name starting with '?' are never listed.
      if (symbol.name.empty() || symbol.name[0] == '?') continue;
      // Code labels and procedures are not variables; tables in CODE are.
      Json variable = VariableOf(symbol.name, symbol.name);
      if (symbol.memory_class == memclass::kCode && variable["value"] == kInvalidText) continue;
      list.push_back(variable);
    }
  };
  if (reference == kLocalsReference) {
    const int module = debug.CurrentModule, procedure = debug.CurrentProcedure;
    if (module >= 0 && module < debug.ModuleCount() && procedure >= 0 &&
        procedure < int(debug.ModuleTable[module].procedures.size()))
      symbols_of(debug.ModuleTable[module].procedures[procedure].symbols);
  } else if (reference == kGlobalsReference) {
    const int module = debug.CurrentModule;
    if (module >= 0 && module < debug.ModuleCount()) {
      symbols_of(debug.ModuleTable[module].symbols);
      symbols_of(debug.ModuleTable[module].statics);
    } else {
      for (const DebugModule& m : debug.ModuleTable) {
        symbols_of(m.symbols);
        symbols_of(m.statics);
      }
    }
  } else if (reference == kRegistersReference) {
    for (const RegisterEntry& r : kRegisters) {
      const int value = RegisterValue(*s.machine, r);
      const bool wide = r.kind >= 2;
      list.push_back({{"name", r.name},
                      {"value", s.settings.hexDisplay || wide ? Hex(value, wide ? 4 : 2)
                                                              : std::to_string(value)},
                      {"variablesReference", 0}});
    }
  } else if (reference == kSfrsReference) {
    // SFR space is 0x80 to 0xFF; only addresses that DirectAddressName names are listed.
    for (int address = 0x80; address <= 0xFF; ++address) {
      const char* name = DirectAddressName(address);
      if (!name) continue;
      list.push_back({{"name", name},
                      {"value", Hex(s.machine->InternalMemory[address], 2)},
                      {"memoryReference", "data:" + Hex(address, 4)},
                      {"variablesReference", 0}});
    }
  } else {
    const auto found = references_.find(reference);
    if (found == references_.end()) return Fail(request, "unknown variables reference");
    const VariableContainer container = found->second;  // the map may grow below
    // Children and outer-frame locals are evaluated in the procedure recorded in the container;
    // the scope is restored when this returns.
    ScopeSwitch scope(s.debug, container.module, container.procedure);
    if (container.kind == VariableContainer::Kind::kLocals) {
      const int module = container.module, procedure = container.procedure;
      if (module >= 0 && module < debug.ModuleCount() && procedure >= 0 &&
          procedure < int(debug.ModuleTable[module].procedures.size()))
        symbols_of(debug.ModuleTable[module].procedures[procedure].symbols);
      return Respond(request, true, {{"variables", list}});
    }
    const std::string expression = container.expression;
    const ValueContext context{*s.machine, s.debug, s.run};
    ValueDescriptor value;
    // The expression is evaluated again on every request; once it fails the client gets an error
    // instead of children.
    if (!EvaluateExpression(context, expression, value)) return Fail(request, "no longer valid");
    if (value.isPointer) {
      // A pointer has a single child, shown as "*p" and evaluated as p[0].
      list.push_back(VariableOf("*" + expression, PointeeOf(expression)));
    } else {
      for (const WatchChild& child : UnfoldComposite(context, expression, value)) {
        // Child texts are either full expressions starting with the parent, indexes such as "[2]",
        // or field names. With parent "arr", "arr[1]" is shown as "[1]"; with parent "s", field
        // "x" becomes "s.x" and "[2]" becomes "s[2]".
        const bool index = !child.text.empty() && child.text.front() == '[';
        const bool whole = child.text.rfind(expression, 0) == 0;
        const std::string child_expression =
            whole ? child.text : expression + (index ? "" : ".") + child.text;
        Json variable = VariableOf(whole ? child.text.substr(expression.size()) : child.text,
                                   child_expression);
        // A child that cannot be read shows the invalid text even when its expression evaluates.
        if (!child.readable) variable["value"] = kInvalidText;
        list.push_back(variable);
      }
    }
  }
  Respond(request, true, {{"variables", list}});
}

void DapServer::SetVariable(const Json& request) {
  if (!Stopped(request)) return;
  cli::CliSession& s = *session_;
  const Json& args = request.at("arguments");
  const int reference = args.at("variablesReference").get<int>();
  const std::string name = args.at("name").get<std::string>();
  const std::string text = args.at("value").get<std::string>();
  MachineState& m = *s.machine;
  if (reference == kRegistersReference || reference == kSfrsReference) {
    long number;
    // The number rules are those of ParseNumber: "FFh", "0xFF" and "255" all give 255.
    if (!ParseNumber(text, number)) return Fail(request, "Not a valid type value.");
    bool done = false;
    for (const RegisterEntry& r : kRegisters) {
      // Register names are matched only in the Registers scope; in the SFRs scope this loop writes
      // nothing and the address loop below does the work.
      if (reference != kRegistersReference || name != r.name) continue;
      // DPTR and PC take 16 bits, the rest 8: "256" written to A is refused.
      const long limit = r.kind >= 2 ? 0xFFFF : 0xFF;
      if (number < 0 || number > limit) return Fail(request, "Not a valid type value.");
      switch (r.kind) {
        case 0: m.WriteInternal(r.index, false, uint8_t(number)); break;
        // R0 to R7 are written in the bank PSW selects at the moment of the write.
        case 1: m.WriteInternal((m.InternalMemory[sfr::PSW] & 0x18) + r.index, false, uint8_t(number)); break;
        case 2:
          m.WriteInternal(sfr::DPH, false, uint8_t(number >> 8));
          m.WriteInternal(sfr::DPL, false, uint8_t(number));
          break;
        default: m.TargetPC = int32_t(number); break;
      }
      // A PSW write is followed by RefreshRegisterBank, here and in the SFR loop below.
      if (r.index == sfr::PSW && r.kind == 0) m.RefreshRegisterBank();
      done = true;
    }
    if (reference == kSfrsReference) {
      // Stops at the first SFR whose name matches.
      for (int address = 0x80; address <= 0xFF && !done; ++address) {
        const char* sfr_name = DirectAddressName(address);
        if (!sfr_name || name != sfr_name) continue;
        if (number < 0 || number > 0xFF) return Fail(request, "Not a valid type value.");
        m.WriteInternal(address, false, uint8_t(number));
        if (address == sfr::PSW) m.RefreshRegisterBank();
        done = true;
      }
    }
    if (!done) return Fail(request, "no register " + name);
    // The response echoes the text as the client typed it, not a value read back.
    ResetVariableReferences();
    Json result = {{"value", text}};
    return Respond(request, true, result);
  }
  // A program variable: the scope's own name, or a child's expression.
  std::string expression = name;
  // For an unknown or fixed reference, the name itself is the expression and the scope stays as it
  // is.
  const auto found = references_.find(reference);
  VariableContainer container;
  if (found != references_.end()) container = found->second;
  ScopeSwitch scope(s.debug, container.module, container.procedure);
  if (found != references_.end() && found->second.kind == VariableContainer::Kind::kChildren) {
    const std::string& parent = found->second.expression;
    // Maps the names Variables produced back to expressions: with parent "p", "*p" becomes p[0]; a
    // name that already starts with the parent is used whole; otherwise "[i]" is appended directly
    // and a field name after a '.'.
    if (name == "*" + parent) expression = PointeeOf(parent);
    else if (name.rfind(parent, 0) == 0) expression = name;
    else expression = parent + (name.rfind('[', 0) == 0 ? "" : ".") + name;
  }
  const ValueContext context{m, s.debug, s.run};
  ValueDescriptor variable;
  if (!EvaluateExpression(context, expression, variable)) return Fail(request, expression + ": Invalid");
  // Only a valid scalar with an address or registers can be written; structures, arrays, constants
  // (kNumber) and computed values are refused.
  if (!variable.valid || !IsScalarType(variable.type) ||
      (variable.address == -1 && variable.registerCount == 0) ||
      variable.memoryClass == memclass::kNumber)
    return Fail(request, expression + ": not a variable that can be modified");
  if (variable.memoryClass == memclass::kCode)
    return Fail(request, expression + ": in CODE memory, which cannot be written");
  ValueDescriptor literal;
  // A float literal into an integer variable is refused; this check lets an integer literal into a
  // float through.
  if (!ParseLiteral(text, literal) || (IsFloatType(literal.type) && !IsFloatType(variable.type)))
    return Fail(request, "Not a valid type value.");
  // In the variable's byte order, and into its registers when it is held in registers.
  if (!WriteVariable(m, variable, literal)) return Fail(request, "Not a valid type value.");
  ResetVariableReferences();
  // The value is read back after the write, so the response shows what is now in memory, in the
  // same format Variables uses.
  const Json now = VariableOf(name, expression);
  Respond(request, true, {{"value", now["value"]}, {"variablesReference", now["variablesReference"]}});
}

// evaluate: an expression as the watch window and the hover tip take it; in the debug console a
// terminal-debugger command also works (e.g. "x xdata:0 16", "regs", "info modules").
void DapServer::Evaluate(const Json& request) {
  cli::CliSession& s = *session_;
  const Json& args = request.at("arguments");
  const std::string expression = args.at("expression").get<std::string>();
  const std::string context_name = args.value("context", "");
  // The console's '>' lines are typed into the serial port: they go while the program runs too.
  if (context_name == "repl" && !expression.empty() && expression[0] == '>')
    return SendSerialInput(request, expression.substr(1));
  // The hex format applies to this request only; every return path after this restores the saved
  // setting.
  const bool hex = args.contains("format") && args["format"].value("hex", false);
  const int32_t saved_hex = s.settings.hexDisplay;
  if (hex) s.settings.hexDisplay = 1;
  if (!Stopped(request)) {
    s.settings.hexDisplay = saved_hex;
    return;
  }
  const ValueContext context{*s.machine, s.debug, s.run};
  ValueDescriptor value;
  // ParseAbsoluteAddress is tried only outside the console, so in the console text that is not an
  // expression goes on to the command check below.
  if (EvaluateExpression(context, expression, value) ||
      (context_name != "repl" && ParseAbsoluteAddress(*s.machine, expression, value))) {
    const Json variable = VariableOf(expression, expression);
    s.settings.hexDisplay = saved_hex;
    Json body = {{"result", variable["value"]},
                 {"variablesReference", variable["variablesReference"]}};
    if (variable.contains("memoryReference")) body["memoryReference"] = variable["memoryReference"];
    return Respond(request, true, body);
  }
  s.settings.hexDisplay = saved_hex;
  if (context_name == "repl") {
    // Every command in the text must be known: its first word must equal a leading whole word of a
    // command name, so "info" matches "info modules" but "reg" does not match "regs". An empty
    // text is not a command.
    const std::vector<std::vector<std::string>> commands = cli::SplitCommands(expression);
    bool known = !commands.empty();
    for (const auto& words : commands) {
      bool found = false;
      for (const cli::CliCommand& c : cli::CommandTable())
        if (!words.empty() && c.name.rfind(words[0], 0) == 0 &&
            (c.name.size() == words[0].size() || c.name[words[0].size()] == ' '))
          found = true;
      known = known && found;
    }
    if (known) {
      const bool ok = CliCommand(expression);
      // Standard output and error of the command are both returned, then cleared so the next
      // command starts empty; a failing command that printed something still answers with success
      // and its text.
      const std::string printed = out_.str() + err_.str();
      out_.str({});
      err_.str({});
      if (!ok && printed.empty()) return Fail(request, expression + ": failed");
      return Respond(request, true, {{"result", printed}, {"variablesReference", 0}});
    }
  }
  Fail(request, expression + ": " + kInvalidText);
}

}  // namespace tarx::dap
