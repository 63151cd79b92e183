#include "kordex/views/league_view.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "kordex/store/checked_int.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

constexpr int kLeagueColWidth = 1200;

}  // namespace

void LeagueView::SelectByPoints(bool byPoints) {
  byPoints_ = byPoints;
  UpDateLiga();
}

void LeagueView::DrawGraph() {
  Count(&chart_);
  chart_.Draw();
}

void LeagueView::Count(ChartData* chart) {
  const int column = byPoints_ ? ColTotalPoints : ColFrags;
  const int players = model_.PlayerCount();
  const int records = model_.MapRecordCount();

  entries_.assign(static_cast<size_t>(players), LeagueEntry{});
  for (int p = 1; p <= players; ++p) entries_[static_cast<size_t>(p) - 1].name = model_.SlotName(AllDataRecord, p);

  std::vector<int> visible;
  if (chart) {
    for (int p = 1; p <= players; ++p)
      if (!model_.PlayerHidden(p)) visible.push_back(p);
    chart->ClearData();
    chart->SetAutoScale();
    chart->SetNumPoints(std::max(2, records));
    chart->SetNumSets(static_cast<int>(visible.size()));
    for (int p : visible) chart->AddLegend(model_.SlotName(AllDataRecord, p));
    SetPreparedGraphMarks(*chart);
  }

  // The entries of each name, so a record's names are looked up rather than compared with
  // the whole roster (a year holds thousands of players and tens of thousands of records).
  std::unordered_map<std::string, std::vector<size_t>> entriesByName;
  for (size_t e = 0; e < entries_.size(); ++e) entriesByName[LowerName(entries_[e].name)].push_back(e);

  struct Place {
    std::string name;
    int32_t value;
  };
  // The running points of a block of records, point by point, go into the chart at once.
  constexpr int kBlock = 64;
  std::vector<float> block;
  for (int m = 1; m <= records; ++m) {
    const int n = model_.MapPlayerCount(m);
    std::vector<Place> placing;
    for (int s = 1; s <= n; ++s)
      placing.push_back({model_.SlotName(m, s), ToInt32(std::lrint(model_.Stat(m, s, column)))});
    // Largest first; equal values keep slot order, as the exchange passes leave them.
    std::stable_sort(placing.begin(), placing.end(), [](const Place& a, const Place& b) { return a.value > b.value; });
    for (int k = 1; k <= n; ++k) {
      const auto found = entriesByName.find(LowerName(placing[static_cast<size_t>(k) - 1].name));
      if (found == entriesByName.end()) continue;
      // A tie with the player placed just above earns what that place gives.
      const bool tie = k > 1 && placing[static_cast<size_t>(k) - 1].value == placing[static_cast<size_t>(k) - 2].value;
      for (const size_t e : found->second) {
        LeagueEntry& entry = entries_[e];
        entry.points = CheckedAdd32(entry.points, tie ? n - k + 1 : n - k);
        entry.mapsPlayed = CheckedAdd32(entry.mapsPlayed, 1);
      }
    }
    if (!chart) continue;
    for (int p : visible) block.push_back(static_cast<float>(entries_[static_cast<size_t>(p) - 1].points));
    if (m % kBlock == 0 || m == records) {
      chart->SetPoints(m - (m - 1) % kBlock, (m - 1) % kBlock + 1, block);
      block.clear();
    }
  }
  // Largest first; equal points keep roster order.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const LeagueEntry& a, const LeagueEntry& b) { return a.points > b.points; });
}

void LeagueView::UpDateLiga() {
  Count(nullptr);
  const int players = model_.PlayerCount();
  grid_.Clear();
  grid_.Resize(players + 1, 4);
  grid_.SetFixed(1, 1);
  for (int c = 0; c < 4; ++c) {
    grid_.SetColWidth(c, kLeagueColWidth);
    grid_.SetColAlignment(c, c == 0 ? Alignment::Left : Alignment::Right);
  }
  const char* headers[] = {"Player Name", "Points", "Maps Played", "Points per Map"};
  for (int c = 0; c < 4; ++c) grid_.SetText(0, c, headers[c]);
  for (int r = 1; r <= players; ++r) {
    const LeagueEntry& e = entries_[static_cast<size_t>(r) - 1];
    grid_.SetText(r, 0, e.name);
    grid_.SetText(r, 1, std::to_string(e.points));
    grid_.SetText(r, 2, std::to_string(e.mapsPlayed));
    grid_.SetText(r, 3, e.mapsPlayed != 0 ? Fixed3Text(static_cast<float>(e.points) / e.mapsPlayed) : "0");
  }
}

}  // namespace kordex
