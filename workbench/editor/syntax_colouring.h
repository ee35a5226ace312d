// Syntax colouring of the source editor: the per-line parsers for 8051 assembler, C (with the
// C51 extensions) and PL/M-51. Plain C++: the editor's lexer (syntax_lexer.h) turns the blocks
// into styles.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarx {

enum class ColourClass { kNormal, kKeyword, kComment, kNumber, kString, kPreprocessor };

// From byte column `start` of the line up to the next block's start (or the line's end) the
// text has colour `colour`.
struct ColourBlock {
  int start;
  ColourClass colour;
};

// The cookie carried from one line to the next.
inline constexpr uint32_t kCookieComment = 0x01;       // "//" comment to the end of the line
inline constexpr uint32_t kCookiePreprocessor = 0x02;  // "#" directive line
inline constexpr uint32_t kCookieExtComment = 0x04;    // inside "/*" ... "*/"
inline constexpr uint32_t kCookieString = 0x08;        // inside "..."
inline constexpr uint32_t kCookieChar = 0x10;          // inside '...'

// Parses one line (its bytes without the line end) of a document of DocumentType
// `document_type` (0, 1, 2 assembler; 3, 4 C; 5 PL/M-51; anything else is not coloured: no
// blocks, cookie 0) starting with the cookie `cookie` left by the line before, appends a block
// to `blocks` wherever the colour changes (none for an empty line) and returns the cookie for
// the next line. Bytes of 0x80 and above are ordinary characters.
uint32_t ParseLine(int document_type, std::string_view line, uint32_t cookie,
                   std::vector<ColourBlock>& blocks);

}  // namespace tarx
