// What the user types as a variable: a symbol, a literal, an expression with brackets, members,
// indices and arithmetic, evaluated against the stopped program.
#pragma once

#include <string_view>
#include <vector>

#include "image/value_context.h"
#include "image/value_descriptor.h"

namespace tarx {

inline constexpr int kMaxOperators = 100;
inline constexpr int kMaxMemberSelections = 90;

// One operator of an expression's top level: its character and position.
struct OperatorMark {
  char op;
  size_t position;
};

// The top-level operators of a text, left to right: a sign at position 0, anything inside
// brackets or parentheses, "->", the sign of an exponent, and a "*" that starts the text or
// follows another operator (it dereferences) are not operators. False for an
// unmatched "[" or "(" and for more than 100 operators.
bool ScanOperators(std::string_view text, std::vector<OperatorMark>& marks);

// Where a text with operators splits: the lowest priority level present (| ^ & ~ then + and -
// together, then * / % together), at that level's rightmost operator, so that each level groups
// from the left as in C: 10-2+3 is (10-2)+3. Returns the index into `marks`.
size_t SplitOperator(const std::vector<OperatorMark>& marks);

// Evaluates `text`. On success `out` holds a valid value for scalars, or the place and shape of
// an array, structure or pointer (not valid; its address is its value). A "*" before an operand
// takes what a pointer points at (as [0]); parentheses may hold a place as well as a value, so
// "(*pp)->x" and "(*p)[1]" reach through it. Blanks are not skipped; texts longer than 950
// characters fail.
bool EvaluateExpression(const ValueContext& context, std::string_view text, ValueDescriptor& out);

}  // namespace tarx
