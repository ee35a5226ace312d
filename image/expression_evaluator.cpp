/*
 * Evaluates a typed expression by recursive descent over substrings. EvaluateExpression tries its
 * cases in a fixed order: top-level operators, a leading "*", a fully parenthesised whole, a
 * trailing index, a literal, a member selection, and last a symbol. Each branch recurses on parts
 * of the text and fills a ValueDescriptor. Scalars are fetched from the machine, while arrays,
 * structures and pointers carry only their place and shape. The order matters, since an earlier
 * case claims a text before a later one sees it.
 */
#include "image/expression_evaluator.h"

#include <cstdint>
#include <string>

#include "image/structure_members.h"
#include "image/symbol_value.h"
#include "image/type_classification.h"
#include "image/value_fetch.h"
#include "image/value_literal.h"
#include "image/value_operators.h"

namespace tarx {

namespace {

// "~" counts as a binary operator here and has its own priority level.
bool IsOperatorChar(char c) {
  switch (c) {
    case '+': case '-': case '/': case '*': case '%': case '~': case '&': case '^': case '|':
      return true;
    default:
      return false;
  }
}

// Priority level of an operator, lowest first.
int Level(char op) {
  switch (op) {
    case '|': return 0;
    case '^': return 1;
    case '&': return 2;
    case '~': return 3;
    case '-': case '+': return 4;
    default: return 5;  // % / *
  }
}

// Index of the bracket that closes the one at `open`, nesting counted; npos when none.
size_t MatchForward(std::string_view text, size_t open) {
  // Only called on "[" or "("; depth becomes 1 at the opening bracket itself.
  const char opening = text[open], closing = opening == '[' ? ']' : ')';
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == opening) ++depth;
    if (text[i] == closing && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// Index of the "[" that opens the final "]"; npos when none.
size_t MatchBackward(std::string_view text) {
  int depth = 0;
  // Walks from the end, e.g. "a[b[1]]": the closers at 6 and 5 give depth 2, "[" at 3 gives 1, and
  // "[" at 1 gives 0, so 1 is returned.
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] == ']') ++depth;
    if (text[i] == '[' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// The value of an element or member of scalar type at `value`'s place.
bool TakeScalar(MachineState& machine, ValueDescriptor& value, int32_t type) {
  // Turns the container's descriptor into a plain scalar at the same address and memory class
  // before fetching.
  value.type = type;
  value.valid = 0;
  value.bitWidth = 0;
  value.registerCount = 0;
  value.isArray = 0;
  value.isPointer = 0;
  value.dimCount = 0;
  return FetchValue(machine, value);
}

// An element or member that is itself an array, structure or pointer.
void TakeComposite(const DebugInfo& debug, ValueDescriptor& value, int32_t type) {
  // Nothing is fetched; ClassifySymbolType derives the shape from the type.
  value.type = type;
  value.valid = 0;
  value.bitWidth = 0;
  value.registerCount = 0;
  ClassifySymbolType(debug, value);
}

bool EvaluateOperator(const ValueContext& context, std::string_view text,
                      const std::vector<OperatorMark>& marks, ValueDescriptor& out) {
  // left_text is empty only for a leading operator such as "~x"; then left is passed to
  // ApplyOperator unevaluated.
  const OperatorMark& split = marks[SplitOperator(marks)];
  ValueDescriptor left, right;
  const std::string_view left_text = text.substr(0, split.position);
  if (!left_text.empty()) {
    if (!EvaluateExpression(context, left_text, left) || !left.valid) return false;
  }
  if (!EvaluateExpression(context, text.substr(split.position + 1), right) || !right.valid)
    return false;
  if (!ApplyOperator(split.op, left, right)) return false;
  // ApplyOperator leaves its result in left.
  out = left;
  return true;
}

// The element `index` of an array or of what a pointer points at (in the space its tag or its
// kind names); an element of scalar type is fetched.
bool SelectElement(const ValueContext& context, ValueDescriptor base, int32_t index,
                   ValueDescriptor& out) {
  int64_t address = 0;
  if (base.isArray) {
    // The unsigned compare also rejects negative indices: -1 becomes 0xFFFFFFFF, which is never
    // below dims[0].
    if (base.dimCount == 0 || uint32_t(index) >= uint32_t(base.dims[0])) return false;
    int64_t stride = base.elementSize;
    // The stride is the element size times the inner dimensions, e.g. a 2-byte a[3][4] gives
    // stride 8, so a[2] lies 16 bytes on.
    for (int i = 1; i < base.dimCount; ++i) stride *= base.dims[i];
    address = base.address + stride * uint32_t(index);
    if (address > INT32_MAX) return false;
    base.address = int32_t(address);
    // With more dimensions left, the result is the sub-array: its first dimension is dropped and
    // nothing is fetched.
    if (base.dimCount > 1) {
      for (int i = 1; i < base.dimCount; ++i) base.dims[i - 1] = base.dims[i];
      --base.dimCount;
      out = base;
      return true;
    }
  } else if (base.isPointer) {
    const PointerPlace place = PointerDestination(context.machine, base);
    if (place.address < 0) return false;
    // A pointer index may be negative; only the int32 range of the sum is checked.
    address = place.address + int64_t(base.elementSize) * index;
    if (address < INT32_MIN || address > INT32_MAX) return false;
    base.address = int32_t(address);
    base.memoryClass = place.memoryClass;
  } else {
    return false;
  }
  // Only a one-dimensional array element or a pointer target gets here.
  if (IsScalarType(base.targetType)) {
    if (!TakeScalar(context.machine, base, base.targetType)) return false;
  } else {
    TakeComposite(context.debug, base, base.targetType);
  }
  out = base;
  return true;
}

bool EvaluateIndex(const ValueContext& context, std::string_view text, ValueDescriptor& out) {
  const size_t open = MatchBackward(text);
  if (open == std::string_view::npos) return false;
  ValueDescriptor index, base;
  // The index text runs from after "[" to before the final "]", which the caller has checked is
  // the last character; it must be a valid type below kFloat.
  if (!EvaluateExpression(context, text.substr(open + 1, text.size() - open - 2), index) ||
      !index.valid || index.type >= basictype::kFloat)
    return false;
  if (!EvaluateExpression(context, text.substr(0, open), base)) return false;
  return SelectElement(context, base, index.intValue, out);
}

// "*p": what a pointer points at, as p[0] (and the first element of an array).
bool EvaluateDereference(const ValueContext& context, std::string_view text,
                         ValueDescriptor& out) {
  ValueDescriptor base;
  if (!EvaluateExpression(context, text.substr(1), base)) return false;
  // Also gives the first element of an array.
  return SelectElement(context, base, 0, out);
}

// The last "." or "->" of the text; npos when none, or when there are more than 90.
bool FindLastSelection(std::string_view text, size_t& at, size_t& length) {
  // The last selection wins, so "a.b.c" evaluates "a.b" recursively, then takes member c.
  int count = 0;
  at = std::string_view::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.') {
      at = i;
      length = 1;
      ++count;
    } else if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '>') {
      at = i;
      length = 2;
      ++count;
    }
  }
  return count <= kMaxMemberSelections;
}

bool EvaluateMember(const ValueContext& context, std::string_view text, size_t at, size_t length,
                    ValueDescriptor& out) {
  ValueDescriptor q;
  if (!EvaluateExpression(context, text.substr(0, at), q)) return false;
  PointerPlace place;
  // For "->" the destination is taken while q is still the pointer; only then does its type switch
  // to the pointed-at structure for ReadMembers.
  if (length == 2) {
    if (!ClassifyPointer(context.debug, q) && !ClassifySpacedPointer(context.debug, q))
      return false;
    place = PointerDestination(context.machine, q);
    q.type = q.targetType;
  }
  MemberTable members;
  if (!ReadMembers(context.debug, q, members)) return false;
  const std::string_view name = text.substr(at + length);
  const StructureMember* member = nullptr;
  for (int i = 0; i < members.count; ++i) {
    if (members.members[i].name == name) {
      member = &members.members[i];
      break;
    }
  }
  if (!member) return false;
  // A "." on a pointer also reaches through it, as "->" does.
  if (length == 2 || q.isPointer) {
    if (length != 2) place = PointerDestination(context.machine, q);
    if (place.address < 0) return false;
    q.address = place.address;
    q.memoryClass = place.memoryClass;
    // The member lives in memory at the destination, not in registers.
    q.registerCount = 0;
  }
  const int64_t address = int64_t(q.address) + member->offset;
  // A base with a negative address, i.e. no memory place, fails.
  if (q.address < 0 || address > INT32_MAX) return false;
  q.address = int32_t(address);
  if (IsScalarType(member->type)) {
    if (!TakeScalar(context.machine, q, member->type)) return false;
  } else if (ValueDescriptor field = q; TakeBitField(context.debug, field, member->type)) {
    const uint8_t start = field.bitStart, width = field.bitWidth;
    if (!TakeScalar(context.machine, q, field.type)) return false;
    q.valid = 0;
    q.bitStart = start;
    q.bitWidth = width;
    if (!FetchValue(context.machine, q)) return false;
  } else {
    TakeComposite(context.debug, q, member->type);
  }
  out = q;
  return true;
}

bool EvaluateSymbol(const ValueContext& context, std::string_view text, ValueDescriptor& out) {
  // Starts from out, which EvaluateExpression has already reset.
  ValueDescriptor symbol = out;
  if (!FindSymbolValue(context, std::string(text), symbol, false)) return false;
  // Only the low four bits of memoryClass are compared; anything above memclass::kNumber fails.
  const int low = symbol.memoryClass & 0x0F;
  if (low > memclass::kNumber) return false;
  // In CODE only data: constant tables, strings and scalars, never a function or a label.
  if (low == memclass::kCode &&
      (symbol.type == basictype::kUntyped ||
       (!IsScalarType(symbol.type) && !symbol.isArray && !symbol.isPointer &&
        TypeSize(context.debug, symbol.type, symbol.scope, symbol.moduleIndex) <= 0)))
    return false;
  // Pointers, arrays and structures stay as places and are not fetched.
  if (IsScalarType(symbol.type) && !symbol.isPointer) {
    if (!FetchValue(context.machine, symbol)) return false;
  }
  out = symbol;
  return true;
}

}  // namespace

bool ScanOperators(std::string_view text, std::vector<OperatorMark>& marks) {
  marks.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A leading sign is not an operator, so "-5" yields no marks and reaches ParseLiteral.
    if (i == 0 && (c == '-' || c == '+')) continue;
    if (c == '[' || c == '(') {
      const size_t close = MatchForward(text, i);
      if (close == std::string_view::npos) return false;
      // Skips to the matching bracket, so operators inside are not top-level.
      i = close;
      continue;
    }
    if (!IsOperatorChar(c)) continue;
    // A "*" that starts the text or follows another operator dereferences.
    if (c == '*' && (i == 0 || IsOperatorChar(text[i - 1]))) continue;
    if (c == '-' && i + 1 < text.size() && text[i + 1] == '>') continue;
    // A sign right after "e" or "E" is taken as an exponent sign, as in "1e+5".
    if ((c == '+' || c == '-') && i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E')) continue;
    marks.push_back({c, i});
    // The check follows the push, so the 101st operator fails.
    if (int(marks.size()) > kMaxOperators) return false;
  }
  return true;
}

size_t SplitOperator(const std::vector<OperatorMark>& marks) {
  size_t chosen = 0;
  int level = 6;
  for (size_t i = 0; i < marks.size(); ++i) {
    const int l = Level(marks[i].op);
    // "<=" keeps the rightmost operator of the lowest level, e.g. "a*b+c*d" has levels 5, 4 and 5,
    // so it splits at "+".
    if (l <= level) {  // the rightmost of the lowest level present
      level = l;
      chosen = i;
    }
  }
  return chosen;
}

bool EvaluateExpression(const ValueContext& context, std::string_view text, ValueDescriptor& out) {
  // Reset first, so branches that fail before writing out leave a default descriptor.
  out = ValueDescriptor{};
  if (text.empty() || text.size() > kMaxValueText) return false;

  std::vector<OperatorMark> marks;
  if (!ScanOperators(text, marks)) return false;
  // Operators come first, so "*p+1" splits into "*p" and "1" before the dereference case sees it.
  if (!marks.empty()) return EvaluateOperator(context, text, marks, out);

  if (text.front() == '*') return EvaluateDereference(context, text, out);
  // A parenthesised whole; "(*p)[1]" and "(*pp)->m" go on to the index and the member.
  if (text.front() == '(' && MatchForward(text, 0) == text.size() - 1) {
    ValueDescriptor inner;
    if (!EvaluateExpression(context, text.substr(1, text.size() - 2), inner)) return false;
    // A value, or the place of an array, structure or pointer.
    if (!inner.valid && inner.address < 0 && inner.registerCount == 0) return false;
    out = inner;
    return true;
  }
  if (text.back() == ']') return EvaluateIndex(context, text, out);

  // Literals are tried before member selection, so "1.5" is a number, not member "5" of "1".
  ValueDescriptor literal = out;
  if (ParseLiteral(text, literal)) {
    out = literal;
    return true;
  }

  size_t at = 0, length = 0;
  // Fails for more than kMaxMemberSelections selections.
  if (!FindLastSelection(text, at, length)) return false;
  if (at != std::string_view::npos) return EvaluateMember(context, text, at, length, out);

  // Any remaining text is looked up as a symbol name.
  return EvaluateSymbol(context, text, out);
}

}  // namespace tarx
