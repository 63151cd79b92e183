/*
 * Finds the records in which the chosen clan met another, scores them from the main window's table
 * and fills one grid with either a single match or the summary. ClanClick leads through MapUpdate,
 * which lists the matches, to MapClick, which picks the display. ClanPlayerUpdate has to run
 * before ClanScoresUpdate for the same record, because it sets the opponent and the name lists
 * that assign the table's columns to a side. AllClanGames repeats this pair for each match and
 * reads the results back before the summary replaces the grid.
 */
#include "kordex/views/clan_scores.h"

#include <algorithm>
#include <cmath>

#include "kordex/analysis/formulas.h"
#include "kordex/store/checked_int.h"
#include "kordex/store/kordex_error.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

constexpr const char* kThirdClanCaption = "Players without or third Clan";

// The "00.000" pattern: three decimals and at least two digits before the point.
std::string TwoDigitFixed3Text(double value) {
  std::string text = Fixed3Text(value);
  // The zero goes behind a minus sign: "5.250" becomes "05.250" and "-5.250" becomes "-05.250",
  // while "12.500" stays.
  const size_t digitsStart = text[0] == '-' ? 1 : 0;
  if (text.find('.') - digitsStart < 2) text.insert(text.begin() + static_cast<long>(digitsStart), '0');
  return text;
}

bool InNames(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, name); });
}

long RoundToLong(double value) { return std::lrint(value); }

}  // namespace

void ClanScores::Activate() {
  ClanUpdate();
  if (!clanList_.empty()) ClanClick(0);
}

void ClanScores::ClanUpdate() {
  clanList_.clear();
  for (int c = 1; c <= model_.ClanCount(); ++c) clanList_.push_back(model_.ClanName(c));
  chosenClan_ = 1;
  clanIndex_ = clanList_.empty() ? -1 : 0;
  if (clanList_.empty()) {
    // Without clans there is nothing to score: an empty window rather than a stale one.
    clanMatchMap_.clear();
    mapList_.clear();
    mapIndex_ = -1;
    grid_.Clear();
    for (auto& list : lists_) list.clear();
    labels_ = {};
  }
}

void ClanScores::ClanClick(int index) {
  if (index < 0 || index >= static_cast<int>(clanList_.size())) throw KordexError(ErrorCode::SubscriptOutOfRange);
  clanIndex_ = index;
  chosenClan_ = ToInt32(index + 1);
  // MapUpdate puts "All Maps" in front even when it finds no match, so entry 0 exists for the
  // click that follows.
  MapUpdate();
  MapClick(0);
}

void ClanScores::ShowAll(bool on) {
  labelVisible_ = {on, on, on};
  listVisible_ = {true, on, on};
}

void ClanScores::MapClick(int entry) {
  if (entry < 0 || entry >= static_cast<int>(mapList_.size())) throw KordexError(ErrorCode::SubscriptOutOfRange);
  mapIndex_ = entry;
  if (entry == 0) {
    ShowAll(false);
    AllClanGames();
  } else {
    ShowAll(true);
    SlotIndex roster(model_, AllDataRecord);
    // Entry 0 is "All Maps", so entry k of the list is match k of ClanMatchMap, which counts from
    // 1.
    ClanPlayerUpdate(ClanMatchMap(entry), roster);
    ClanScoresUpdate(ClanMatchMap(entry));
  }
}

void ClanScores::MapUpdate() {
  clanMatchMap_.clear();
  SlotIndex roster(model_, AllDataRecord);
  for (int k = 1; k <= model_.MapRecordCount(); ++k) {
    const int r = model_.GameMaps(k, 0);
    const SlotMapping& player = roster.Map(model_, r);
    // A match: a player of another clan in a later slot than the chosen clan's first player.
    bool ownSeen = false, taken = false;
    // With clan 1 chosen, slots of clans 2, 1, 0, 3 make a match at the fourth slot, while slots
    // of clans 2, 1 make none. taken ends the search, so a record is listed once.
    for (int s = 1; s <= model_.MapPlayerCount(r) && !taken; ++s) {
      const int clan = model_.PlayerClan(player[static_cast<size_t>(s)]);
      if (clan == chosenClan_) {
        ownSeen = true;
      } else if (clan != 0 && ownSeen) {
        clanMatchMap_.push_back(ToInt32(r));
        taken = true;
      }
    }
  }
  mapList_ = {"All Maps"};
  for (int32_t m : clanMatchMap_) mapList_.push_back(model_.MapName(m));
  mapIndex_ = 0;
}

void ClanScores::ClanPlayerUpdate(int dispMap, SlotIndex& roster) {
  const SlotMapping& slotPlayer = roster.Map(model_, dispMap);
  for (auto& list : lists_) list.clear();
  const std::string& chosenName = model_.ClanName(chosenClan_);
  // Where several other clans took part, the one found last is the opponent.
  opponentClan_ = 0;
  // A first pass settles the opponent, since the players can be sorted into lists only when it is
  // known. With clan 1 chosen and slots of clans 1, 2, 3, the opponent is 3 and the player of clan
  // 2 goes to the third list.
  for (int s = 1; s <= model_.MapPlayerCount(dispMap); ++s) {
    const int32_t clan = model_.PlayerClan(slotPlayer[static_cast<size_t>(s)]);
    if (clan != 0 && model_.ClanName(clan) != chosenName) opponentClan_ = clan;
  }
  labels_ = {chosenName, model_.ClanName(opponentClan_), kThirdClanCaption};
  for (int s = 1; s <= model_.MapPlayerCount(dispMap); ++s) {
    const int player = slotPlayer[static_cast<size_t>(s)];
    const int32_t clan = model_.PlayerClan(player);
    const int list = clan == 0 ? 2 : clan == chosenClan_ ? 0 : clan == opponentClan_ ? 1 : 2;
    lists_[static_cast<size_t>(list)].push_back(model_.SlotName(AllDataRecord, player));
  }
}

void ClanScores::ClanScoresUpdate(int m) {
  // In the all-games map list entry r is record r. Selecting "All Games" again would only
  // rebuild the totals of every record, once per match of the summary.
  if (selection_.GameIndex() != 0) selection_.SelectGame(0);
  selection_.SelectMap(m);
  // Scoring whatever the table showed before would be a silent wrong result.
  if (selection_.GameIndex() != 0 || selection_.MapIndex() != m) throw KordexError(ErrorCode::SubscriptOutOfRange);
  const Grid& table = selection_.Players();
  const std::vector<std::string>& own = lists_[0];
  const std::vector<std::string>& opponent = lists_[1];
  const std::string& ownName = model_.ClanName(chosenClan_);
  const std::string& opponentName = model_.ClanName(opponentClan_);

  const int players = table.Cols() - 1;
  // Below its header row the table has one row per player and then the statistics, so rows less
  // columns leaves the statistics: 9 columns and 30 rows mean 8 players and 21 statistics, in rows
  // 9 to 29.
  const int statRows = table.Rows() - table.Cols();
  grid_.Resize(0, 0);
  grid_.Resize(statRows + 1, 4);
  grid_.SetFixed(1, 1);
  for (int c = 0; c < 4; ++c) {
    grid_.SetColWidth(c, selection_.ColumnWidth());
    grid_.SetColAlignment(c, c == 0 ? Alignment::Left : Alignment::Right);
  }
  grid_.SetText(0, 1, ownName);
  grid_.SetText(0, 2, opponentName);
  grid_.SetText(0, 3, "Totals");

  // Counted from 1 like the grid: column 1 is the chosen clan, 2 the opponent and 3 their sum,
  // which leaves out players found in neither list. The arrays start at zero.
  std::vector<std::array<double, 4>> sums(static_cast<size_t>(statRows) + 1);
  for (int x = 1; x <= statRows; ++x) {
    grid_.SetText(x, 0, table.Text(players + x, 0));
    for (int c = 1; c <= players; ++c) {
      const std::string& player = table.Text(0, c);
      const int side = InNames(own, player) ? 1 : InNames(opponent, player) ? 2 : 0;
      if (side) sums[x][side] += TextValue(table.Text(players + x, c));
    }
    sums[x][3] = sums[x][1] + sums[x][2];
    for (int c = 1; c <= 3; ++c) grid_.SetText(x, c, SingleText(static_cast<float>(sums[x][c])));
  }
  if (statRows >= ColFrags) {
    // The loop above added up the players' efficiencies, which gives no efficiency for a clan; the
    // row is overwritten with the value reckoned from the summed frags and deaths.
    for (int c = 1; c <= 3; ++c) {
      const double eff = Efficiency(RoundToLong(sums[ColFrags][c]), RoundToLong(sums[ColDeaths][c]));
      grid_.SetText(ColEfficiency, c, TwoDigitFixed3Text(eff));
    }
  }

  // A CTF map is decided by its total points, any other by frags.
  const int deciding = grid_.Rows() == ColumnCount + 1 ? ColTotalPoints : ColFrags;
  // A table too short to have the deciding row counts as 0 to 0 and so as a draw.
  lastOwn_ = deciding <= statRows ? RoundToLong(sums[deciding][1]) : 0;
  lastOpponent_ = deciding <= statRows ? RoundToLong(sums[deciding][2]) : 0;
  // 45 to 30 reads as won and lost by 15 points; a draw names the score itself, as its margin
  // would be 0.
  const std::string margin = std::to_string(std::labs(lastOwn_ - lastOpponent_));
  if (lastOwn_ > lastOpponent_) {
    labels_[0] = ownName + " won by " + margin + " points!";
    labels_[1] = opponentName + " lost by " + margin + " points!";
  } else if (lastOwn_ < lastOpponent_) {
    labels_[1] = opponentName + " won by " + margin + " points!";
    labels_[0] = ownName + " lost by " + margin + " points!";
  } else {
    const std::string points = std::to_string(lastOpponent_);
    labels_[1] = opponentName + " drew with " + points + " points!";
    labels_[0] = ownName + " drew with " + points + " points!";
  }
}

void ClanScores::AllClanGames() {
  std::vector<SummaryRow> rows{{model_.ClanName(chosenClan_)}};
  SlotIndex roster(model_, AllDataRecord);
  for (int32_t m : clanMatchMap_) {
    ClanPlayerUpdate(m, roster);
    ClanScoresUpdate(m);
    const std::string& opponentName = model_.ClanName(opponentClan_);
    auto row = std::find_if(rows.begin() + 1, rows.end(), [&](const SummaryRow& r) { return r.clan == opponentName; });
    if (row == rows.end()) {
      rows.push_back({opponentName});
      row = rows.end() - 1;
    }
    // Taken only after the push_back above, which may move the rows and leave an earlier reference
    // dangling; row is set anew there for the same reason.
    SummaryRow& ownRow = rows.front();
    // A draw is neither a win nor a loss.
    if (lastOwn_ > lastOpponent_) {
      ownRow.wins = CheckedAdd32(ownRow.wins, 1);
      row->losses = CheckedAdd32(row->losses, 1);
    } else if (lastOwn_ < lastOpponent_) {
      ownRow.losses = CheckedAdd32(ownRow.losses, 1);
      row->wins = CheckedAdd32(row->wins, 1);
    }
    // The balance comes from the last row of the match's grid, the win from the deciding row. 50
    // against 42 adds 8 to the chosen clan's balance and takes 8 from the opponent's.
    const int last = grid_.Rows() - 1;
    const double ownValue = TextValue(grid_.Text(last, 1));
    const double opponentValue = TextValue(grid_.Text(last, 2));
    ownRow.balance = ToInt32(RoundToLong(ownRow.balance + ownValue - opponentValue));
    row->balance = ToInt32(RoundToLong(row->balance + opponentValue - ownValue));
  }
  // Replaces the match grid, so the loop must be done with it. The first list then changes from
  // the last match's players to the whole clan.
  BuildSummaryGrid(rows);
  lists_[0].clear();
  for (int p = 1; p <= model_.PlayerCount(); ++p)
    if (model_.PlayerClan(p) == chosenClan_) lists_[0].push_back(model_.SlotName(AllDataRecord, p));
}

void ClanScores::BuildSummaryGrid(const std::vector<SummaryRow>& rows) {
  grid_.Resize(0, 0);
  grid_.Resize(static_cast<int>(rows.size()) + 1, 4);
  grid_.SetFixed(1, 0);
  for (int c = 0; c < 4; ++c) {
    grid_.SetColWidth(c, selection_.ColumnWidth());
    grid_.SetColAlignment(c, c == 0 ? Alignment::Left : Alignment::Right);
  }
  grid_.SetText(0, 1, "Wins");
  grid_.SetText(0, 2, "Losses");
  grid_.SetText(0, 3, "Point-Balance");
  // The chosen clan comes first, then the opponents in the order they were first met.
  for (size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    grid_.SetText(r, 0, rows[i].clan);
    grid_.SetText(r, 1, std::to_string(rows[i].wins));
    grid_.SetText(r, 2, std::to_string(rows[i].losses));
    grid_.SetText(r, 3, std::to_string(rows[i].balance));
  }
}

}  // namespace kordex
