#include "tessary/name_buffer.h"

#include <gtest/gtest.h>

#include "tessary/layout.h"

namespace tessary {
namespace {

const NameBuffer::DrawGlyph kDraws = [](int, int) { return true; };

TEST(SlotFromText, ReadsRoundsAndRejects) {
  struct Case { const char* text; std::optional<int> slot; };
  for (const Case& c : {Case{"1", 0}, Case{" 15 ", 14}, Case{"3.4", 2}, Case{"2.5", 1}, Case{"3.5", 3},
                        Case{"+4", 3}, Case{"0", std::nullopt}, Case{"16", std::nullopt},
                        Case{"0.5", std::nullopt}, Case{"15.5", std::nullopt}, Case{"", std::nullopt},
                        Case{"abc", std::nullopt}, Case{"3x", std::nullopt}, Case{"-1", std::nullopt},
                        Case{"inf", std::nullopt}, Case{"nan", std::nullopt}}) {
    EXPECT_EQ(SlotFromText(c.text), c.slot) << '"' << c.text << '"';
  }
}

TEST(NameBuffer, ApplyWritesTypedSlotAndAdvancesFromCurrentSlot) {
  NameBuffer buffer;
  buffer.autoAdvance = true;
  buffer.Pick(65);
  buffer.SetCurrentText("3");
  buffer.Apply(kDraws);
  EXPECT_EQ(buffer.Slot(2).code, 65);
  EXPECT_TRUE(buffer.Slot(2).pictured);
  EXPECT_EQ(buffer.CurrentSlot(), 1);  // from slot 1, not from the typed 3
  EXPECT_EQ(buffer.CurrentText(), "2");
}

TEST(NameBuffer, AutoAdvanceStopsAtTheLastSlot) {
  NameBuffer buffer;
  buffer.autoAdvance = true;
  buffer.Pick(72);
  buffer.ClickSlot(13);
  buffer.Apply(kDraws);
  EXPECT_EQ(buffer.CurrentSlot(), 14);
  buffer.Apply(kDraws);
  EXPECT_EQ(buffer.CurrentSlot(), 14);
  buffer.Clear();
  EXPECT_EQ(buffer.CurrentSlot(), 14);
  EXPECT_EQ(buffer.Slot(14).code, EmptySlotTag);
  EXPECT_EQ(buffer.Slot(13).code, 72);

  buffer.autoAdvance = false;
  buffer.ClickSlot(3);
  buffer.Apply(kDraws);
  EXPECT_EQ(buffer.CurrentSlot(), 3);
}

TEST(NameBuffer, ApplyThatCannotGoOnLeavesTheCodeAndDoesNotAdvance) {
  NameBuffer buffer;
  buffer.autoAdvance = true;
  buffer.SetCurrentText("x");
  buffer.Pick(72);
  buffer.Apply(kDraws);  // no slot number
  for (int i = 0; i < kSlotCount; ++i) EXPECT_EQ(buffer.Slot(i).code, EmptySlotTag);
  EXPECT_EQ(buffer.CurrentSlot(), 0);

  buffer.SetCurrentText("1");
  buffer.Apply(kDraws);
  buffer.ClickSlot(0);
  buffer.Apply([](int, int) { return false; });  // the glyph cannot be drawn
  EXPECT_EQ(buffer.Slot(0).code, 72);
  EXPECT_FALSE(buffer.Slot(0).pictured);
  EXPECT_EQ(buffer.CurrentSlot(), 0);
}

TEST(NameBuffer, ApplyBeforeAnyPickClearsThePictureOnly) {
  NameBuffer buffer;
  buffer.autoAdvance = true;
  buffer.Apply(kDraws);
  EXPECT_FALSE(buffer.Slot(0).pictured);
  EXPECT_EQ(buffer.Slot(0).code, EmptySlotTag);
  EXPECT_EQ(buffer.CurrentSlot(), 0);
}

TEST(NameBuffer, RightClickDeletesOnlyWhenOn) {
  NameBuffer buffer;
  buffer.Pick(72);
  buffer.ClickSlot(4);
  buffer.Apply(kDraws);
  buffer.ClickSlot(1);
  buffer.rightClickDelete = false;
  buffer.RightClickSlot(4);
  EXPECT_EQ(buffer.Slot(4).code, 72);
  buffer.rightClickDelete = true;
  buffer.RightClickSlot(4);
  EXPECT_EQ(buffer.Slot(4).code, EmptySlotTag);
  EXPECT_FALSE(buffer.Slot(4).pictured);
  EXPECT_EQ(buffer.CurrentSlot(), 1);
}

TEST(NameBuffer, NewScriptEmptiesAllAndKeepsThePick) {
  NameBuffer buffer;
  buffer.Pick(72);
  buffer.ClickSlot(6);
  buffer.Apply(kDraws);
  buffer.NewScript();
  EXPECT_EQ(buffer.Slot(6).code, EmptySlotTag);
  EXPECT_EQ(buffer.CurrentSlot(), 0);
  EXPECT_EQ(buffer.CurrentText(), "1");
  EXPECT_EQ(buffer.Picked(), 72);
}

TEST(CenterForm, SitsALittleAboveTheMiddle) {
  const TwipsPoint p = CenterForm(19200, 14400, 7000, 5000);
  EXPECT_EQ(p.left, 6100);
  EXPECT_EQ(p.top, 6840 - 2500);
}

}  // namespace
}  // namespace tessary
