/*
 * Ranks the players of the current map record by one chosen column into a grid, and plots that
 * column's course over the map records into a chart. Activate and SelectColumn lead to
 * UpdatePlayerRanking, which refreshes the captions, the graph flag and the table; the chart is
 * filled separately, by DrawGraph. Both paths start from rankingIndex_, a zero-based chooser index
 * that is -1 until a column is selected and otherwise one less than the statistics column number.
 * The chooser has to be filled before a column can be selected.
 */
#include "kordex/views/ranking_view.h"

#include <algorithm>
#include <cmath>

#include "kordex/analysis/formulas.h"
#include "kordex/store/kordex_error.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

constexpr int kPlaceWidth = 500;

// An index out of range, such as a negative one, gives an empty caption instead of a throw.
std::string EntryText(const std::vector<std::string>& entries, int index) {
  return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(index)] : std::string();
}

// Relies on the CTF columns having consecutive numbers: a column inserted between these two would
// count as CTF as well.
bool IsCtfColumn(int column) { return column >= ColFlagCaptures && column <= ColTotalCTF; }

// Efficiency with three decimals, as the main table shows it.
std::string CellText(int column, float value) {
  return column == ColEfficiency ? Fixed3Text(value) : SingleText(value);
}

}  // namespace

void RankingView::Activate() {
  if (chooseRanking_.empty()) UpdateChooseRanking();
  UpdatePlayerRanking();
}

void RankingView::UpdateChooseRanking() {
  // Entry 0 of ColumnName is skipped, so chooser entry i names column i + 1.
  chooseRanking_.assign(ColumnName().begin() + 1, ColumnName().begin() + 1 + ColumnCount);
  SelectColumn(0);
}

void RankingView::SelectColumn(int index) {
  // Checked before anything is stored, so a refused index leaves the present ranking as it was.
  // While the chooser is empty, each index is refused.
  if (index < 0 || index >= static_cast<int>(chooseRanking_.size())) throw KordexError(ErrorCode::SubscriptOutOfRange);
  rankingIndex_ = index;
  UpdatePlayerRanking();
}

void RankingView::UpdatePlayerRanking() {
  if (rankingIndex_ < 0) return;
  const int column = rankingIndex_ + 1;
  gameText_ = EntryText(selection_.GameEntries(), selection_.GameIndex());
  mapText_ = EntryText(selection_.MapEntries(), selection_.MapIndex());
  displayGraph_ = GraphRecords(column) >= 2;
  RankingTable(column);
}

void RankingView::DrawGraph() {
  if (rankingIndex_ >= 0) RankingGraph(rankingIndex_ + 1);
}

int RankingView::GraphRecords(int column) const {
  const StatisticsModel& model = selection_.Model();
  if (!IsCtfColumn(column)) return model.MapRecordCount();
  int records = 0;
  for (int m = 1; m <= model.MapRecordCount(); ++m) records += model.IsCTF(m) ? 1 : 0;
  return records;
}

void RankingView::RankingTable(int column) {
  selection_.MakeTotals();
  const StatisticsModel& model = selection_.Model();
  const int m = selection_.CurrentMap();
  const int n = model.MapPlayerCount(m);
  const int width = selection_.ColumnWidth();

  // The slot stays with its name and value through the sort, because the further columns are read
  // from the model by slot once the order has changed.
  struct Row {
    std::string name;
    float value;
    int slot;
  };
  std::vector<Row> rows;
  for (int s = 1; s <= n; ++s) rows.push_back({model.SlotName(m, s), model.Stat(m, s, column), s});
  // Largest first; a stable sort keeps equal values in slot order, as the exchange passes do.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.value > b.value; });

  grid_.Clear();
  grid_.Resize(n + 1, 3);
  grid_.SetFixed(1, 1);
  grid_.SetColWidth(0, kPlaceWidth);
  grid_.SetColAlignment(0, Alignment::Right);
  grid_.SetColWidth(1, width);
  grid_.SetColAlignment(1, Alignment::Left);
  grid_.SetColWidth(2, width);
  grid_.SetColAlignment(2, Alignment::Right);
  grid_.SetText(0, 0, "Place");
  grid_.SetText(0, 1, "PlayerName");
  grid_.SetText(0, 2, chooseRanking_[static_cast<size_t>(rankingIndex_)]);
  for (int r = 1; r <= n; ++r) {
    const Row& row = rows[static_cast<size_t>(r) - 1];
    grid_.SetText(r, 0, SignedText(r) + ".");
    grid_.SetText(r, 1, row.name);
    grid_.SetText(r, 2, CellText(column, row.value));
  }

  // Every other column in which at least one player has a value.
  for (int j = 1; j <= ColumnCount; ++j) {
    if (j == column) continue;
    bool used = false;
    // Stops at the first value that is not zero; a negative one counts too.
    for (int s = 1; s <= n && !used; ++s) used = model.Stat(m, s, j) != 0;
    if (!used) continue;
    // Read before the resize, the column count is the index of the new last column: a grid of 3
    // columns gets column 3.
    const int c = grid_.Cols();
    grid_.Resize(n + 1, c + 1);
    grid_.SetColWidth(c, width);
    grid_.SetColAlignment(c, Alignment::Right);
    grid_.SetText(0, c, ColumnName()[static_cast<size_t>(j)]);
    for (int r = 1; r <= n; ++r)
      grid_.SetText(r, c, CellText(j, model.Stat(m, rows[static_cast<size_t>(r) - 1].slot, j)));
  }
}

void RankingView::RankingGraph(int column) {
  StatisticsModel& model = selection_.Model();
  const int records = model.MapRecordCount();
  const int players = model.PlayerCount();
  const int included = GraphRecords(column);

  chart_.ClearData();
  chart_.SetNumSets(0);  // nothing of the last graph to carry into the new sizes
  chart_.SetNumPoints(std::max(2, records));
  SetPreparedGraphMarks(chart_);  // the marks are those of every record
  // Narrows the chart to the records that are plotted: with 10 records, 4 of them CTF, a CTF
  // column has its marks prepared for 10 points and then keeps 4.
  if (included >= 2) chart_.SetNumPoints(included);
  std::vector<int> visible;
  for (int p = 1; p <= players; ++p)
    if (!model.PlayerHidden(p)) visible.push_back(p);
  chart_.SetNumSets(static_cast<int>(visible.size()));
  for (int p : visible) chart_.AddLegend(model.SlotName(AllDataRecord, p));
  // Too few records leave a legend without values, and Draw is not called.
  if (included < 2) return;
  const double yMin = column == ColSkill ? kStartSkill : 0;

  // Running value, frags and deaths per roster player; the points of a block of records go
  // into the chart at once.
  constexpr int kBlock = 64;
  std::vector<float> running(static_cast<size_t>(players) + 1, 0.0f);
  std::vector<double> frags(running.size(), 0), deaths(running.size(), 0);
  std::vector<float> block;  // [record of the block][visible player]
  int written = 0;
  auto writeBlock = [&] {
    // The values lie record after record, so 192 values of 3 visible players are 64 records. With
    // nobody visible the block is empty and the divisor 1 avoids a division by zero.
    const int n = static_cast<int>(block.size() / std::max<size_t>(visible.size(), 1));
    chart_.SetPoints(written + 1, n, block);
    written += n;
    block.clear();
  };
  float yMax = 0;
  // slotOf[p]: the slot of roster player p in the record at hand (the first with his name).
  SlotIndex roster(model, AllDataRecord);
  std::vector<int> slotOf(static_cast<size_t>(players) + 1, 0);
  for (int m = 1; m <= records; ++m) {
    if (IsCtfColumn(column) && !model.IsCTF(m)) continue;
    const SlotMapping& player = roster.Map(model, m);
    // Counts down so that the lowest slot writes last: if slots 2 and 5 both map to player p,
    // slotOf[p] ends as 2. The mapping must hold its unused entry 0, since size() - 1 would wrap
    // on an empty one.
    for (size_t s = player.size() - 1; s >= 1; --s) slotOf[static_cast<size_t>(player[s])] = static_cast<int>(s);
    slotOf[0] = 0;
    for (int p : visible) {
      const int s = slotOf[static_cast<size_t>(p)];
      float& value = running[static_cast<size_t>(p)];
      // Efficiency cannot be added up, so frags and deaths are summed and it is worked out anew
      // from the sums. A player absent from the record (slot 0) keeps his last value.
      if (column == ColEfficiency) {
        if (s != 0) {
          frags[static_cast<size_t>(p)] = std::nearbyint(frags[static_cast<size_t>(p)] + model.Stat(m, s, ColFrags));
          deaths[static_cast<size_t>(p)] = std::nearbyint(deaths[static_cast<size_t>(p)] + model.Stat(m, s, ColDeaths));
          value = static_cast<float>(Efficiency(frags[static_cast<size_t>(p)], deaths[static_cast<size_t>(p)]));
        }
      } else if (column == ColSkill) {
        if (s != 0)
          value = model.Stat(m, s, ColSkill);
        else if (value == 0)
          value = kStartSkill;
      } else if (s != 0) {
        value = static_cast<float>(static_cast<double>(value) + model.Stat(m, s, column));
      }
      // Absent players get a point too, which keeps each record in the block equally long.
      block.push_back(value);
      yMax = std::max(yMax, value);
    }
    // Clears just the entries this record set. Left standing, they would give a player missing
    // from the next record a slot there.
    for (const int32_t p : player) slotOf[static_cast<size_t>(p)] = 0;
    if (block.size() >= kBlock * visible.size()) writeBlock();
  }
  // Writes the remaining records, fewer than a full block.
  writeBlock();
  chart_.SetFixedScale(yMin, yMax, 0);
  chart_.Draw();
}

}  // namespace kordex
