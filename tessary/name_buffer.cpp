/*
 * Holds a row of 15 glyph codes with a cursor and changes the codes through Edit, which copies
 * both first and keeps the copy for Undo if the codes really changed. The cursor runs from 0 to
 * kSlotCount, one past the last slot, so Apply, Clear, InsertSlot and DeleteSlot use CurrentSlot,
 * which stops at index 14. Plain cursor moves bypass Edit and leave no undo step. ScriptCodes
 * derives the codes to save without touching the slots.
 */
#include "tessary/name_buffer.h"

#include <algorithm>
#include <stdexcept>

namespace tessary {

namespace {
// Far more than anyone undoes; keeps a long session's memory bounded.
constexpr std::size_t kUndoLimit = 1000;
}  // namespace

const char* const kSlotNumberMessage = "The number of the character to modify is a whole number from 1 to 15.";

SlotText CheckSlotText(const std::string& text) {
  if (text.empty()) return SlotText::Intermediate;
  // Length and digits are tested before stoi, so it cannot throw or overflow. "07" is refused for
  // its leading zero, "16" by the range test below.
  if (text.size() > 2 || text[0] == '0' ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return SlotText::Invalid;
  return std::stoi(text) <= kSlotCount ? SlotText::Acceptable : SlotText::Invalid;
}

std::optional<int> SlotFromText(const std::string& text) {
  if (CheckSlotText(text) != SlotText::Acceptable) return std::nullopt;
  return std::stoi(text) - 1;
}

std::array<int, kSlotCount> NameBuffer::EmptyCodes() {
  std::array<int, kSlotCount> codes;
  codes.fill(EmptySlotTag);
  return codes;
}

template <typename Change>
void NameBuffer::Edit(Change change) {
  const State before = state_;
  change();
  // Only the codes are compared, so an edit that leaves them equal adds no undo step and keeps the
  // redo list.
  if (state_.codes == before.codes) return;
  undo_.push_back(before);
  if (undo_.size() > kUndoLimit) undo_.erase(undo_.begin());
  redo_.clear();
}

void NameBuffer::SelectSlot(int slot) {
  if (slot < 0 || slot >= kSlotCount) throw std::out_of_range("no name slot " + std::to_string(slot));
  state_.cursor = slot;
}

void NameBuffer::MoveCursor(Move move) {
  int& cursor = state_.cursor;
  switch (move) {
    case Move::Left: cursor = std::max(0, cursor - 1); break;
    case Move::Right: cursor = std::min(kSlotCount, cursor + 1); break;
    case Move::Home: cursor = 0; break;
    // The script's length is the index after the last filled slot: with only slots 1 and 3 filled,
    // the cursor goes to 3.
    case Move::End: cursor = static_cast<int>(ScriptCodes().size()); break;
  }
}

void NameBuffer::Apply() {
  if (!picked_) return;
  Edit([&] { state_.codes[CurrentSlot()] = *picked_; });
  // Runs outside Edit, so the cursor advances even when the slot already held the picked glyph.
  AutoAdvance();
}

bool NameBuffer::Type(int code) { return Paste({code}); }

bool NameBuffer::Paste(const std::vector<int>& codes) {
  // Tested before Edit so the copy stays inside the array: at cursor 13 two codes fit and three
  // are refused.
  if (codes.size() > static_cast<std::size_t>(kSlotCount - state_.cursor)) return false;
  Edit([&] {
    std::copy(codes.begin(), codes.end(), state_.codes.begin() + state_.cursor);
    state_.cursor += static_cast<int>(codes.size());
  });
  return true;
}

void NameBuffer::Clear() {
  Edit([&] { state_.codes[CurrentSlot()] = EmptySlotTag; });
  AutoAdvance();
}

void NameBuffer::Backspace() {
  if (state_.cursor == 0) return;
  Edit([&] { RemoveSlot(state_.cursor - 1); });
}

void NameBuffer::RightClickSlot(int slot) {
  if (rightClickDelete) Edit([&] { state_.codes.at(slot) = EmptySlotTag; });
}

bool NameBuffer::InsertSlot() {
  if (state_.codes.back() != EmptySlotTag) return false;
  Edit([&] {
    auto& codes = state_.codes;
    const int current = CurrentSlot();
    // The ranges overlap, so copying starts at the end. With current 3, indexes 3 to 13 go to 4 to
    // 14; the last slot was found empty above.
    std::move_backward(codes.begin() + current, codes.end() - 1, codes.end());
    codes[current] = EmptySlotTag;
  });
  return true;
}

void NameBuffer::DeleteSlot() {
  Edit([&] { RemoveSlot(CurrentSlot()); });
}

void NameBuffer::Drop(int slot, int code) {
  SelectSlot(slot);
  Edit([&] { state_.codes[slot] = code; });
}

void NameBuffer::MoveSlot(int from, int to) {
  if (from < 0 || from >= kSlotCount) throw std::out_of_range("no name slot " + std::to_string(from));
  SelectSlot(to);
  auto& codes = state_.codes;
  Edit([&] {
    // Moving index 1 to 3 turns a b c d into a c d b; moving 3 to 1 gives a d b c. Equal indexes
    // rotate nothing.
    if (from < to) {
      std::rotate(codes.begin() + from, codes.begin() + from + 1, codes.begin() + to + 1);
    } else {
      std::rotate(codes.begin() + to, codes.begin() + from, codes.begin() + from + 1);
    }
  });
}

void NameBuffer::RemoveSlot(int slot) {
  auto& codes = state_.codes;
  std::move(codes.begin() + slot + 1, codes.end(), codes.begin() + slot);
  codes.back() = EmptySlotTag;
  state_.cursor = slot;
}

void NameBuffer::NewScript() {
  Edit([&] { state_.codes = EmptyCodes(); });
  picked_.reset();
  state_.cursor = 0;
}

void NameBuffer::Load(const std::vector<int>& codes) {
  if (codes.size() > kSlotCount) throw std::length_error("a name has at most 15 glyphs");
  Edit([&] {
    state_.codes = EmptyCodes();
    std::copy(codes.begin(), codes.end(), state_.codes.begin());
  });
  state_.cursor = 0;
}

std::vector<int> NameBuffer::ScriptCodes() const {
  const auto& codes = state_.codes;
  // With no filled slot this is rend(), whose base() is begin(), so the script comes out empty.
  const auto last = std::find_if(codes.rbegin(), codes.rend(), [](int code) { return code != EmptySlotTag; });
  std::vector<int> script(codes.begin(), last.base());
  std::replace(script.begin(), script.end(), EmptySlotTag, 32);
  return script;
}

void NameBuffer::Undo() {
  if (undo_.empty()) return;
  // Bypasses Edit, which would clear the redo list. A state only changes lists here and in Redo,
  // so neither needs the limit check.
  redo_.push_back(state_);
  state_ = undo_.back();
  undo_.pop_back();
}

void NameBuffer::Redo() {
  if (redo_.empty()) return;
  undo_.push_back(state_);
  state_ = redo_.back();
  redo_.pop_back();
}

void NameBuffer::AutoAdvance() {
  // Brings a cursor after slot 15 back to index 14 even with autoAdvance off. Unlike typing,
  // advancing stops at 14.
  state_.cursor = CurrentSlot();
  if (autoAdvance && state_.cursor <= kSlotCount - 2) ++state_.cursor;
}

}  // namespace tessary
