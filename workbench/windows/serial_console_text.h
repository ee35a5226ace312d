// How the serial console writes the bytes a program transmits: printable ASCII as it is, a line
// ending (CR, LF or CR LF) as one new line, a tab as a tab, any other byte as a hex escape "\xNN"
// so that nothing the program sends is lost from view.
#pragma once

#include <string>
#include <vector>

namespace tarx {

struct SerialTextRun {
  std::string text;
  bool escape = false;  // a "\xNN" of a byte that has no character of its own
};

class SerialTextDecoder {
 public:
  // The runs for a batch of bytes; a line ending split between batches stays one line.
  // Lines longer than `line_limit` characters are broken so that the console's cap on lines
  // holds for a program that never ends one.
  std::vector<SerialTextRun> Decode(const std::string& bytes, int line_limit);
  // Starts afresh (the console was cleared).
  void Reset();

 private:
  bool after_cr_ = false;
  int column_ = 0;
};

}  // namespace tarx
