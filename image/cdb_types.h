// SDCC's type chains ("({12}DA2d,DA3d,SI:S)": size, then array, pointer and function
// declarators from the outside in, then the base type and its sign) turned into the type
// components the value code reads: arrays (0x22), generic pointers (0x21), memory-specific
// pointers (0x28), structures (0x25 with their member list 0x20 and tag name 0x24), and
// bit-field members (0x26: the integer type they lie in, first bit, width).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "image/debug_info.h"

namespace tarx {

struct CdbMember {
  int offset = 0;
  std::string name;
  std::string type;  // its chain, "({2}SI:S)"
};

// A structure or union of a "T:" record.
struct CdbStructure {
  std::string name;
  std::vector<CdbMember> members;
};

// The size in bytes a chain gives in braces; 0 when it gives none.
int CdbChainSize(std::string_view chain);

// Builds components into one table (a module's or a procedure's); equal chains share them.
class CdbTypeBuilder {
 public:
  CdbTypeBuilder(std::vector<TypeComponent>& table,
                 const std::map<std::string, CdbStructure>& structures)
      : table_(table), structures_(structures) {}

  // The basic type code or absolute component index of a chain; 0 (untyped) for a function and
  // for anything the chain does not describe. `bit_space`: the variable lives in bit memory.
  int32_t TypeOf(std::string_view chain, bool bit_space = false);

 private:
  int32_t Build(const std::vector<std::string_view>& items, size_t k, bool is_signed,
                bool bit_space);
  int32_t Structure(const std::string& name);
  int32_t Add(uint8_t tag, std::vector<uint8_t> payload);

  std::vector<TypeComponent>& table_;
  const std::map<std::string, CdbStructure>& structures_;
  std::map<std::string, int32_t, std::less<>> chains_;
  std::map<std::string, int32_t> built_structures_;
};

}  // namespace tarx
