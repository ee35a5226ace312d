// The three line parsers of the source editor's syntax colouring.
#include "workbench/editor/syntax_colouring.h"

#include <array>
#include <cstddef>

namespace tarx {
namespace {

// 8051 assembler: mnemonics and assembler directives, matched without regard to case.
// clang-format off
constexpr std::array<std::string_view, 72> kAssemblerKeywords = {
    "MOV", "MOVC", "MOVX", "PUSH", "POP", "XCH", "XCHD", "SWAP", "ADD",
    "ADDC", "SUBB", "INC", "DEC", "MUL", "DIV", "DA", "CPL", "RL",
    "RLC", "RR", "RRC", "ACALL", "LCALL", "RET", "RETI", "AJMP", "LJMP",
    "SJMP", "JMP", "JZ", "JNZ", "CJNE", "DJNZ", "NOP", "ANL", "ORL",
    "XRL", "CLR", "SETB", "JB", "JNB", "JC", "JNC", "JBC", "ORG",
    "EQU", "CALL", "DS", "DB", "DW", "MACRO", "END", "ENDM", "LOCAL",
    "SET", "BIT", "SEGMENT", "DATA", "XDATA", "IDATA", "CODE", "DBIT", "PUBLIC",
    "EXTRN", "NAME", "USING", "RSEG", "AT", "REPT", "IRP", "IRPC", "EXITM"};

// C with the C51 extensions and the preprocessor directives, matched with regard to case.
constexpr std::array<std::string_view, 53> kCKeywords = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double",
    "else", "enum", "extern", "float", "for", "goto", "if", "int", "long",
    "register", "return", "short", "signed", "sizeof", "static", "struct", "switch", "typedef",
    "union", "unsigned", "void", "volatile", "while", "bit", "sbit", "sfr", "sfr16",
    "data", "bdata", "idata", "pdata", "xdata", "code", "interrupt", "reentrant", "using",
    "#include", "#define", "#ifdef", "#elif", "#endif", "#error", "#pragma", "#line"};

// PL/M-51, matched without regard to case.
constexpr std::array<std::string_view, 64> kPlmKeywords = {
    "address", "and", "at", "auxiliary", "based", "bit", "by", "byte",
    "call", "case", "constant", "declare", "disable", "do", "else", "enable",
    "end", "external", "go", "goto", "idata", "if", "indirectly_callable", "interrupt",
    "label", "literally", "main", "minus", "mod", "not", "or", "plus",
    "procedure", "public", "register", "return", "structure", "then", "to", "using",
    "while", "word", "xor", "boolean", "dec", "double", "expand", "high",
    "input", "last", "length", "low", "output", "propagate", "rol", "ror",
    "scl", "scr", "shl", "shr", "size", "testclear", "time", "include"};
// clang-format on

// Character tests on plain ASCII: bytes of 0x80 and above (UTF-8 or GBK text) are neither
// letters nor digits, whatever the locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsIdentifierChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '.'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

template <size_t N>
bool InTable(const std::array<std::string_view, N>& table, std::string_view word,
             bool ignore_case) {
  for (std::string_view entry : table) {
    if (ignore_case ? EqualNoCase(entry, word) : entry == word) return true;
  }
  return false;
}

// A C number: "0x" followed by hexadecimal digits only, or a digit followed by digits, "+",
// "-", ".", "e" or "E" only.
bool IsCNumber(std::string_view word) {
  if (word.size() > 2 && word[0] == '0' && word[1] == 'x') {
    for (size_t i = 2; i < word.size(); ++i) {
      if (!IsHexDigit(word[i])) return false;
    }
    return true;
  }
  if (word.empty() || !IsDigit(word[0])) return false;
  for (size_t i = 1; i < word.size(); ++i) {
    char c = word[i];
    if (!IsDigit(c) && c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') return false;
  }
  return true;
}

// The colour of plain text under a cookie.
ColourClass ClassOf(uint32_t cookie) {
  if (cookie & (kCookieComment | kCookieExtComment)) return ColourClass::kComment;
  if (cookie & (kCookieString | kCookieChar)) return ColourClass::kString;
  if (cookie & kCookiePreprocessor) return ColourClass::kPreprocessor;
  return ColourClass::kNormal;
}

// Appends the blocks of one line, leaving out blocks that would not change the colour and
// blocks of no length.
class BlockWriter {
 public:
  BlockWriter(std::vector<ColourBlock>& blocks, size_t length)
      : blocks_(blocks), first_(blocks.size()), length_(static_cast<int>(length)) {}

  void Set(size_t position, ColourClass colour) {
    int start = static_cast<int>(position);
    if (start >= length_) return;
    if (blocks_.size() > first_) {
      ColourBlock& last = blocks_.back();
      if (last.start == start) {  // the previous block would be empty: recolour it instead
        last.colour = colour;
        if (blocks_.size() - first_ >= 2 && blocks_[blocks_.size() - 2].colour == colour) {
          blocks_.pop_back();
        }
        return;
      }
      if (last.colour == colour) return;
    }
    blocks_.push_back({start, colour});
  }

 private:
  std::vector<ColourBlock>& blocks_;
  size_t first_;
  int length_;
};

// Index one past the identifier that starts at `begin` (which the caller has checked).
size_t IdentifierEnd(std::string_view line, size_t begin) {
  size_t end = begin + 1;
  while (end < line.size() && IsIdentifierChar(line[end])) ++end;
  return end;
}

uint32_t ParseAssembler(std::string_view line, std::vector<ColourBlock>& blocks) {
  BlockWriter out(blocks, line.size());
  out.Set(0, ColourClass::kNormal);
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ';') {
      out.Set(i, ColourClass::kComment);
      break;
    }
    if (IsIdentifierChar(c)) {
      size_t end = IdentifierEnd(line, i);
      if (InTable(kAssemblerKeywords, line.substr(i, end - i), true)) {
        out.Set(i, ColourClass::kKeyword);
        out.Set(end, ColourClass::kNormal);
      }
      i = end;
      continue;
    }
    ++i;
  }
  return 0;
}

// Inside a "/*" comment from `i`: returns the index past its "*/" (clearing the bit) or the
// line's length.
size_t SkipExtComment(std::string_view line, size_t i, uint32_t& cookie) {
  for (; i + 1 < line.size(); ++i) {
    if (line[i] == '*' && line[i + 1] == '/') {
      cookie &= ~kCookieExtComment;
      return i + 2;
    }
  }
  return line.size();
}

// Inside a string from `i`: returns the index past its unescaped closing quote (clearing the
// bit) or the line's length. A backslash escapes the character after it.
size_t SkipString(std::string_view line, size_t i, uint32_t& cookie) {
  char quote = (cookie & kCookieString) ? '"' : '\'';
  while (i < line.size()) {
    if (line[i] == '\\') {
      i += 2;
    } else if (line[i] == quote) {
      cookie &= ~(kCookieString | kCookieChar);
      return i + 1;
    } else {
      ++i;
    }
  }
  return line.size();
}

enum class Language { kC, kPlm };

// The C and PL/M-51 parsers share their scanning of comments, strings and identifiers.
uint32_t ParseCLike(Language language, std::string_view line, uint32_t cookie,
                    std::vector<ColourBlock>& blocks) {
  const bool is_c = language == Language::kC;
  if (line.empty()) return cookie & kCookieExtComment;
  BlockWriter out(blocks, line.size());
  out.Set(0, ClassOf(cookie));
  // Only blanks so far on a line that does not continue a string or directive: a "#" here
  // begins a directive.
  bool at_line_start = (cookie & ~kCookieExtComment) == 0;
  size_t i = 0;
  while (i < line.size()) {
    if (cookie & kCookieComment) break;
    if (cookie & kCookieExtComment) {
      i = SkipExtComment(line, i, cookie);
      out.Set(i, ClassOf(cookie));
      at_line_start = false;
      continue;
    }
    if (cookie & (kCookieString | kCookieChar)) {
      i = SkipString(line, i, cookie);
      out.Set(i, ClassOf(cookie));
      at_line_start = false;
      continue;
    }
    char c = line[i];
    char next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (is_c && c == '/' && next == '/') {
      cookie |= kCookieComment;
      out.Set(i, ClassOf(cookie));
      break;
    }
    if (c == '/' && next == '*') {
      cookie |= kCookieExtComment;
      out.Set(i, ClassOf(cookie));
      i += 2;
      continue;
    }
    if ((is_c && c == '"') || c == '\'') {
      cookie |= c == '"' ? kCookieString : kCookieChar;
      out.Set(i, ClassOf(cookie));
      ++i;
      continue;
    }
    if (IsIdentifierChar(c) || (c == '#' && at_line_start)) {
      size_t end = IdentifierEnd(line, i);
      std::string_view word = line.substr(i, end - i);
      if (is_c && c == '#') cookie |= kCookiePreprocessor;  // the rest of the line
      bool keyword = is_c ? InTable(kCKeywords, word, false) : InTable(kPlmKeywords, word, true);
      if (keyword) {
        out.Set(i, ColourClass::kKeyword);
      } else if (is_c && IsCNumber(word)) {
        out.Set(i, ColourClass::kNumber);
      } else {
        out.Set(i, ClassOf(cookie));
      }
      out.Set(end, ClassOf(cookie));
      i = end;
      at_line_start = false;
      continue;
    }
    if (!IsBlank(c)) at_line_start = false;
    ++i;
  }
  // A C line ending in a backslash continues on the next line with all of its state.
  if (is_c && line.back() == '\\') return cookie;
  return cookie & kCookieExtComment;
}

}  // namespace

uint32_t ParseLine(int document_type, std::string_view line, uint32_t cookie,
                   std::vector<ColourBlock>& blocks) {
  switch (document_type) {
    case 0:
    case 1:
    case 2:
      if (line.empty()) return 0;
      return ParseAssembler(line, blocks);
    case 3:
    case 4:
      return ParseCLike(Language::kC, line, cookie, blocks);
    case 5:
      return ParseCLike(Language::kPlm, line, cookie, blocks);
    default:
      return 0;
  }
}

}  // namespace tarx
