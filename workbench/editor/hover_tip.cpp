#include "workbench/editor/hover_tip.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "image/expression_evaluator.h"
#include "image/value_descriptor.h"
#include "image/value_fetch.h"
#include "image/value_format.h"
#include "target/core/register_list.h"

namespace tarx {

namespace {

constexpr int kMaxSelectionWord = 99;  // characters of a selection used as the word
constexpr int kMaxWord = 49;           // characters of a word found around the mouse
constexpr int kTipDistance = 10;       // pixels between the mouse and the tip's near corner

bool IsWordCharacter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

QString Formatted(const char* format, int value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, format, value);
  return QString::fromLatin1(buffer);
}

// Step 3: the word as a register name of an assembler source (the register window's list, R0-R7
// in the bank PSW selects now).
std::optional<QString> RegisterValue(const TipContext& context, const QString& word) {
  const int source = RegisterSourceOfName(context.machine, word.toStdString());
  if (source < 0) return std::nullopt;
  const int value = ReadRegisterSource(context.machine, source);
  const bool wide = source == kRegisterSourcePc || source == kRegisterSourceDptr;
  return Formatted(context.hex ? (wide ? "%04XH" : "%02XH") : "%i", value);
}

// Step 4: the word as a variable expression. nullopt when it does not evaluate; an empty text
// when it does but shows no tip (a literal or computed value, a pointer whose bytes cannot be
// read).
std::optional<QString> ExpressionValue(const TipContext& context, const std::string& text) {
  const ValueContext value_context{context.machine, context.debug, context.run};
  ValueDescriptor value;
  if (!EvaluateExpression(value_context, text, value)) return std::nullopt;
  if (value.valid) {
    if (value.address == -1) return QString();
    return QString::fromLatin1(FormatValue(value, context.hex ? 1 : 0));
  }
  if (value.isPointer) {
    const int32_t target = PointerTarget(context.machine, value);
    if (target < 0) return QString();
    return Formatted(context.hex ? "0x%04X" : "%i", target) + QStringLiteral("{pointer}");
  }
  return QStringLiteral("{......}");
}

// Step 5: the word as a CODE symbol.
QString CodeSymbolValue(const TipContext& context, const std::string& name) {
  SymbolLookup symbol;
  if (!FindSymbol(context.debug, context.machine.InternalMemory.data(),
                  context.run.TargetStarted.load() != 0, name, false, symbol))
    return QString();
  if (symbol.memory_class != memclass::kCode) return QString();
  return Formatted("%04XH", symbol.address & 0xFFFF) + QStringLiteral("(CODE)");
}

}  // namespace

QString TipWordAt(const QString& line, int character, int selection_start, int selection_end) {
  const int size = int(line.size());
  if (character < 0 || character > size) return QString();
  const int low = std::max(std::min(selection_start, selection_end), 0);
  const int high = std::min(std::max(selection_start, selection_end), size);
  if (selection_start >= 0 && selection_end >= 0 && low < high &&
      high - low <= kMaxSelectionWord && character >= low && character < high)
    return line.mid(low, high - low);

  int begin = character;
  while (begin > 0 && IsWordCharacter(line[begin - 1])) --begin;
  int end = character;
  while (end < size && IsWordCharacter(line[end])) ++end;
  if (begin == end || end - begin > kMaxWord) return QString();
  return line.mid(begin, end - begin);
}

QString TipValue(const TipContext& context, const QString& word, int document_type) {
  if (word.isEmpty()) return QString();
  if (document_type == 0) {
    if (std::optional<QString> value = RegisterValue(context, word)) return *value;
  }
  if (std::optional<QString> value = ExpressionValue(context, word.toStdString())) return *value;
  const QString name = document_type == 0 ? word.toUpper() : word;
  return CodeSymbolValue(context, name.toStdString());
}

QString TipText(const QString& word, const QString& value) {
  return word + QStringLiteral(" = ") + value;
}

std::optional<QPoint> TipPosition(QPoint mouse, QSize tip, QRect screen) {
  const int right = mouse.x() + kTipDistance;
  const int left = mouse.x() - kTipDistance - tip.width();
  const int below = mouse.y() + kTipDistance;
  const int above = mouse.y() - kTipDistance - tip.height();
  for (const QPoint corner : {QPoint(right, below), QPoint(left, below), QPoint(left, above),
                              QPoint(right, above)}) {
    if (screen.contains(QRect(corner, tip))) return corner;
  }
  return std::nullopt;
}

}  // namespace tarx
