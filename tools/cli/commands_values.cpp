// The terminal debugger's commands over program variables: print, hex, set, members.
#include <cctype>
#include <string>
#include <vector>

#include "image/expression_evaluator.h"
#include "image/typed_write.h"
#include "image/value_fetch.h"
#include "image/value_literal.h"
#include "image/watch_values.h"
#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"

namespace tarx::cli {

namespace {

constexpr const char* kNotValidTypeValue = "Not a valid type value.";  // string 147

ValueContext Context(CliSession& s) { return ValueContext{*s.machine, s.debug, s.run}; }

// The words of a command joined as typed (blanks stay, and make a term invalid).
std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& word : args) text += (text.empty() ? "" : " ") + word;
  return text;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// As the variable window evaluates an entry: the absolute form first, then the expression.
bool Evaluate(CliSession& s, const std::string& text, ValueDescriptor& out) {
  if (ParseAbsoluteAddress(*s.machine, text, out)) return true;
  return EvaluateExpression(Context(s), text, out);
}

// A number in the expression that does not fit the target's widest type (32 bits): such a
// literal would otherwise be taken as some other value. The parts of a float (digits before or
// after a point) may be as long as they like.
bool HasOversizedNumber(const std::string& text) {
  auto identifier = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t at = 0; at < text.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
        (at > 0 && (identifier(text[at - 1]) || text[at - 1] == '.')))
      continue;
    size_t end = at;
    while (end < text.size() && identifier(text[end])) ++end;
    if (end < text.size() && text[end] == '.') {
      at = end;
      continue;
    }
    const std::string word = text.substr(at, end - at);
    const bool hex = word.size() > 2 && (word[1] == 'x' || word[1] == 'X');
    const std::string digits = hex ? word.substr(2) : word;
    const size_t significant = digits.find_first_not_of('0');
    if (significant != std::string::npos) {
      const std::string value = digits.substr(significant);
      if (hex ? value.size() > 8 : (value.size() > 10 || (value.size() == 10 && value > "4294967295")))
        if (value.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") ==
            std::string::npos)
          return true;
    }
    at = end;
  }
  return false;
}

bool Idle(CliSession& s) {
  if (s.run.RunState.load() == kIdle) return true;
  *s.err << "The target is running.\n";
  return false;
}

// The words of a command as one expression, evaluated on a stopped target. Says why when it
// cannot be: no expression, a running target, or "EXPR: Invalid".
bool EvaluateArguments(CliSession& s, const std::vector<std::string>& args, const char* command,
                       std::string& text, ValueDescriptor& value) {
  if (args.empty()) {
    *s.err << "usage: " << command << " EXPR\n";
    return false;
  }
  if (!Idle(s)) return false;
  text = Joined(args);
  if (HasOversizedNumber(text))
    return BadArgument(s, text + ": a number is out of range (at most 32 bits)");
  if (!Evaluate(s, text, value)) {
    *s.out << text << ": " << kInvalidText << "\n";
    return false;
  }
  return true;
}

bool Print(CliSession& s, const std::vector<std::string>& args) {
  std::string text;
  ValueDescriptor value;
  if (!EvaluateArguments(s, args, "print", text, value)) return false;
  *s.out << text << " = " << WatchValueText(Context(s), value, s.settings.hexDisplay) << "\n";
  return true;
}

bool Hex(CliSession& s, const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "on" || args[0] == "off")) {
    s.settings.hexDisplay = args[0] == "on" ? 1 : 0;
  } else if (!args.empty()) {
    *s.err << "usage: hex on|off\n";
    return false;
  }
  *s.out << "Hexadecimal display " << (s.settings.hexDisplay ? "on" : "off") << "\n";
  return true;
}

// The checks of the variable window's "Modify": a scalar variable (the floats included) or a
// pointer with an address (not a typeless number), not in CODE, and a new value that is an
// integer literal, or any literal for a float variable. A pointer takes the address it is to
// hold; a long literal (with L) gives a generic pointer's tag in bits 16..23 as well.
bool Set(CliSession& s, const std::vector<std::string>& args) {
  const std::string line = Joined(args);
  const size_t equals = line.find('=');
  if (equals == std::string::npos) {
    *s.err << "usage: set EXPR = VALUE\n";
    return false;
  }
  if (!Idle(s)) return false;
  const std::string text = Trimmed(line.substr(0, equals));
  const std::string new_value = Trimmed(line.substr(equals + 1));
  // A value wraps to the variable's size as in C, but one past 32 bits is no value at all.
  if (HasOversizedNumber(text) || HasOversizedNumber(new_value))
    return BadArgument(s, line + ": a number is out of range (at most 32 bits)");
  ValueDescriptor variable;
  if (!Evaluate(s, text, variable)) {
    *s.out << text << ": " << kInvalidText << "\n";
    return false;
  }
  const bool pointer = !variable.valid && variable.isPointer;
  if ((!pointer && (!variable.valid || !IsScalarType(variable.type))) ||
      (variable.address == -1 && variable.registerCount == 0) ||
      variable.memoryClass == memclass::kNumber) {
    *s.err << text << ": not a variable that can be modified\n";
    return false;
  }
  if (variable.memoryClass == memclass::kCode) {
    *s.err << text << ": in CODE memory, which cannot be written\n";
    return false;
  }
  ValueDescriptor literal;
  if (!ParseLiteral(new_value, literal) ||
      (IsFloatType(literal.type) && (pointer || !IsFloatType(variable.type)))) {
    *s.err << kNotValidTypeValue << "\n";
    return false;
  }
  const bool written =
      pointer ? WritePointer(*s.machine, variable, uint32_t(literal.intValue),
                             literal.type == basictype::kSignedLong)
              : WriteVariable(*s.machine, variable, literal);
  if (!written) {
    *s.err << kNotValidTypeValue << "\n";
    return false;
  }
  return true;
}

bool Members(CliSession& s, const std::vector<std::string>& args) {
  std::string text;
  ValueDescriptor value;
  if (!EvaluateArguments(s, args, "members", text, value)) return false;
  const std::vector<WatchChild> children = UnfoldComposite(Context(s), text, value);
  if (children.empty()) {
    *s.err << text << ": no members\n";
    return false;
  }
  for (const WatchChild& child : children) {
    *s.out << "  " << child.text << " = "
           << (child.readable ? WatchValueText(Context(s), child.value, s.settings.hexDisplay)
                              : std::string(kInvalidText))
           << "\n";
  }
  return true;
}

CommandRegistrar print_command("print", "print EXPR              value of a variable or expression",
                               Print);
CommandRegistrar hex_command("hex", "hex on|off              hexadecimal display of values", Hex);
CommandRegistrar set_command("set", "set EXPR = VALUE        write a new value into a variable", Set);
CommandRegistrar members_command("members",
                                 "members EXPR            elements or members of an array, structure or "
                                 "structure pointer",
                                 Members);

}  // namespace

}  // namespace tarx::cli
