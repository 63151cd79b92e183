/*
 * Compares two slots of the selection's current record in one grid. Open sets the labels and calls
 * Refill, which copies the slot names and resets both sides; Select then changes the sides, and
 * both end in ShowPlayer, which rebuilds the whole grid. Each side is kept twice: as a list
 * position from 0, used for the heading, and as a slot number from 1, used for the figures. The
 * names are a copy while the figures are read from the current record, so a change of record needs
 * a Refill before the next Select.
 */
#include "kordex/views/pvp_view.h"

#include "kordex/store/kordex_error.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

constexpr int kPvpColWidth = 1000;

}  // namespace

void PvpView::Open() {
  gameText_ = model_.GameName(selection_.CurrentGame());
  mapText_ = model_.MapName(selection_.CurrentMap());
  Refill();
}

void PvpView::Refill() {
  const int m = selection_.CurrentMap();
  names_.clear();
  for (int s = 1; s <= model_.MapPlayerCount(m); ++s) names_.push_back(model_.SlotName(m, s));
  // With no list entry selected but both slots at 1, the headings stay blank while slot 1 is
  // compared with itself, so the differences come out as 0.
  leftIndex_ = rightIndex_ = -1;
  left_ = right_ = 1;
  ShowPlayer();
}

void PvpView::Select(int left, int right) {
  const int n = static_cast<int>(names_.size());
  // Both positions are checked before either is stored, so a throw leaves the old pair and its
  // grid in place. A position of -1 passes and becomes slot 0, which ShowPlayer treats as an empty
  // side.
  if (left < -1 || left >= n || right < -1 || right >= n) throw KordexError(ErrorCode::SubscriptOutOfRange);
  leftIndex_ = left;
  rightIndex_ = right;
  left_ = left + 1;
  right_ = right + 1;
  ShowPlayer();
}

int PvpView::MapsPlayed(const std::string& name) const {
  // An empty side arrives here as an empty name and must count 0 without being compared with the
  // slots.
  if (name.empty()) return 0;
  int count = 0;
  for (int m = 1; m <= model_.MapRecordCount(); ++m)
    for (int s = 1; s <= model_.MapPlayerCount(m); ++s) count += SameName(model_.SlotName(m, s), name);
  return count;
}

void PvpView::ShowPlayer() {
  const int m = selection_.CurrentMap();
  const int l = left_, r = right_;
  // Slot 0, and a slot past the count of a record without players, read as empty.
  const auto isSlot = [&](int s) { return s >= 1 && s <= model_.MapPlayerCount(m); };
  const auto stat = [&](int s, int c) { return isSlot(s) ? model_.Stat(m, s, c) : 0.0f; };
  const auto frags = [&](int victim, int killer) {
    return isSlot(victim) && isSlot(killer) ? model_.FragMatrix(m, victim, killer) : 0;
  };
  grid_.Clear();
  // A header row, one row for each column and the two closing rows; the first column holds the row
  // titles.
  grid_.Resize(ColumnCount + 3, 4);
  grid_.SetFixed(1, 1);
  for (int c = 0; c < 4; ++c) grid_.SetColWidth(c, kPvpColWidth);
  for (int c = 1; c < 4; ++c) grid_.SetColAlignment(c, Alignment::Right);
  grid_.SetText(0, 1, leftIndex_ >= 0 ? names_[static_cast<size_t>(leftIndex_)] : "");
  grid_.SetText(0, 2, "Difference");
  grid_.SetText(0, 3, rightIndex_ >= 0 ? names_[static_cast<size_t>(rightIndex_)] : "");
  for (int i = 1; i <= ColumnCount; ++i) {
    const float lv = stat(l, i), rv = stat(r, i);
    grid_.SetText(i, 0, ColumnName()[static_cast<size_t>(i)]);
    grid_.SetText(i, 1, SingleText(lv));
    // Efficiencies carry three decimals; their difference in single precision would not.
    grid_.SetText(i, 2, i == ColEfficiency ? Fixed3Text(static_cast<double>(lv) - rv) : SingleText(lv - rv));
    grid_.SetText(i, 3, SingleText(rv));
  }
  // FragMatrix is [victim, killer]: how often L fragged R is [R, L].
  const int lFraggedR = frags(r, l), rFraggedL = frags(l, r);
  const int direct = ColumnCount + 1, played = ColumnCount + 2;
  grid_.SetText(direct, 0, "Direct Points");
  grid_.SetText(direct, 1, std::to_string(lFraggedR));
  // If L fragged R 7 times and R fragged L 4 times, the row reads 7, 3, 4.
  grid_.SetText(direct, 2, std::to_string(lFraggedR - rFraggedL));
  grid_.SetText(direct, 3, std::to_string(rFraggedL));
  grid_.SetText(played, 0, "Maps Played");
  const auto name = [&](int s) { return isSlot(s) ? model_.SlotName(m, s) : std::string(); };
  grid_.SetText(played, 1, std::to_string(MapsPlayed(name(l))));
  grid_.SetText(played, 3, std::to_string(MapsPlayed(name(r))));
}

}  // namespace kordex
