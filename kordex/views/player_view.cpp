/*
 * Builds one player's page as two grids and a chart, which are refilled together whenever the
 * player shown may have changed. Activate must run first, because it caches the totals and the
 * game of each record that the later steps read. Activate and SetFilter both go through
 * FillChoice, which picks the player and calls Show; SelectPlayer calls Show directly. Show
 * collects the player's levels once through PlayedBy and hands that list to the three Show...
 * fillers, so they agree on the number and order of levels.
 */
#include "kordex/views/player_view.h"

#include <algorithm>
#include <cmath>

#include "kordex/analysis/formulas.h"
#include "kordex/store/kordex_error.h"
#include "kordex/views/name_filter.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

// Efficiency with three decimals, every other column whole, as the web pages write them.
std::string ColumnText(int column, double value) {
  // lround takes halves away from zero, so 12.5 is written as 13 and -12.5 as -13.
  return column == ColEfficiency ? Fixed3Text(value) : std::to_string(std::lround(value));
}

}  // namespace

double LevelScore(const StatisticsModel& model, int m, int s, bool ctf) {
  return model.Stat(m, s, ctf ? ColTotalPoints : ColFrags);
}

int LevelPlace(const StatisticsModel& model, int m, int s, bool ctf) {
  const double score = LevelScore(model, m, s, ctf);
  int place = 1;
  // Only strictly higher scores count, so equal scores share a place and the next one is skipped:
  // 30, 20, 20, 10 give places 1, 2, 2, 4. The slot itself needs no exception, as it never beats
  // its own score.
  for (int t = 1; t <= model.MapPlayerCount(m); ++t)
    if (LevelScore(model, m, t, ctf) > score) ++place;
  return place;
}

void PlayerView::Activate() {
  // The totals are made in the ScratchRecord, which the main table shows; it gets its own
  // back afterwards, also after an error.
  struct RestoreShownTotals {
    MainSelection& selection;
    ~RestoreShownTotals() { selection.ScratchRecordUsed(); }
  };
  {
    // The inner block ends the guard's life as soon as the rows are copied. The copy in allTotals_
    // is what the view reads later, since the ScratchRecord then belongs to the main table again.
    RestoreShownTotals restore{selection_};
    CalcAllMapsTotals(selection_.Model());
    const int scratch = model_.ScratchRecord();
    // One entry more than there are players, so that a roster number is the index and entry 0
    // stays unused. A player without a row in the ScratchRecord keeps zeros.
    allTotals_.assign(static_cast<size_t>(model_.PlayerCount()) + 1, {});
    for (int p = 1; p <= std::min(model_.MapPlayerCount(scratch), model_.PlayerCount()); ++p)
      allTotals_[static_cast<size_t>(p)] = model_.StatRow(scratch, p);
  }
  // GameMaps(0, g) is the number of records in game g and GameMaps(k, g) the k-th of them; this
  // turns the table round. A record that no game lists keeps 0, which ShowLevels writes as an
  // empty game name.
  recordGame_.assign(static_cast<size_t>(model_.MapRecordCount()) + 1, 0);
  for (int g = 1; g <= model_.GameCount(); ++g)
    for (int k = 1; k <= model_.GameMaps(0, g); ++k) recordGame_[static_cast<size_t>(model_.GameMaps(k, g))] = g;
  FillChoice();
}

void PlayerView::SetFilter(std::string text) {
  filter_ = std::move(text);
  FillChoice();
}

void PlayerView::SelectPlayer(int index) {
  if (index < 0 || index >= static_cast<int>(choice_.size())) throw KordexError(ErrorCode::SubscriptOutOfRange);
  Show(choicePlayers_[static_cast<size_t>(index)]);
}

int PlayerView::ChoiceIndex() const {
  const auto it = std::find(choicePlayers_.begin(), choicePlayers_.end(), player_);
  return player_ > 0 && it != choicePlayers_.end() ? static_cast<int>(it - choicePlayers_.begin()) : -1;
}

void PlayerView::FillChoice() {
  choice_.clear();
  choicePlayers_.clear();
  for (int p = 1; p <= model_.PlayerCount(); ++p) {
    const std::string& name = model_.SlotName(AllDataRecord, p);
    if (model_.PlayerHidden(p) || !NameMatches(name, filter_)) continue;
    // The two vectors grow together: SelectPlayer and ChoiceIndex rely on the same position
    // meaning the same player in both.
    choice_.push_back(name);
    choicePlayers_.push_back(p);
  }
  // Show runs even when the player stays, because after Activate his totals and levels may be new.
  // An empty choice shows player 0, which leaves the page blank.
  const bool stays = std::find(choicePlayers_.begin(), choicePlayers_.end(), player_) != choicePlayers_.end();
  Show(stays ? player_ : choicePlayers_.empty() ? 0 : choicePlayers_.front());
}

void PlayerView::Show(int player) {
  // Set before the fillers run: ShowTotals and ShowRating read player_ itself and get only the
  // levels as an argument.
  player_ = player;
  const int clan = player > 0 ? model_.PlayerClan(player) : 0;
  clanText_ = player == 0 ? "" : clan > 0 ? "Clan: " + model_.ClanName(clan) : "No clan";
  const std::vector<Played> played = PlayedBy(player);
  ShowTotals(played);
  ShowRating(played);
  ShowLevels(played);
}

std::vector<PlayerView::Played> PlayerView::PlayedBy(int player) const {
  std::vector<Played> played;
  if (player == 0) return played;
  const std::string name = LowerName(model_.SlotName(AllDataRecord, player));
  // Ascending record order matters: the chart draws the list as it comes, and ShowLevels reads it
  // from the end to put the latest level first.
  for (int m = 1; m <= model_.MapRecordCount(); ++m)
    for (int s = 1; s <= model_.MapPlayerCount(m); ++s)
      if (LowerName(model_.SlotName(m, s)) == name) played.push_back({m, s});
  return played;
}

void PlayerView::ShowTotals(const std::vector<Played>& played) {
  totals_.Clear();
  totals_.Resize(2, 2);
  totals_.SetText(0, 1, "All games");
  if (player_ == 0) return;
  const auto& totals = allTotals_[static_cast<size_t>(player_)];
  totals_.SetText(1, 0, "Levels played");
  totals_.SetText(1, 1, std::to_string(played.size()));
  for (int c = 1; c <= ColumnCount; ++c) {
    // The basic columns appear even at zero, the others only when they hold something. The table
    // therefore grows row by row, and Rows() before each Resize is the index of the new row,
    // starting at 2.
    if (c > BasicColumnCount && totals[static_cast<size_t>(c)] == 0) continue;
    const int r = totals_.Rows();
    totals_.Resize(r + 1, 2);
    totals_.SetText(r, 0, ColumnName()[static_cast<size_t>(c)]);
    totals_.SetText(r, 1, ColumnText(c, totals[static_cast<size_t>(c)]));
  }
  totals_.SetColAlignment(1, Alignment::Right);
}

void PlayerView::ShowRating(const std::vector<Played>& played) {
  rating_.ClearData();
  rating_.SetNumSets(1);
  rating_.SetNumPoints(static_cast<int>(played.size()));
  if (player_ > 0) rating_.AddLegend(model_.SlotName(AllDataRecord, player_));
  for (size_t i = 0; i < played.size(); ++i)
    rating_.SetValue(1, static_cast<int>(i) + 1, model_.Stat(played[i].record, played[i].slot, ColSkill));
  SetPreparedGraphMarks(rating_);
  // Without a player there is no note either, just an empty chart.
  if (player_ > 0 && played.size() < 2) rating_.SetNote("The chart needs two levels or more.");
}

void PlayerView::ShowLevels(const std::vector<Played>& played) {
  static const char* const kHeader[] = {"No.",   "Game",   "Level",      "Place", "Players",
                                        "Kills", "Deaths", "Efficiency", "Frags", "Skill"};
  constexpr int kCols = static_cast<int>(std::size(kHeader));
  const size_t shown = std::min(played.size(), static_cast<size_t>(kPlayerViewLevels));
  levels_.Clear();
  // At least two rows, so a player without levels still gets one blank row under the header.
  levels_.Resize(std::max(static_cast<int>(shown) + 1, 2), kCols);
  for (int c = 0; c < kCols; ++c) levels_.SetText(0, c, kHeader[c]);
  for (int c : {0, 3, 4, 5, 6, 7, 8, 9}) levels_.SetColAlignment(c, Alignment::Right);
  for (size_t row = 1; row <= shown; ++row) {
    // With 25 levels played and 20 shown, row 1 is level 25 and row 20 is level 6. The number
    // counts his own levels and is not the record number m.
    const size_t n = played.size() - row + 1;  // his level number, from 1
    const auto [m, s] = played[n - 1];
    const int r = static_cast<int>(row);
    const int g = recordGame_[static_cast<size_t>(m)];
    levels_.SetText(r, 0, std::to_string(n));
    levels_.SetText(r, 1, g > 0 ? model_.GameName(g) : "");
    levels_.SetText(r, 2, model_.MapName(m).empty() ? "Level " + std::to_string(m) : model_.MapName(m));
    levels_.SetNumber(r, 3, LevelPlace(model_, m, s, model_.IsCTF(m)));
    levels_.SetNumber(r, 4, model_.MapPlayerCount(m));
    // The list below must keep the order of kHeader from "Kills" on, as c just moves one cell to
    // the right each time.
    int c = 5;
    for (int column : {ColKills, ColDeaths, ColEfficiency, ColFrags, ColSkill})
      levels_.SetText(r, c++, ColumnText(column, model_.Stat(m, s, column)));
  }
}

}  // namespace kordex
