/*
 * Checks the editing rules of the fifteen slots that hold a name, and the arithmetic that places
 * the window. There are two ways to edit: picking a glyph and applying it to the selected slot,
 * where moving on depends on autoAdvance, and typing at a cursor as in a text field. Both work on
 * the same slots and the same undo history. The user counts slots from 1, the buffer from 0, and
 * the cursor may also stand at 15, behind the last slot.
 */
#include "tessary/name_buffer.h"

#include <gtest/gtest.h>

#include "tessary/layout.h"

namespace tessary {
namespace {

// The slots as text: a glyph as its character, an empty slot as '.', up to the last slot
// that is not empty.
std::string Slots(const NameBuffer& buffer) {
  // A '.' glyph would look like an empty slot, so the tests use none. When all slots are empty,
  // find_last_not_of gives npos, and npos + 1 wraps to 0, which yields an empty text.
  std::string text;
  for (int i = 0; i < kSlotCount; ++i) text.push_back(buffer.IsEmpty(i) ? '.' : static_cast<char>(buffer.Code(i)));
  return text.substr(0, text.find_last_not_of('.') + 1);
}

// Drops the result of Type, so a glyph that finds no slot goes unnoticed here.
void TypeText(NameBuffer& buffer, const std::string& text) {
  for (char c : text) buffer.Type(c);
}

TEST(NumberField, TakesWholeSlotNumbersOnly) {
  struct Case {
    const char* text;
    SlotText state;
    std::optional<int> slot;
  };
  // The field counts from 1, so "15" becomes slot 14. Empty text is Intermediate rather than
  // Invalid, as a number may still follow; signs, blanks and leading zeros are refused even where
  // the number itself would fit.
  for (const Case& c : {Case{"1", SlotText::Acceptable, 0}, Case{"5", SlotText::Acceptable, 4},
                        Case{"15", SlotText::Acceptable, 14}, Case{"", SlotText::Intermediate, std::nullopt},
                        Case{"0", SlotText::Invalid, std::nullopt}, Case{"16", SlotText::Invalid, std::nullopt},
                        Case{"999", SlotText::Invalid, std::nullopt}, Case{"05", SlotText::Invalid, std::nullopt},
                        Case{"a", SlotText::Invalid, std::nullopt}, Case{"3x", SlotText::Invalid, std::nullopt},
                        Case{"3.5", SlotText::Invalid, std::nullopt}, Case{"-1", SlotText::Invalid, std::nullopt},
                        Case{" 5", SlotText::Invalid, std::nullopt}, Case{"+4", SlotText::Invalid, std::nullopt}}) {
    EXPECT_EQ(CheckSlotText(c.text), c.state) << '"' << c.text << '"';
    EXPECT_EQ(SlotFromText(c.text), c.slot) << '"' << c.text << '"';
  }
}

TEST(NameBuffer, TheTypedNumberDrivesClearApplyAndAdvance) {
  NameBuffer buffer;
  buffer.autoAdvance = true;
  buffer.Load({'a', 'b', 'c', 'd', 'e', 'f'});
  buffer.SelectSlot(2);
  // "5" means index 4, replacing the selection of slot 2. Clear then empties 'e' without closing
  // the gap, and autoAdvance moves on to 5.
  buffer.SelectSlot(*SlotFromText("5"));
  buffer.Clear();
  EXPECT_EQ(Slots(buffer), "abcd.f");
  EXPECT_EQ(buffer.CurrentSlot(), 5);
  buffer.Pick('x');
  buffer.SelectSlot(*SlotFromText("5"));
  buffer.Apply();
  EXPECT_EQ(Slots(buffer), "abcdxf");
  EXPECT_EQ(buffer.CurrentSlot(), 5);
}

TEST(NameBuffer, AutoAdvanceStopsAtTheLastSlot) {
  NameBuffer buffer;
  buffer.autoAdvance = true;
  buffer.Pick(72);
  buffer.SelectSlot(13);
  buffer.Apply();
  EXPECT_EQ(buffer.CurrentSlot(), 14);
  // Slot 14 is the last, so Apply writes there and stays. The Clear that follows removes this
  // glyph and stays too, instead of wrapping round to slot 0.
  buffer.Apply();
  EXPECT_EQ(buffer.CurrentSlot(), 14);
  buffer.Clear();
  EXPECT_EQ(buffer.CurrentSlot(), 14);
  EXPECT_TRUE(buffer.IsEmpty(14));
  EXPECT_EQ(buffer.Code(13), 72);

  buffer.autoAdvance = false;
  buffer.SelectSlot(3);
  buffer.Apply();
  EXPECT_EQ(buffer.CurrentSlot(), 3);
}

TEST(NameBuffer, ApplyBeforeAnyPickChangesNothing) {
  NameBuffer buffer;
  buffer.autoAdvance = true;
  // With nothing picked, Apply neither moves on, though autoAdvance is set, nor leaves a step to
  // undo.
  buffer.Apply();
  EXPECT_EQ(Slots(buffer), "");
  EXPECT_EQ(buffer.CurrentSlot(), 0);
  EXPECT_FALSE(buffer.CanUndo());
}

TEST(NameBuffer, RightClickDeletesOnlyWhenOn) {
  NameBuffer buffer;
  buffer.Load({'a', 'b', 'c'});
  buffer.SelectSlot(0);
  buffer.rightClickDelete = false;
  buffer.RightClickSlot(1);
  EXPECT_EQ(Slots(buffer), "abc");
  buffer.rightClickDelete = true;
  // The clicked slot is emptied in place: 'c' does not move up, and the selection stays at slot 0.
  buffer.RightClickSlot(1);
  EXPECT_EQ(Slots(buffer), "a.c");
  EXPECT_EQ(buffer.CurrentSlot(), 0);
}

TEST(NameBuffer, NewScriptEmptiesEverySlotAndForgetsThePick) {
  NameBuffer buffer;
  buffer.Pick(72);
  buffer.SelectSlot(6);
  buffer.Apply();
  buffer.NewScript();
  EXPECT_EQ(Slots(buffer), "");
  EXPECT_EQ(buffer.CurrentSlot(), 0);
  EXPECT_EQ(buffer.Picked(), std::nullopt);
  // Would write 72 into slot 0 if the pick had survived NewScript.
  buffer.Apply();
  EXPECT_EQ(Slots(buffer), "");
}

// Keys as a text field takes them: letters, '<' Backspace, '>' Delete, 'L' 'R' 'H' 'E' the
// cursor keys.
TEST(NameBuffer, TypingAsInATextField) {
  struct Case {
    bool autoAdvance;
    std::string keys;
    std::string slots;
    // Runs from 0 to 15, where 15 means that the last slot has been filled and the next glyph has
    // nowhere to go.
    int cursor;
    int refused = 0;  // typed glyphs that found no slot
  };
  // In "abcdeLL<" the cursor goes from 5 to 3 and Backspace takes out 'c' before it, leaving
  // "abde"; Delete at the same place takes out 'd'. In "abLLLRRRRx" Left stops at 0, then Right
  // passes the last glyph to 4, so slots 2 and 3 stay empty. Typing overwrites and does not push
  // glyphs along: "abcHx" gives "xbc".
  for (const Case& c : {
           Case{false, "Zen", "Zen", 3},                               // typing moves on whatever AutoAdvance says
           Case{true, "Zen", "Zen", 3}, Case{false, "Zen<", "Ze", 2},  // Backspace erases the glyph just typed
           Case{false, "<", "", 0}, Case{false, "abcdefghijklmno", "abcdefghijklmno", 15},
           Case{false, "abcdefghijklmno<", "abcdefghijklmn", 14},  // the 15th, no blank in the middle
           Case{false, "abcdefghijklmno<p", "abcdefghijklmnp", 15},
           Case{false, "abcdefghijklmnopq", "abcdefghijklmno", 15, 2},  // slot 15 is not overwritten
           Case{false, "abcdeLL<", "abde", 2},                          // the rest closes up
           Case{false, "abcdeLL>", "abce", 3}, Case{false, "abcHx", "xbc", 1}, Case{false, "abcHEd", "abcd", 4},
           Case{false, "abLLLRRRRx", "ab..x", 5}, Case{false, "abcdefghijklmnoHRx", "axcdefghijklmno", 2},
           Case{false, "abcdefghijklmnoE>", "abcdefghijklmn", 14},  // Delete after the end: slot 15
       }) {
    NameBuffer buffer;
    buffer.autoAdvance = c.autoAdvance;
    int refused = 0;
    for (const char key : c.keys) {
      switch (key) {
        case '<': buffer.Backspace(); break;
        case '>': buffer.DeleteSlot(); break;
        case 'L': buffer.MoveCursor(NameBuffer::Move::Left); break;
        case 'R': buffer.MoveCursor(NameBuffer::Move::Right); break;
        case 'H': buffer.MoveCursor(NameBuffer::Move::Home); break;
        case 'E': buffer.MoveCursor(NameBuffer::Move::End); break;
        default: refused += !buffer.Type(key);
      }
    }
    EXPECT_EQ(Slots(buffer), c.slots) << c.keys;
    EXPECT_EQ(buffer.Cursor(), c.cursor) << c.keys;
    EXPECT_EQ(refused, c.refused) << c.keys;
    // The cursor may stand at 15, but the current slot has to be a real one, so it stays at 14
    // there.
    EXPECT_EQ(buffer.CurrentSlot(), std::min(c.cursor, kSlotCount - 1)) << c.keys;
  }
}

TEST(NameBuffer, PasteFillsFromTheCursorInOneStep) {
  NameBuffer buffer;
  TypeText(buffer, "[42]");
  buffer.SelectSlot(1);
  // Pasting overwrites from slot 1 on: Z, e, n replace 4, 2 and ], and the cursor lands behind
  // them at 4.
  EXPECT_TRUE(buffer.Paste({'Z', 'e', 'n'}));
  EXPECT_EQ(Slots(buffer), "[Zen");
  EXPECT_EQ(buffer.Cursor(), 4);
  EXPECT_FALSE(buffer.Paste(std::vector<int>(12, 'x')));  // 4 + 12 > 15: nothing pasted
  EXPECT_EQ(Slots(buffer), "[Zen");
  // 4 + 11 = 15 just fits.
  EXPECT_TRUE(buffer.Paste(std::vector<int>(11, 'x')));
  EXPECT_EQ(buffer.Cursor(), 15);
  // One Undo takes back a whole paste. The refused paste left no step, so the second Undo reaches
  // the first paste and restores the cursor from before it.
  buffer.Undo();
  EXPECT_EQ(Slots(buffer), "[Zen");
  buffer.Undo();
  EXPECT_EQ(Slots(buffer), "[42]");
  EXPECT_EQ(buffer.Cursor(), 1);
}

TEST(NameBuffer, InsertAndDeleteShiftTheRest) {
  NameBuffer buffer;
  buffer.Load({'a', 'b', 'c'});
  buffer.SelectSlot(1);
  EXPECT_TRUE(buffer.InsertSlot());
  EXPECT_EQ(Slots(buffer), "a.bc");
  // The first delete takes out the empty slot just inserted, the second takes out 'b'.
  buffer.DeleteSlot();
  buffer.DeleteSlot();
  EXPECT_EQ(Slots(buffer), "ac");
  EXPECT_EQ(buffer.CurrentSlot(), 1);

  buffer.Load({'1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'});
  buffer.SelectSlot(3);
  EXPECT_FALSE(buffer.InsertSlot());  // slot 15 would be pushed out
  EXPECT_EQ(Slots(buffer), "123456789abcdef");
  buffer.SelectSlot(14);
  buffer.DeleteSlot();
  EXPECT_EQ(Slots(buffer), "123456789abcde");
}

TEST(NameBuffer, DroppedGlyphsAndDraggedSlots) {
  NameBuffer buffer;
  buffer.Load({'a', 'b', 'c', 'd'});
  // Drop needs no pick: it writes the given code and selects its slot. Slots 4 and 5 stay empty
  // between.
  buffer.Drop(6, 'x');
  EXPECT_EQ(Slots(buffer), "abcd..x");
  EXPECT_EQ(buffer.CurrentSlot(), 6);
  struct Case {
    int from, to;
    std::string slots;
  };
  // The slot is taken out and put back at its new place, and those between close up: 0 to 2 turns
  // "abcd" into "bcad". An empty slot moves like a filled one, as 5 to 0 shows.
  for (const Case& c : {Case{0, 2, "bcad..x"}, Case{3, 1, "adbc..x"}, Case{6, 0, "xabcd"},
                        Case{1, 14, "acd..x........b"}, Case{5, 0, ".abcd.x"}}) {
    // The copy brings its own undo history, so moving and undoing in it leaves the original as it
    // was.
    NameBuffer moved = buffer;
    moved.MoveSlot(c.from, c.to);
    EXPECT_EQ(Slots(moved), c.slots) << c.from << " to " << c.to;
    EXPECT_EQ(moved.CurrentSlot(), c.to);
    moved.Undo();
    EXPECT_EQ(Slots(moved), "abcd..x");
  }
  buffer.Undo();
  EXPECT_EQ(Slots(buffer), "abcd");
  EXPECT_THROW(buffer.MoveSlot(0, 15), std::out_of_range);
  EXPECT_THROW(buffer.Drop(-1, 'x'), std::out_of_range);
}

TEST(NameBuffer, UndoAndRedoEveryChangeOfTheSlots) {
  NameBuffer buffer;
  buffer.autoAdvance = true;
  // Each typed glyph is an undo step of its own, unlike a paste; selecting a slot adds none.
  TypeText(buffer, "abc");
  buffer.SelectSlot(1);
  buffer.DeleteSlot();
  buffer.NewScript();
  EXPECT_EQ(Slots(buffer), "");

  buffer.Undo();
  EXPECT_EQ(Slots(buffer), "ac");
  buffer.Undo();
  EXPECT_EQ(Slots(buffer), "abc");
  EXPECT_EQ(buffer.CurrentSlot(), 1);  // where the delete happened
  buffer.Undo();
  buffer.Undo();
  EXPECT_EQ(Slots(buffer), "a");
  EXPECT_EQ(buffer.CurrentSlot(), 1);
  buffer.Redo();
  EXPECT_EQ(Slots(buffer), "ab");
  EXPECT_EQ(buffer.CurrentSlot(), 2);

  buffer.Clear();    // the slot is empty already: it only advances, nothing to undo
  buffer.Type('x');  // a new change drops what could be redone
  EXPECT_FALSE(buffer.CanRedo());
  EXPECT_EQ(Slots(buffer), "ab.x");
  // Three steps remain, for 'x', 'b' and 'a'. A step for the Clear above would leave 'a' in place
  // here.
  buffer.Undo();
  buffer.Undo();
  buffer.Undo();
  EXPECT_EQ(Slots(buffer), "");
  EXPECT_FALSE(buffer.CanUndo());
  buffer.Undo();
  EXPECT_EQ(Slots(buffer), "");
}

TEST(NameBuffer, ScriptCodesWriteEmptySlotsAsBlanksOnlyBeforeTheLastGlyph) {
  NameBuffer buffer;
  // Slot 1 is empty but has a glyph after it, so it is written as a blank. The blank in slot 4 is
  // a glyph and is kept, while the empty slot 5 is dropped.
  buffer.Load({'a', EmptySlotTag, ' ', 'b', ' ', EmptySlotTag});
  const std::vector<int> expected{'a', ' ', ' ', 'b', ' '};
  EXPECT_EQ(buffer.ScriptCodes(), expected);
  // A second call gives the same codes, so writing blanks for empty slots does not fill the slots
  // themselves.
  EXPECT_EQ(buffer.ScriptCodes(), expected);
  EXPECT_TRUE(buffer.IsEmpty(1));
  EXPECT_FALSE(buffer.IsEmpty(2));
  EXPECT_TRUE(NameBuffer().ScriptCodes().empty());
}

TEST(CenterForm, SitsALittleAboveTheMiddle) {
  // Left is plain centring, (19200 - 7000) / 2. Top puts the middle of the form at 47.5 % of the
  // height, 6840 instead of 7200.
  const TwipsPoint p = CenterForm(19200, 14400, 7000, 5000);
  EXPECT_EQ(p.left, 6100);
  EXPECT_EQ(p.top, 6840 - 2500);
}

TEST(PlaceOnScreen, KeepsTheWindowInsideTheFreeArea) {
  struct Case {
    ScreenArea area;
    long width, height, left, top;
    double scale;
  };
  // The first case gives (1280 - 520) / 2 = 380 and 900 * 0.475 - 200 = 227 after rounding down;
  // the second adds the area's own corner. A window larger than the area starts at its corner, and
  // the scale is the smaller of 426 / 520 and 300 / 400. The scale stays at 1 when there is room
  // to spare.
  for (const Case& c :
       {Case{{0, 0, 1280, 900}, 520, 400, 380, 227, 1.0}, Case{{100, 30, 1280, 900}, 520, 400, 480, 257, 1.0},
        // larger than the screen (a scale factor of 3 on 1280 x 900)
        Case{{0, 0, 426, 300}, 520, 400, 0, 0, 0.75}, Case{{0, 24, 426, 276}, 400, 200, 13, 55, 1.0}}) {
    const TwipsPoint p = PlaceOnScreen(c.area, c.width, c.height);
    EXPECT_EQ(p.left, c.left) << c.width << "x" << c.height;
    EXPECT_EQ(p.top, c.top) << c.width << "x" << c.height;
    EXPECT_DOUBLE_EQ(FitScale(c.area, c.width, c.height), c.scale);
  }
}

}  // namespace
}  // namespace tessary
