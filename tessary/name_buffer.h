#pragma once
// The 15 name slots, the current slot and every action that changes them, with undo and redo.

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

constexpr int kSlotCount = 15;
constexpr int EmptySlotTag = 666;

// What the number field ("Number of Character to Modify") makes of a text: a slot number 1 to
// 15, a text on the way to one (nothing typed yet), or a text that is refused.
enum class SlotText { Acceptable, Intermediate, Invalid };
SlotText CheckSlotText(const std::string& text);

// The slot index (0-based) that the number field names: a whole number 1 to 15 only.
std::optional<int> SlotFromText(const std::string& text);

// Shown when the number field refuses a text.
extern const char* const kSlotNumberMessage;

class NameBuffer {
 public:
  // The glyph code of a slot, EmptySlotTag when it is empty. A slot holding code 32 shows
  // the blank glyph: it is filled, and unlike an empty slot it is written even at the end.
  int Code(int slot) const { return state_.codes.at(slot); }
  bool IsEmpty(int slot) const { return Code(slot) == EmptySlotTag; }
  // The slot that Apply, Clear and typing write: the one the cursor stands before. After a
  // full name the cursor stands after slot 15, which stays the current slot.
  int CurrentSlot() const { return std::min(state_.cursor, kSlotCount - 1); }
  // Where typing goes on, 0 to kSlotCount; kSlotCount is after the last slot.
  int Cursor() const { return state_.cursor; }

  // A click on a slot, or its number typed into the number field.
  void SelectSlot(int slot);

  // The cursor keys: Left and Right one glyph, Home to slot 1, End after the last glyph.
  enum class Move { Left, Right, Home, End };
  void MoveCursor(Move move);

  std::optional<int> Picked() const { return picked_; }
  void Pick(int code) { picked_ = code; }

  bool autoAdvance = false;
  bool rightClickDelete = true;

  // Writes the picked glyph into the current slot, then auto-advances. Nothing happens
  // before a glyph is picked.
  void Apply();
  // Typing as in a text field: the glyph fills the slot at the cursor, which moves on
  // whatever AutoAdvance says. Refused (false) with the cursor after slot 15.
  bool Type(int code);
  // Fills the slots from the cursor on, as typing them would, in one undoable step. Refused
  // (false, nothing changed) when they do not fit before the end of the name.
  bool Paste(const std::vector<int>& codes);
  // Empties the current slot, then auto-advances.
  void Clear();
  // Removes the glyph before the cursor and moves back; the glyphs after it close up, as in
  // a text field, so no blank is left in the middle.
  void Backspace();
  // Empties the slot when Right Click Delete is on; the current slot stays.
  void RightClickSlot(int slot);
  // Moves the current slot and those after it one slot on; the current slot becomes empty.
  // Refused (false) when the last slot holds a glyph, which would be lost.
  bool InsertSlot();
  // Removes the current slot (Delete): those after it move one slot back, the last becomes
  // empty.
  void DeleteSlot();
  // A glyph dropped on a slot: the slot holds it and becomes the current slot.
  void Drop(int slot, int code);
  // A slot dragged onto another: its glyph moves there, those between close up towards the
  // slot it left, and the slot it went to becomes the current slot.
  void MoveSlot(int from, int to);
  // Empties every slot, forgets the picked glyph and selects slot 1.
  void NewScript();
  // Fills the slots with the glyphs of an opened script and selects slot 1.
  // REQUIRES: codes.size() <= kSlotCount.
  void Load(const std::vector<int>& codes);

  // A message of the status line: typing or pasting beyond slot 15.
  static constexpr const char* kFullMessage = "A name holds at most 15 glyphs.";

  // The codes the name script holds: slot 1 up to the last filled slot, empty slots before
  // it as blanks (32). The slots themselves do not change, so every save writes the same.
  std::vector<int> ScriptCodes() const;

  // Undo and redo of every change of the slots; each restores the current slot as well.
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void Undo();
  void Redo();

 private:
  struct State {
    std::array<int, kSlotCount> codes;
    int cursor = 0;
    bool operator==(const State&) const = default;
  };

  // Keeps the state before a change for Undo, if the change altered the slots.
  template <typename Change>
  void Edit(Change change);
  void AutoAdvance();
  // Closes up the slots after `slot` and puts the cursor before it.
  void RemoveSlot(int slot);

  State state_{EmptyCodes(), 0};
  std::optional<int> picked_;
  std::vector<State> undo_;
  std::vector<State> redo_;

  static std::array<int, kSlotCount> EmptyCodes();
};

}  // namespace tessary
