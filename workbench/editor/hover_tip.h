// What the source editor's hover tip shows: the word under the mouse (or
// the selected text), its value as a register, a program variable or a CODE symbol, and where the
// tip window goes on the screen. Free of widgets; the editor view calls these.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

#include "image/debug_info.h"
#include "target/core/machine_state.h"
#include "target/core/run_variables.h"

namespace tarx {

// The word at `character` of `line`. `selection_start`/`selection_end` are the caret selection's
// character range on this line, or -1/-1 when the selection is empty or not on exactly this one
// line: a selection of at most 99 characters that contains the character is the word. Otherwise
// the word is the run of letters, digits and "_" that contains the character or ends just before
// it, when shorter than 50 characters. Empty when there is no word.
QString TipWordAt(const QString& line, int character, int selection_start, int selection_end);

// What a tip's value is read from: the target, the debug tables with the stopped program's scope,
// the run variables (symbols are looked up once debugging has started) and the workbench-wide
// "Hexadecimal Display" setting.
struct TipContext {
  MachineState& machine;
  const DebugInfo& debug;
  const RunVariables& run;
  bool hex;
};

// The value text for `word`, or empty when there is none (no tip). `document_type`: 0 assembler
// source, 1 disassembly listing, 2 mixed listing, 3 C source, 4 C header, 5 PL/M-51, -1 other.
// Assembler sources first try the register names (PC, DPTR, PSW, ACC, A, B, SP, R0-R7, DPL, DPH
// and the timer, port and serial SFRs of the register window), then every type tries the word as
// a variable expression, then as a CODE symbol.
QString TipValue(const TipContext& context, const QString& word, int document_type);

// The text the tip shows: the word, " = " and the value.
QString TipText(const QString& word, const QString& value);

// The tip's top-left in global coordinates, or nullopt when no position fits `screen` (the
// available geometry of the mouse's screen). Tried in order: right-below, left-below, left-above,
// right-above of the mouse, with the near corner 10 pixels from the mouse in each direction.
std::optional<QPoint> TipPosition(QPoint mouse, QSize tip, QRect screen);

}  // namespace tarx
