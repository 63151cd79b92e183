#include "tessary/name_buffer.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "tessary/name_script.h"

namespace tessary {

std::optional<int> SlotFromText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t");
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  if (*begin == '+') ++begin;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  const double slot = std::nearbyint(value) - 1;  // the default rounding mode rounds halves to even
  if (slot < 0 || slot >= kSlotCount) return std::nullopt;
  return static_cast<int>(slot);
}

void NameBuffer::Apply(const DrawGlyph& draw) {
  const auto slot = SlotFromText(currentText_);
  if (!slot) return;
  NameSlot& target = slots_[*slot];
  target.pictured = false;
  if (!picked_) return;
  if (!draw(*slot, *picked_)) return;
  target.code = *picked_;
  target.pictured = true;
  AutoAdvance();
}

void NameBuffer::Clear() {
  EmptySlot(currentSlot_);
  AutoAdvance();
}

void NameBuffer::ClickSlot(int slot) {
  if (slot < 0 || slot >= kSlotCount) throw std::out_of_range("no name slot " + std::to_string(slot));
  currentText_ = std::to_string(slot + 1);
  currentSlot_ = slot;
}

void NameBuffer::RightClickSlot(int slot) {
  if (rightClickDelete) EmptySlot(slot);
}

void NameBuffer::NewScript() {
  for (int i = 0; i < kSlotCount; ++i) EmptySlot(i);
  ClickSlot(0);
}

std::string NameBuffer::MarkEmptyAsBlank() {
  std::vector<int> codes;
  std::size_t filled = 0;
  for (NameSlot& slot : slots_) {
    if (slot.code == EmptySlotTag) {
      slot.code = 32;
    } else {
      filled = codes.size() + 1;
    }
    codes.push_back(slot.code);
  }
  codes.resize(filled);
  return NameScriptBytes(codes);
}

void NameBuffer::MarkBlanksEmpty() {
  for (NameSlot& slot : slots_) {
    if (slot.code == 32) slot.code = EmptySlotTag;
  }
}

void NameBuffer::EmptySlot(int slot) { slots_.at(slot) = NameSlot{}; }

void NameBuffer::AutoAdvance() {
  if (autoAdvance && currentSlot_ <= kSlotCount - 2) ClickSlot(currentSlot_ + 1);
}

}  // namespace tessary
