// The editor kit's lexer for the source editor: colours each line with the parsers of
// syntax_colouring.h, keeping each line's outgoing cookie as the line's state.
#pragma once

#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QFont>
#include <QString>

namespace tarx {

// Style numbers are the ColourClass values (0 normal .. 5 preprocessor).
class SyntaxLexer : public QsciLexerCustom {
  Q_OBJECT

 public:
  SyntaxLexer(int document_type, const QFont& font, QObject* parent = nullptr);

  // Chooses the parser by DocumentType (-1: no colouring) and restyles the whole text.
  void setDocumentType(int document_type);
  int documentType() const;

  const char* language() const override;
  QString description(int style) const override;
  void styleText(int start, int end) override;

  using QsciLexerCustom::defaultColor;
  using QsciLexerCustom::defaultFont;
  using QsciLexerCustom::defaultPaper;
  QColor defaultColor(int style) const override;
  QColor defaultPaper(int style) const override;
  QFont defaultFont(int style) const override;

 private:
  int document_type_;
  QFont font_;
};

}  // namespace tarx
