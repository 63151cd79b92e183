#pragma once
// The 15 name slots and every action that changes them.

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace tessary {

constexpr int kSlotCount = 15;
constexpr int EmptySlotTag = 666;

struct NameSlot {
  int code = EmptySlotTag;
  // Whether the slot shows the glyph of `code`. Apply without a picked glyph clears the
  // picture but keeps the code, so the two can differ.
  bool pictured = false;
};

class NameBuffer {
 public:
  // Draws `code` into slot `slot`; false when drawing failed.
  using DrawGlyph = std::function<bool(int slot, int code)>;

  const NameSlot& Slot(int slot) const { return slots_.at(slot); }
  int CurrentSlot() const { return currentSlot_; }

  // The text of `txtCurrent`: the 1-based number of the slot that Apply writes to.
  const std::string& CurrentText() const { return currentText_; }
  void SetCurrentText(std::string text) { currentText_ = std::move(text); }

  std::optional<int> Picked() const { return picked_; }
  void Pick(int code) { picked_ = code; }

  bool autoAdvance = false;
  bool rightClickDelete = true;

  // Writes the picked glyph into the slot named by CurrentText(), then auto-advances.
  // Does nothing for a text that is no slot number 1 to 15.
  void Apply(const DrawGlyph& draw);
  // Empties the current slot, then auto-advances.
  void Clear();
  void ClickSlot(int slot);
  // Empties the slot when Right Click Delete is on; the current slot stays.
  void RightClickSlot(int slot);
  void EmptySlot(int slot);
  // Empties every slot and selects slot 1; the picked glyph stays.
  void NewScript();

  // The name script line of the slots. Empty slots before the last filled one become
  // blanks (code 32) and stay so until MarkBlanksEmpty().
  std::string MarkEmptyAsBlank();
  // Every slot holding code 32 counts as empty again.
  void MarkBlanksEmpty();

 private:
  void AutoAdvance();

  std::array<NameSlot, kSlotCount> slots_{};
  int currentSlot_ = 0;
  std::string currentText_ = "1";
  std::optional<int> picked_;
};

// The slot index (0-based) that a `txtCurrent` text names: the text read as a number,
// rounded half to even, minus one; nothing when it is no number or outside 0 to 14.
std::optional<int> SlotFromText(const std::string& text);

}  // namespace tessary
