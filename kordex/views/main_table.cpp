#include "kordex/views/main_table.h"

#include <cmath>
#include <optional>
#include <vector>

#include "kordex/analysis/formulas.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

// Kills of each player column and deaths of each player row of a table's frag cells.
struct FragSums {
  explicit FragSums(size_t size) : kills(size, 0), deaths(size, 0) {}
  std::vector<long> kills, deaths;
};

// The Kills, Deaths, Frags, Efficiency (and Tot. Points) rows of every player column.
void WriteTotals(Grid& grid, const FragSums& sums, int32_t suicideFactor) {
  const int v = grid.Cols() - 1;
  auto number = [&](int r, int c) { return TextValue(grid.Text(r, c)); };
  for (int c = 1; c <= v; ++c) {
    const long kills = sums.kills[static_cast<size_t>(c)], deaths = sums.deaths[static_cast<size_t>(c)];
    grid.SetText(v + ColKills, c, std::to_string(kills));
    grid.SetText(v + ColDeaths, c, std::to_string(deaths));
    const double frags = static_cast<double>(kills) + number(v + ColSuicides, c) * suicideFactor;
    grid.SetText(v + ColFrags, c, SingleText(static_cast<float>(frags)));
    grid.SetText(v + ColEfficiency, c, Fixed3Text(Efficiency(frags, static_cast<double>(deaths))));
    if (grid.Rows() > v + ColTotalPoints)
      grid.SetText(v + ColTotalPoints, c, SingleText(static_cast<float>(number(v + ColTotalCTF, c) + frags)));
  }
}

}  // namespace

void PunkteAnzeige(const StatisticsModel& model, int m, int colWidthTwips, Grid& grid,
                   const std::vector<char>* hidden) {
  const int n = model.MapPlayerCount(m);
  auto marked = [&](int p) {
    if (!hidden) return model.PlayerHidden(p);
    return static_cast<size_t>(p) < hidden->size() && (*hidden)[static_cast<size_t>(p)] != 0;
  };
  bool anyMarked = false;
  for (int p = 0; p <= model.PlayerCount() && !anyMarked; ++p) anyMarked = marked(p);
  // The slots' players are looked up only when someone is hidden: the clan scores draw a
  // table for every match of a year.
  std::optional<SlotIndex> roster;
  if (anyMarked) roster.emplace(model, AllDataRecord);
  const SlotMapping* player = roster ? &roster->Map(model, m) : nullptr;
  // Hidden for this drawing only: editor marks, plus players without a kill or a death.
  std::vector<int> visible;
  for (int s = 1; s <= n; ++s) {
    const bool idle = model.Stat(m, s, ColKills) <= 0 && model.Stat(m, s, ColDeaths) <= 0;
    if (!idle && !(player && marked((*player)[static_cast<size_t>(s)]))) visible.push_back(s);
  }
  const int v = static_cast<int>(visible.size());
  const int columns = model.IsCTF(m) ? ColumnCount : BasicColumnCount;

  grid.Clear();
  grid.Resize(v + columns + 1, v + 1);
  grid.SetFixed(1, v > 0 ? 1 : 0);
  grid.Row = grid.Col = 0;
  for (int c = 0; c <= v; ++c) {
    grid.SetColWidth(c, colWidthTwips);
    grid.SetColAlignment(c, c == 0 ? Alignment::General : Alignment::Right);
  }
  for (int i = 0; i < v; ++i) {
    grid.SetText(0, i + 1, model.SlotName(m, visible[i]));
    grid.SetText(i + 1, 0, model.SlotName(m, visible[i]));
  }
  for (int k = 1; k <= columns; ++k) grid.SetText(v + k, 0, ColumnName()[k]);
  // The frag sums are taken as the cells are filled, as TableTotals would read them back.
  FragSums sums(static_cast<size_t>(v) + 1);
  std::vector<int32_t> row(static_cast<size_t>(n));
  for (int r = 0; r < v; ++r) {
    model.FragRow(m, visible[r], n, row.data());
    long deaths = 0;
    for (int c = 0; c < v; ++c) {
      const int32_t cell = row[static_cast<size_t>(visible[c]) - 1];
      grid.SetNumber(r + 1, c + 1, cell);
      sums.kills[static_cast<size_t>(c) + 1] += cell;
      deaths += cell;
    }
    sums.deaths[static_cast<size_t>(r) + 1] = deaths;
  }
  // "All Data" sums the levels' skills, which means nothing: its Skill row is each player's rating.
  const auto value = [&](int s, int k) {
    return m == AllDataRecord && k == ColSkill ? static_cast<float>(model.LastSkill(s)) : model.Stat(m, s, k);
  };
  for (int c = 0; c < v; ++c)
    for (int k = 1; k <= columns; ++k) grid.SetText(v + k, c + 1, SingleText(value(visible[c], k)));
  WriteTotals(grid, sums, model.SuicideFactor);
}

void TableTotals(Grid& grid, int32_t suicideFactor) {
  const int v = grid.Cols() - 1;
  // The frag cells are whole numbers; a text among them counts as the number it starts with.
  auto fragCell = [&](int r, int c) -> long {
    const std::optional<int32_t> n = grid.Number(r, c);
    return n ? *n : std::lround(TextValue(grid.Text(r, c)));
  };
  FragSums sums(static_cast<size_t>(v) + 1);
  for (int r = 1; r <= v; ++r)
    for (int c = 1; c <= v; ++c) {
      const long cell = fragCell(r, c);
      sums.kills[static_cast<size_t>(c)] += cell;
      sums.deaths[static_cast<size_t>(r)] += cell;
    }
  WriteTotals(grid, sums, suicideFactor);
}

}  // namespace kordex
