// A hand-built program for the value tests: one module with scalars, arrays of several
// dimensions, structures, pointers and spaced pointers, and one procedure with locals on the
// three reentrant stacks; plus the memory those variables occupy.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "image/debug_info.h"
#include "image/value_context.h"
#include "target/core/machine_state.h"
#include "target/core/run_variables.h"

namespace tarx::testing {

inline TypeComponent Component(uint8_t tag, std::initializer_list<uint8_t> payload) {
  TypeComponent c;
  c.tag = tag;
  c.payload = payload;
  return c;
}

inline DebugSymbol Symbol(std::string name, uint8_t memory_class, int32_t offset, int32_t type) {
  DebugSymbol s;
  s.name = std::move(name);
  s.memory_class = memory_class;
  s.offset = offset;
  s.type_index = type;
  return s;
}

// A member-list entry: offset, one-byte type index, name.
inline void AddMember(std::vector<uint8_t>& payload, uint16_t offset, uint8_t type,
                      const std::string& name) {
  payload.push_back(uint8_t(offset));
  payload.push_back(uint8_t(offset >> 8));
  payload.push_back(type);
  payload.push_back(uint8_t(name.size()));
  payload.insert(payload.end(), name.begin(), name.end());
}

struct ValueFixture {
  MachineState machine;
  DebugInfo debug;
  RunVariables run;
  ValueContext context{machine, debug, run};

  ValueFixture() {
    DebugModule module;
    module.name = "MAIN";
    TypeList& t = module.types;
    t.push_back(Component(0x22, {2, 2, 0, 5, 0, 4}));              // 32 int[2][5]
    t.push_back(Component(0x22, {3, 2, 0, 3, 0, 4, 0, 3}));        // 33 uchar[2][3][4]
    std::vector<uint8_t> list = {4, 0};                            // 34 members of point
    AddMember(list, 0, 4, "x");
    AddMember(list, 2, 3, "c");
    AddMember(list, 3, 38, "arr");
    AddMember(list, 6, 36, "next");
    TypeComponent members;
    members.tag = 0x20;
    members.payload = list;
    t.push_back(members);
    t.push_back(Component(0x25, {9, 0, 34, 37}));                 // 35 struct point, 9 bytes
    t.push_back(Component(0x21, {35}));                           // 36 struct point *
    t.push_back(Component(0x24, {0, 5, 'p', 'o', 'i', 'n', 't'}));  // 37 tag "point"
    t.push_back(Component(0x22, {1, 3, 0, 3}));                   // 38 uchar[3]
    t.push_back(Component(0x28, {1, 0, 0, 1, 0, 0, 0, 4}));      // 39 generic int *
    t.push_back(Component(0x28, {2, 0, 2, 1, 0, 0, 0, 3}));      // 40 uchar * in XDATA
    t.push_back(Component(0x25, {40, 0, 42, 0}));                 // 41 struct of 20 members
    std::vector<uint8_t> twenty = {20, 0};                        // 42
    for (int i = 0; i < 20; ++i) AddMember(twenty, uint16_t(2 * i), 4, "m" + std::to_string(i));
    TypeComponent big;
    big.tag = 0x20;
    big.payload = twenty;
    t.push_back(big);
    t.push_back(Component(0x25, {9, 0, 34, 44}));                 // 43 typedef'd point
    t.push_back(Component(0x24, {35, 5, 'P', 'O', 'I', 'N', 'T'}));  // 44 typedef POINT
    t.push_back(Component(0x22, {1, 4, 0, 31, 0, 35}));           // 45 point[4], escaped index
    t.push_back(Component(0x22, {2, 5}));                         // 46 damaged array
    t.push_back(Component(0x21, {200}));                          // 47 pointer outside table
    t.push_back(Component(0x21, {4}));                            // 48 int *
    t.push_back(Component(0x21, {36}));                           // 49 struct point **
    t.push_back(Component(0x22, {1, 2, 0, 36}));                  // 50 struct point *[2]

    module.symbols = {
        Symbol("word", 2, 0x30, 4),    Symbol("f", 2, 0x40, 8),      Symbol("uc", 2, 0x44, 3),
        Symbol("neg", 2, 0x46, 4),     Symbol("big_l", 2, 0x48, 7),  Symbol("a", 1, 0x100, 32),
        Symbol("b", 1, 0x300, 33),     Symbol("s", 1, 0x200, 35),    Symbol("ps", 1, 0x220, 36),
        Symbol("gp", 2, 0x50, 39),     Symbol("xp", 2, 0x54, 40),    Symbol("big", 1, 0x400, 41),
        Symbol("tp", 1, 0x500, 43),    Symbol("pts", 1, 0x600, 45),  Symbol("bad", 1, 0x700, 46),
        Symbol("wild", 2, 0x60, 47),   Symbol("outside", 1, 0x700, 200),
        Symbol("ip", 1, 0x240, 48),    Symbol("flag", 4, 0x05, 1),   Symbol("num", 5, 0x1234, 0),
        Symbol("main", 0, 0x0100, 0),  Symbol("up", 3, 0x90, 3),   Symbol("count", 2, 0x30, 4),
        Symbol("pps", 1, 0x260, 49),   Symbol("pa", 1, 0x280, 50),
    };
    DebugProcedure procedure;
    procedure.name = "WORK";
    procedure.symbols = {Symbol("rx", 9, 2, 4), Symbol("rp", 10, 3, 3), Symbol("ri", 11, 1, 3),
                         Symbol("count", 2, 0x32, 3)};
    module.procedures.push_back(procedure);
    debug.ModuleTable.push_back(module);
    debug.IbpLocation = 0x0B;  // XBP uses 0x09 and 0x0A here

    auto& m = machine.InternalMemory;
    m[0x30] = 0x12, m[0x31] = 0x34;                                  // word = 0x1234
    m[0x32] = 'c';                                                   // WORK's count
    m[0x40] = 0x3F, m[0x41] = 0x80, m[0x42] = 0x00, m[0x43] = 0x00;  // f = 1.0
    m[0x44] = 0x41;                                                  // uc = 'A'
    m[0x46] = 0xFF, m[0x47] = 0xFE;                                  // neg = -2
    m[0x48] = 0xFF, m[0x49] = 0xFF, m[0x4A] = 0xFF, m[0x4B] = 0xFE;  // big_l = 4294967294
    m[0x50] = 0x00, m[0x51] = 0x00, m[0x52] = 0x30;                  // gp -> IDATA 0x30
    m[0x60] = 0x00, m[0x61] = 0x00, m[0x62] = 0x30;
    m[0x20] = 0x20;                                                  // flag (bit 5) = 1
    m[0x110] = 0x99;                                                 // IDATA 0x90 (up)
    m[0x09] = 0x7F, m[0x0A] = 0xF0;                                  // ?C_XBP = 0x7FF0
    m[0x08] = 0x10;                                                  // ?C_PBP = 0x10
    m[0x0B] = 0x90;                                                  // ?C_IBP = 0x90
    m[0x111] = 0x5A;                                                 // ri at IDATA 0x91

    auto& x = machine.XdataMemory;
    for (int i = 0; i < 10; ++i) x[0x100 + 2 * i] = 0, x[0x101 + 2 * i] = uint8_t(i * 10);
    for (int i = 0; i < 24; ++i) x[0x300 + i] = uint8_t(i);         // b[i/12][i/4%3][i%4] = i
    x[0x200] = 0x01, x[0x201] = 0x02;                                // s.x = 0x0102
    x[0x202] = 'z';                                                  // s.c
    x[0x203] = 7, x[0x204] = 8, x[0x205] = 9;                        // s.arr
    x[0x206] = 0x01, x[0x207] = 0x02, x[0x208] = 0x00;               // s.next -> s
    x[0x220] = 0x01, x[0x221] = 0x02, x[0x222] = 0x00;               // ps -> s
    x[0x240] = 0x01, x[0x241] = 0x01, x[0x242] = 0x00;               // ip -> a
    x[0x260] = 0x01, x[0x261] = 0x02, x[0x262] = 0x20;               // pps -> ps
    x[0x283] = 0x01, x[0x284] = 0x02, x[0x285] = 0x00;               // pa[1] -> s
    m[0x54] = 0x01, m[0x55] = 0x00;                                  // xp -> XDATA 0x0100
    x[0x600 + 9 + 2] = 'q';                                          // pts[1].c
    x[0x7FF2] = 0x43, x[0x7FF3] = 0x21;                              // rx
    x[0xFF13] = 0x66;                                                // rp

    debug.CurrentModule = 0;
    debug.CurrentProcedure = 0;
    run.TargetStarted = 1;
  }
};

}  // namespace tarx::testing
