// The source editor's lexer: runs the line parsers over the document's bytes.
#include "workbench/editor/syntax_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <string>
#include <string_view>
#include <vector>

#include "workbench/editor/syntax_colouring.h"

namespace tarx {

// Every style shares one font: font_ is kept here and defaultFont returns it for any style number.
SyntaxLexer::SyntaxLexer(int document_type, const QFont& font, QObject* parent)
    : QsciLexerCustom(parent), document_type_(document_type), font_(font) {
  setDefaultColor(Qt::black);
  setDefaultPaper(Qt::white);
  setDefaultFont(font_);
}

void SyntaxLexer::setDocumentType(int document_type) {
  // recolor makes the attached editor restyle its whole text, so styleText runs again with the new
  // parser. Without an editor, only the number changes, and it takes effect at the next styling.
  document_type_ = document_type;
  if (editor()) editor()->recolor();
}

int SyntaxLexer::documentType() const { return document_type_; }

const char* SyntaxLexer::language() const { return "tarx"; }

QString SyntaxLexer::description(int style) const {
  // Style numbers are cast straight to ColourClass, so the six names follow the enum order 0..5.
  // Any other number reaches the empty string below.
  switch (static_cast<ColourClass>(style)) {
    case ColourClass::kNormal:
      return QStringLiteral("Normal text");
    case ColourClass::kKeyword:
      return QStringLiteral("Keyword");
    case ColourClass::kComment:
      return QStringLiteral("Comment");
    case ColourClass::kNumber:
      return QStringLiteral("Number");
    case ColourClass::kString:
      return QStringLiteral("String");
    case ColourClass::kPreprocessor:
      return QStringLiteral("Preprocessor");
  }
  return QString();  // no style of that number
}

QColor SyntaxLexer::defaultColor(int style) const {
  // Colours are plain RGB triples; kNormal and any number outside the enum fall through to black.
  switch (static_cast<ColourClass>(style)) {
    case ColourClass::kKeyword:
      return QColor(0, 0, 255);
    case ColourClass::kComment:
      return QColor(0, 128, 0);
    case ColourClass::kNumber:
      return QColor(0, 128, 128);
    case ColourClass::kString:
      return QColor(128, 0, 0);
    case ColourClass::kPreprocessor:
      return QColor(128, 0, 128);
    case ColourClass::kNormal:
      break;
  }
  return QColor(0, 0, 0);
}

// White paper for every style, the same as the default set in the constructor.
QColor SyntaxLexer::defaultPaper(int) const { return QColor(255, 255, 255); }

QFont SyntaxLexer::defaultFont(int) const { return font_; }

// Styles from the start of the line holding `start` through the line holding `end`, and on
// past it while a line's outgoing cookie differs from the one it had before (a "/*" opened or
// closed changes the lines below).
void SyntaxLexer::styleText(int start, int end) {
  QsciScintilla* text = editor();
  // With no editor attached there is no text to read or style.
  if (!text) return;
  const long length = text->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const long line_count = text->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  // Styling always begins at the start of the line holding `start`, because a line's parse depends
  // only on its incoming cookie, not on where the edit was.
  long line = text->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                  static_cast<unsigned long>(start));
  std::string bytes;
  std::vector<ColourBlock> blocks;
  bool cookie_changed = false;
  for (; line < line_count; ++line) {
    const long line_start = text->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                static_cast<unsigned long>(line));
    if (line_start >= end && line_start > start && !cookie_changed) break;
    const long line_end = text->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                              static_cast<unsigned long>(line));
    // next_start includes the line-end bytes; the last line has none after it, so the document
    // length is used.
    const long next_start = line + 1 < line_count
                                ? text->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                      static_cast<unsigned long>(line + 1))
                                : length;
    const long line_length = line_end - line_start;
    // One extra zero byte, because SCI_GETTEXTRANGE writes a terminating NUL after the range it
    // copies.
    bytes.assign(static_cast<size_t>(line_length) + 1, '\0');
    if (line_length > 0) {
      text->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, line_start, line_end, bytes.data());
    }
    // The incoming cookie is the state stored on the line above by an earlier pass; the first line
    // starts from 0.
    const uint32_t incoming =
        line > 0 ? static_cast<uint32_t>(text->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE,
                                                             static_cast<unsigned long>(line - 1)))
                 : 0;
    blocks.clear();
    const uint32_t outgoing =
        ParseLine(document_type_, std::string_view(bytes.data(), static_cast<size_t>(line_length)),
                  incoming, blocks);

    // After startStyling, each setStyling continues where the last stopped, so the lengths below
    // must add up exactly to the line plus its line end.
    startStyling(static_cast<int>(line_start));
    int style = 0;
    long position = 0;  // column styled so far
    // A gap before the first block is styled normal (style 0), and each block runs to the next
    // block's start or the line end. Example: a line of length 8 with blocks {2, kComment} gives
    // setStyling(2, 0), then setStyling(6, 2).
    for (size_t k = 0; k < blocks.size(); ++k) {
      long block_start = blocks[k].start;
      long block_end = k + 1 < blocks.size() ? blocks[k + 1].start : line_length;
      if (block_start > position) setStyling(static_cast<int>(block_start - position), style);
      style = static_cast<int>(blocks[k].colour);
      setStyling(static_cast<int>(block_end - block_start), style);
      position = block_end;
    }
    // Reached only with no blocks (an empty line or an uncoloured type), since a last block always
    // extends to line_length; the whole line is then normal.
    if (line_length > position) setStyling(static_cast<int>(line_length - position), style);
    // The line-end bytes take the last style, so a comment still open at the end keeps its colour
    // through the line break.
    if (next_start > line_end) setStyling(static_cast<int>(next_start - line_end), style);

    // The old state must be read before it is overwritten: a difference means the line below
    // parses differently and must be restyled even past `end`.
    const uint32_t stored = static_cast<uint32_t>(
        text->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, static_cast<unsigned long>(line)));
    text->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                        static_cast<long>(outgoing));
    cookie_changed = stored != outgoing;
  }
}

}  // namespace tarx
