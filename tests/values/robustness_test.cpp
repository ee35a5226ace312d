// Random texts and damaged type components: every evaluation answers, none reads outside its
// data (the sanitizer builds run this too).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "image/expression_evaluator.h"
#include "image/structure_members.h"
#include "image/watch_values.h"
#include "tests/values/value_fixture.h"

namespace tarx {
namespace {

// Joins 1 to 14 pieces chosen uniformly from fixture names, brackets, operators, number fragments
// and an absolute address. The result is a mix of well-formed and broken expressions.
std::string RandomText(std::mt19937& random) {
  static const char* kPieces[] = {"a", "b", "s", "ps", "pts", "gp", "xp", "ip", "big", "tp",
                                  "bad", "wild", "word", "f", "[", "]", "(", ")", ".", "->",
                                  "+", "-", "*", "/", "%", "~", "&", "^", "|", "0", "1", "9",
                                  "0x", "e", "L", ".5", "x", "c", "arr", "next", "D:0030",
                                  "65535", "2147483647"};
  // The upper bound is size minus one because uniform_int_distribution includes both ends.
  std::uniform_int_distribution<int> length(1, 14), piece(0, std::size(kPieces) - 1);
  std::string text;
  for (int n = length(random); n > 0; --n) text += kPieces[piece(random)];
  return text;
}

TEST(Robustness, RandomTexts) {
  testing::ValueFixture f;
  // The fixed seed gives the same 20000 texts on every run, so a failure repeats.
  std::mt19937 random(6);
  int valid = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomText(random);
    ValueDescriptor v;
    if (EvaluateExpression(f.context, text, v)) {
      valid += v.valid;
      // i & 1 alternates decimal and hexadecimal display.
      WatchValueText(f.context, v, i & 1);
      UnfoldComposite(f.context, text, v);
    }
  }
  EXPECT_GT(valid, 100);  // the mix reaches real values, not only failures
}

TEST(Robustness, DamagedComponents) {
  std::mt19937 random(7);
  const char* kTexts[] = {"a[1][2]", "b[1][1][1]", "s.arr[1]", "ps->next->x", "pts[2].c",
                          "gp[3]", "xp[1]", "big.m3", "tp.c", "s.next->arr[0]"};
  for (int round = 0; round < 400; ++round) {
    // A fresh fixture each round keeps damage from building up across rounds.
    testing::ValueFixture f;
    TypeList& types = f.debug.ModuleTable[0].types;
    for (size_t i = 0; i < types.size(); ++i) {
      TypeComponent& c = types.Mutable(i);
      std::uniform_int_distribution<int> action(0, 3);
      switch (action(random)) {
        case 0:  // cut the payload short
          // The new size is drawn from 0 to the current size, so the payload may stay whole or
          // become empty.
          c.payload.resize(std::uniform_int_distribution<size_t>(0, c.payload.size())(random));
          break;
        case 1:  // change one byte
          // The guard matters because with an empty payload size() - 1 would wrap around.
          if (!c.payload.empty())
            c.payload[std::uniform_int_distribution<size_t>(0, c.payload.size() - 1)(random)] =
                uint8_t(random());
          break;
        case 2:  // another tag
          // Replaces the tag with one of the nine values from 0x20 to 0x28.
          c.tag = uint8_t(0x20 + random() % 9);
          break;
        // Action 3 leaves the component untouched, so undamaged and damaged types are mixed.
        default:
          break;
      }
    }
    for (const char* text : kTexts) {
      ValueDescriptor v;
      if (EvaluateExpression(f.context, text, v)) {
        UnfoldComposite(f.context, text, v);
        std::string name;
        // Type names are built from the damaged components too.
        CompositeTypeName(f.debug, v, name);
      }
    }
  }
}

}  // namespace
}  // namespace tarx
