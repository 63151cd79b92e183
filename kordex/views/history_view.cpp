/*
 * Builds two linked grids from the statistics model: the recent records of one roster player, and
 * the ranking of the players in one of those records. A change of player or level count fills
 * history_ and the maps grid first and the opponents grid second, because UpDateOpps reads
 * history_ through the current row of the maps grid. A click on a map row repeats just the second
 * step. Row k of the maps grid stands for history_[k - 1], row 0 being the header.
 */
#include "kordex/views/history_view.h"

#include <algorithm>

#include "kordex/analysis/formulas.h"
#include "kordex/store/kordex_error.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

constexpr int kMapNameWidth = 2000;
constexpr int kEfficiencyWidth = 1000;
constexpr int kOppsNameWidth = 1000;

double SlotEfficiency(const StatisticsModel& model, int m, int s) {
  return Efficiency(model.Stat(m, s, ColFrags), model.Stat(m, s, ColDeaths));
}

}  // namespace

void HistoryView::UpDatePlayerList() {
  playerList_.clear();
  for (int p = 1; p <= model_.PlayerCount(); ++p) playerList_.push_back(model_.SlotName(AllDataRecord, p));
}

void HistoryView::Activate() {
  // With no roster both grids are still rebuilt, down to a header and a blank row.
  if (playerList_.empty()) {
    player_ = 0;
    UpDateMaps();
    UpDateOpps();
    return;
  }
  SelectPlayer(0);
}

void HistoryView::SelectPlayer(int index) {
  if (index < 0 || index >= static_cast<int>(playerList_.size())) throw KordexError(ErrorCode::SubscriptOutOfRange);
  player_ = index + 1;
  UpDateMaps();
  UpDateOpps();
}

void HistoryView::SetLevelCount(std::string text) {
  levelCount_ = std::move(text);
  UpDateMaps();
  UpDateOpps();
}

void HistoryView::SelectMapRow(int row) {
  if (row < 1 || row >= maps_.Rows()) throw KordexError(ErrorCode::SubscriptOutOfRange);
  maps_.Row = row;
  UpDateOpps();
}

void HistoryView::UpDateMaps() {
  history_.clear();
  if (player_ > 0) {
    const std::string& name = model_.SlotName(AllDataRecord, player_);
    for (int m = model_.MapRecordCount(); m >= 1; --m) {
      // N is read before each record, so a record with two slots of the name adds both.
      if (static_cast<double>(history_.size()) >= TextValue(levelCount_)) break;
      for (int s = 1; s <= model_.MapPlayerCount(m); ++s)
        if (SameName(model_.SlotName(m, s), name)) history_.push_back({m, s});
    }
  }
  const int count = static_cast<int>(history_.size());
  maps_.Clear();
  // At least two rows, so that row 1 exists even without a history and the Row = 1 below stays in
  // range.
  maps_.Resize(std::max(count + 1, 2), 2);
  maps_.SetFixed(1, 0);
  maps_.SetColWidth(0, kMapNameWidth);
  maps_.SetColWidth(1, kEfficiencyWidth);
  maps_.SetText(0, 0, "Mapname");
  maps_.SetText(0, 1, "Efficiency");
  for (int k = 1; k <= count; ++k) {
    const HistoryEntry& e = history_[static_cast<size_t>(k) - 1];
    maps_.SetText(k, 0, model_.MapName(e.map));
    maps_.SetText(k, 1, Fixed3Text(SlotEfficiency(model_, e.map, e.slot)));
  }
  maps_.Row = 1;
}

void HistoryView::UpDateOpps() {
  opps_.Clear();
  opps_.SetFixed(1, 0);
  // Without a history there is no record to show: the header and one blank row.
  const int r = maps_.Row;
  // Row 1 can be the blank row of an empty history, so the row is checked before it is used as an
  // index.
  if (r < 1 || r > static_cast<int>(history_.size())) {
    opps_.Resize(2, 2);
  } else {
    const int m = history_[static_cast<size_t>(r) - 1].map;
    const int n = model_.MapPlayerCount(m);
    struct Opponent {
      std::string name;
      float score;
    };
    std::vector<Opponent> opponents;
    // The score is read back from its Fixed3Text form. Efficiencies that show the same text
    // therefore count as equal and stay in slot order.
    for (int s = 1; s <= n; ++s)
      opponents.push_back(
          {model_.SlotName(m, s), static_cast<float>(TextValue(Fixed3Text(SlotEfficiency(model_, m, s))))});
    // Largest first; equal scores keep slot order.
    std::stable_sort(opponents.begin(), opponents.end(),
                     [](const Opponent& a, const Opponent& b) { return a.score > b.score; });
    opps_.Resize(std::max(n + 1, 2), 2);
    for (int i = 1; i <= n; ++i) {
      opps_.SetText(i, 0, opponents[static_cast<size_t>(i) - 1].name);
      opps_.SetText(i, 1, SingleText(opponents[static_cast<size_t>(i) - 1].score));
    }
  }
  // Set after Resize, since Clear has dropped the columns and their widths.
  opps_.SetColWidth(0, kOppsNameWidth);
  opps_.SetText(0, 0, "Player");
  opps_.SetText(0, 1, "Score");
}

}  // namespace kordex
