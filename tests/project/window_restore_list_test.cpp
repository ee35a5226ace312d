/*
 * Checks how WindowRestoreList records the windows closed during a close-all and orders them for
 * reopening, and how the placement helpers write and read comma-separated placements. keys and
 * placements are parallel lists filled by AddWindow. kinds grows only while closing_all is set,
 * and ReopenOrder walks it backwards, pairing each kind zero with a key taken from the end. The
 * 10-field form is the window placement and the 15-field form adds five view numbers.
 */
#include "project/window_restore_list.h"

#include <gtest/gtest.h>

#include "project/placement_text.h"

namespace tarx {
namespace {

TEST(WindowRestoreList, AddWindowReplacesAKnownKeyAndAddsKindZeroOnlyWhileClosingAll) {
  WindowRestoreList list;
  list.AddWindow("/a.c", "p1");
  EXPECT_TRUE(list.kinds.empty()) << "an editor closed on its own records no kind";
  list.closing_all = true;
  list.AddWindow("/b.c", "p2");
  // Since "/a.c" is known, only its placement becomes p3, and kinds gains no second editor entry.
  list.AddWindow("/a.c", "p3");  // known key: placement replaced, nothing appended
  list.AddKind(kRegisterWindow);
  list.closing_all = false;
  list.AddKind(kStackWindow);  // not closing all: ignored
  EXPECT_EQ(list.keys, (std::vector<std::string>{"/a.c", "/b.c"}));
  EXPECT_EQ(list.placements, (std::vector<std::string>{"p3", "p2"}));
  EXPECT_EQ(list.kinds, (std::vector<uint8_t>{kSourceEditorWindow, kRegisterWindow}));
  EXPECT_EQ(list.FindPlacement("/b.c"), "p2");
  EXPECT_FALSE(list.FindPlacement("/B.c").has_value()) << "keys compare exactly";
}

TEST(WindowRestoreList, ReopensInReverseClosingOrderTakingKeysFromTheLast) {
  // Closing order: editor a (active, closed first), registers, editor b.
  WindowRestoreList list;
  list.closing_all = true;
  list.AddWindow("/a.c", "pa");
  list.AddKind(kRegisterWindow);
  list.AddWindow("/b.c", "pb");
  list.closing_all = false;
  const auto order = list.ReopenOrder();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].kind, kSourceEditorWindow);
  EXPECT_EQ(order[0].key, "/b.c");
  EXPECT_EQ(order[1].kind, kRegisterWindow);
  EXPECT_EQ(order[2].key, "/a.c") << "the window that was active opens last, on top";
}

TEST(WindowRestoreList, KindZeroWithoutAKeyLeftIsDropped) {
  WindowRestoreList list;
  // Walking kinds from the end, 6 gives the stack window, the middle 0 takes the last key
  // "/only.c", and the first 0 finds no key left and yields nothing.
  list.kinds = {0, 0, 6};
  list.keys = {"/only.c"};
  list.placements = {"p"};
  const auto order = list.ReopenOrder();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].kind, kStackWindow);
  EXPECT_EQ(order[1].key, "/only.c");
}

TEST(PlacementText, TenAndFifteenFieldFormsRoundTrip) {
  WindowPlacementFields w;
  w.flags = kPlacementRestoreToMaximized;
  w.showCommand = 1;
  w.minX = -1, w.minY = -1, w.maxX = -8, w.maxY = -31;
  w.left = 10, w.top = 20, w.right = 610, w.bottom = 420;
  // Fields print as flags, show command, min point, max point, then left, top, right and bottom,
  // with the restore-to-maximized flag printing as 2.
  EXPECT_EQ(FormatPlacement10(w), "2,1,-1,-1,-8,-31,10,20,610,420");
  const auto back = ParsePlacement10(FormatPlacement10(w));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->bottom, 420);
  EXPECT_EQ(back->maxY, -31);

  EditorPlacementFields e{w, {3, 0, 120, 7, 1}};
  EXPECT_EQ(FormatPlacement15(e), "2,1,-1,-1,-8,-31,10,20,610,420,3,0,120,7,1");
  const auto editor = ParsePlacement15(FormatPlacement15(e));
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->view[2], 120);
  EXPECT_EQ(editor->window.left, 10);
}

TEST(PlacementText, TextsMissingNumbersAreRefused) {
  EXPECT_FALSE(ParsePlacement10("0,1,2,3,4,5,6,7,8"));
  EXPECT_FALSE(ParsePlacement10("0,1,2,3,4,x,6,7,8,9"));
  EXPECT_FALSE(ParsePlacement10(""));
  EXPECT_FALSE(ParsePlacement15("0,1,2,3,4,5,6,7,8,9"));
  EXPECT_FALSE(ParsePlacement15("0,1,2,3,4,5,6,7,8,9,1,2,3,4"));
  // Parse10 takes a 15-field text, but Parse15 refuses a 14-field one.
  EXPECT_TRUE(ParsePlacement10("0,1,2,3,4,5,6,7,8,9,1,2,3,4,5")) << "a 15-field text has 10";
  EXPECT_TRUE(ParsePlacement15("0,1,2,3,4,5,6,7,8,9,0x10,2,3,4,5")) << "%i reads hex";
}

}  // namespace
}  // namespace tarx
