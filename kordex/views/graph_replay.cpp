/*
 * Turns the event lists of added records into one running line per player, team or clan for a
 * chosen column, and hands the lines to a chart. InitGraphArray must come first, since it fixes
 * the series and sizes the per-series arrays; AddRecord then translates a record's slots into
 * series numbers, and the replay makes one point of each event that touches the column. The newest
 * point lives in current_, while finished ones go to values_ or, during a second replay, straight
 * to the chart. DisplayGraphArray picks the series to show and has FillChart deliver them in
 * blocks.
 */
#include "kordex/views/graph_replay.h"

#include <algorithm>
#include <cmath>

#include "kordex/analysis/ctf_events.h"
#include "kordex/analysis/formulas.h"
#include "kordex/analysis/pattern_table.h"
#include "kordex/store/checked_int.h"
#include "kordex/store/kordex_error.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

constexpr int kPointsPerBlock = 64;  // points handed to the chart at a time
constexpr int kBlueColour = 1;
constexpr int kRedColour = 12;

void Check(bool inRange) {
  if (!inRange) throw KordexError(ErrorCode::SubscriptOutOfRange);
}

bool ColumnIn(int column, std::initializer_list<int> columns) {
  return std::find(columns.begin(), columns.end(), column) != columns.end();
}

}  // namespace

// Entry 0 of seriesName_ is blank, so real series count from 1 and seriesCount_ is one less than
// the size. In clans mode "No Clan assigned" takes series 1, which moves clan c to series c + 1.
void GraphReplay::InitGraphArray(int fragHisC, SeriesMode mode, int column) {
  Check(column >= 1 && column <= ColumnCount && fragHisC >= 0);
  mode_ = mode;
  column_ = column;
  seriesName_.assign(1, std::string());
  switch (mode) {
    case SeriesMode::Players:
      for (int p = 1; p <= model_.PlayerCount(); ++p) seriesName_.push_back(model_.SlotName(AllDataRecord, p));
      break;
    case SeriesMode::Teams: seriesName_.insert(seriesName_.end(), {"Blue", "Red"}); break;
    case SeriesMode::Clans:
      seriesName_.push_back("No Clan assigned");
      for (int c = 1; c <= model_.ClanCount(); ++c) seriesName_.push_back(model_.ClanName(c));
      break;
  }
  seriesCount_ = static_cast<int>(seriesName_.size()) - 1;
  // Stride() is taken from seriesCount_, so the count has to be set before this line and before
  // ResetRunningValues.
  hidden_.assign(Stride(), 0);
  if (mode == SeriesMode::Players)
    for (int p = 1; p <= seriesCount_; ++p) hidden_[static_cast<size_t>(p)] = model_.PlayerHidden(p);
  suicideFactor_ = model_.SuicideFactor;
  if (mode == SeriesMode::Teams)
    roster_.reset();
  else
    roster_.emplace(model_, AllDataRecord);
  records_.clear();
  eventCount_ = 0;
  keepAll_ = true;
  ResetRunningValues();
}

// keepAll_ is left alone: when FillChart resets for its second replay it stays false, so that pass
// does not build up values_ again.
void GraphReplay::ResetRunningValues() {
  last_ = 0;
  current_.assign(Stride(), 0.0f);  // point 0
  values_.clear();
  yMax_ = 0;
  moved_.assign(Stride(), 0);
  seriesKills_.assign(Stride(), 0);
  seriesDeaths_.assign(Stride(), 0);
  seriesSkill_.assign(Stride(), kStartSkill);
}

const std::string& GraphReplay::SeriesName(int series) const {
  Check(series >= 0 && series <= seriesCount_);
  return seriesName_[static_cast<size_t>(series)];
}

// Earlier points raise SubscriptOutOfRange once the table has been dropped. A point is one run of
// Stride() floats: with 4 series (stride 5), series 2 of point 3 is at 3 * 5 + 2 = 17.
float GraphReplay::GraphArray(int series, int point) const {
  Check(series >= 0 && series <= seriesCount_ && point >= 0 && point <= last_);
  if (point == last_) return current_[static_cast<size_t>(series)];
  Check(keepAll_);
  return values_[static_cast<size_t>(point) * Stride() + static_cast<size_t>(series)];
}

// current_ is not cleared, so the new point starts with the last one's values. Callers must use
// SetLast after this call, or the change would land in the point being finished.
int GraphReplay::NewPoint() {
  // The newest point is complete: keep it whole, or hand it to the chart being filled.
  if (keepAll_ && values_.size() + 2 * Stride() > keptValues_) {
    // Two strides are counted, the finished point about to be stored and the new one in current_.
    // With a limit of 10 and a stride of 3, six stored values give 6 + 6 = 12, and the table is
    // given up.
    keepAll_ = false;
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<float>().swap(values_);
  }
  if (keepAll_) values_.insert(values_.end(), current_.begin(), current_.end());
  // Point 0 is not handed over, as the chart's points start at 1. The last point has no successor
  // to push it out, so FillChart hands that one over itself.
  if (filling_ && last_ >= 1) KeepPoint(current_.data());
  return ++last_;
}

void GraphReplay::SetLast(int series, float value) {
  current_[static_cast<size_t>(series)] = value;
  yMax_ = std::max<double>(yMax_, value);
  moved_[static_cast<size_t>(series)] |= value != kStartSkill;
}

void GraphReplay::SortPlayersIntoRoster(int m, Record& record) { record.slotSeries = roster_->Map(model_, m); }

void GraphReplay::SortPlayersIntoBlueAndRed(int m, Record& record) const {
  const int n = model_.MapPlayerCount(m);
  record.slotSeries.assign(static_cast<size_t>(n) + 1, 0);
  // Team 0 becomes series 1 (Blue) and team 1 series 2 (Red); CountSides raises an error for a
  // number beyond those.
  for (int s = 1; s <= n; ++s) record.slotSeries[static_cast<size_t>(s)] = ToInt32(model_.SlotTeam(m, s) + 1L);
  CountSides(record);
}

void GraphReplay::SortPlayersIntoZeroClans(int m, Record& record) {
  record.slotSeries = roster_->Map(model_, m);
  for (size_t s = 1; s < record.slotSeries.size(); ++s) {
    const int p = record.slotSeries[s];
    // Clan 0 becomes series 1 and clan 2 becomes series 3. A slot without a roster player stays in
    // series 0 and is not counted as clanless.
    record.slotSeries[s] = p == 0 ? 0 : ToInt32(model_.PlayerClan(p) + 1L);
  }
  CountSides(record);
}

void GraphReplay::CountSides(Record& record) const {
  record.sideSize.assign(Stride(), 0);
  for (size_t s = 1; s < record.slotSeries.size(); ++s) {
    Check(record.slotSeries[s] >= 0 && record.slotSeries[s] <= seriesCount_);
    ++record.sideSize[static_cast<size_t>(record.slotSeries[s])];
  }
}

// sideSize includes the capturer, so one is taken off: a capture by a side of 4 slots adds the
// award's amount plus three bonuses. In players mode the capturer's line gets just the amount.
std::optional<double> GraphReplay::EventPoints(int kind, int series, const Record& record) const {
  const int c = column_;
  if (kind == KindSuicide) {
    if (c == ColSuicides) return 1;
    if (c == ColFrags || c == ColTotalPoints) return suicideFactor_;
    return std::nullopt;
  }
  // A CTF event counts in its own column and the two totals.
  const CtfAward award = CtfAwardOf(kind);
  if (award.column == 0 || !ColumnIn(c, {award.column, ColTotalCTF, ColTotalPoints})) return std::nullopt;
  // A side's capture earns it the capturer's points and the bonus of every other member.
  if (kind == KindFlagCapture && mode_ != SeriesMode::Players)
    return award.amount + kCaptureSideBonus * (record.sideSize.at(static_cast<size_t>(series)) - 1);
  return award.amount;
}

void GraphReplay::AddRecord(int m) {
  Record& record = records_.emplace_back();
  switch (mode_) {
    case SeriesMode::Players: SortPlayersIntoRoster(m, record); break;
    case SeriesMode::Teams: SortPlayersIntoBlueAndRed(m, record); break;
    case SeriesMode::Clans: SortPlayersIntoZeroClans(m, record); break;
  }
  record.events = model_.EventList(m);
  eventCount_ += static_cast<int64_t>(record.events.size());
}

// The record also stays in records_, so a second replay in FillChart covers it too.
void GraphReplay::MapIntoGraphArray(int m) {
  AddRecord(m);
  ReplayRecord(records_.back());
}

bool GraphReplay::ReplayAdded(GraphProgress& progress) {
  progress.total = eventCount_;
  return ReplayAll(progress);
}

// cancel is read between records, so a record once begun is replayed to its end. done is added to
// and not reset, which lets a second replay count on from the first.
bool GraphReplay::ReplayAll(GraphProgress& progress) {
  for (const Record& record : records_) {
    if (progress.cancel) return false;
    ReplayRecord(record);
    progress.done += static_cast<int64_t>(record.events.size());
  }
  return true;
}

// A positive second is the killer's slot and subject the victim's; otherwise -second is the kind
// of an event that subject caused alone. Events that do not touch the column make no point, so
// point numbers can lag behind event numbers.
void GraphReplay::ReplayRecord(const Record& record) {
  const auto seriesOf = [&](int slot) {
    Check(slot >= 0 && static_cast<size_t>(slot) < record.slotSeries.size());
    const int series = record.slotSeries[static_cast<size_t>(slot)];
    Check(series <= seriesCount_);
    return series;
  };
  for (const auto& [subject, second] : record.events) {
    const int s = seriesOf(subject);
    if (second > 0) {
      const int k = seriesOf(second);
      if (column_ == ColSkill) {
        CalcSkill(k, s);
      } else if (column_ == ColEfficiency) {
        CalcEff(k, s);
      } else if (ColumnIn(column_, {ColKills, ColFrags, ColTotalPoints})) {
        FragIntoArray(1, k);
      } else if (column_ == ColDeaths) {
        FragIntoArray(1, s);
      }
    } else if (auto points = EventPoints(-second, s, record)) {
      FragIntoArray(*points, s);
    }
  }
}

// The sum is made after NewPoint, while current_ still holds the old total: a player at 7 who
// gains 1 has 8 in the new point, and the finished one keeps 7.
void GraphReplay::FragIntoArray(double points, int player) {
  Check(player >= 0 && player <= seriesCount_);
  NewPoint();
  SetLast(player, static_cast<float>(current_[static_cast<size_t>(player)] + points));
}

// Both counts are raised before either value is worked out, because killer and target can share a
// series: its first such kill gives 1 kill, 1 death and 50. With 3 kills and 1 death the value is
// 75.
void GraphReplay::CalcEff(int killer, int target) {
  Check(killer >= 0 && killer <= seriesCount_ && target >= 0 && target <= seriesCount_);
  auto& kills = seriesKills_[static_cast<size_t>(killer)];
  kills = CheckedAdd32(kills, 1);
  auto& deaths = seriesDeaths_[static_cast<size_t>(target)];
  deaths = CheckedAdd32(deaths, 1);
  NewPoint();
  for (int series : {killer, target}) {
    const double k = seriesKills_[static_cast<size_t>(series)];
    const double d = seriesDeaths_[static_cast<size_t>(series)];
    SetLast(series, static_cast<float>(k + d == 0 ? 50.0 : 100.0 * k / (k + d)));
  }
}

// The killer's gain is a share of the target's skill before that is lowered, so the order of the
// two steps matters. With both at the start value, the target falls and is lifted back to the
// start. If both are one series, k and t are the same float, which gains first and then loses.
void GraphReplay::CalcSkill(int killer, int target) {
  Check(killer >= 0 && killer <= seriesCount_ && target >= 0 && target <= seriesCount_);
  float& k = seriesSkill_[static_cast<size_t>(killer)];
  k = std::floor(k + seriesSkill_[static_cast<size_t>(target)] / static_cast<float>(kSkillStep));
  float& t = seriesSkill_[static_cast<size_t>(target)];
  t = t - t / static_cast<float>(kSkillStep);
  if (t < kStartSkill) t = kStartSkill;
  const int point = NewPoint();
  // Every series shows its skill; after the first point only these two can have moved.
  if (point == 1) {
    // current_ starts at zeros, not at the start skill, so the first point has to raise every
    // series.
    for (int series = 1; series <= seriesCount_; ++series) SetLast(series, seriesSkill_[static_cast<size_t>(series)]);
  } else {
    for (int series : {killer, target}) SetLast(series, seriesSkill_[static_cast<size_t>(series)]);
  }
}

void GraphReplay::KeepPoint(const float* point) {
  for (int p : filledSeries_) block_.push_back(point[p]);
  if (block_.size() >= kPointsPerBlock * filledSeries_.size()) FlushPoints();
}

void GraphReplay::FlushPoints() {
  // The max keeps the division defined when no series is shown; n is then 0. Otherwise 130 points
  // go out as blocks of 64, 64 and 2.
  const int n = static_cast<int>(block_.size() / std::max<size_t>(filledSeries_.size(), 1));
  filling_->SetPoints(blockFirst_, n, block_);
  blockFirst_ += n;
  block_.clear();
}

// filling_ is what makes NewPoint hand points over during a second replay, which can reproduce
// just the points made from records_. It is cleared before returning, so later points do not go to
// this chart.
bool GraphReplay::FillChart(ChartData& chart, const std::vector<char>& shown, GraphProgress& progress) {
  filledSeries_.clear();
  for (int p = 1; p <= seriesCount_; ++p)
    if (shown[static_cast<size_t>(p)]) filledSeries_.push_back(p);
  filling_ = &chart;
  blockFirst_ = 1;
  block_.clear();
  bool done = true;
  const int t = last_;
  if (keepAll_) {
    // Points 1 to t - 1 come from the table and point t from current_. The cancel flag is read
    // once every 65536 points.
    for (int k = 1; k < t && done; ++k) {
      KeepPoint(&values_[static_cast<size_t>(k) * Stride()]);
      done = k % (1 << 16) != 0 || !progress.cancel;
    }
    if (done) KeepPoint(current_.data());
  } else {
    // The table was too large to keep: the records are replayed again, and each point goes
    // to the chart as it is complete.
    const std::vector<float> last = current_;  // with the dropped series cleared
    // After ReplayAdded, done already stands at eventCount_, so the total is doubled to match.
    progress.total = 2 * eventCount_;
    ResetRunningValues();
    done = ReplayAll(progress);
    if (done) KeepPoint(current_.data());
    current_ = last;
  }
  if (done) FlushPoints();
  filling_ = nullptr;
  return done;
}

// v must equal the number of entries set in shown, as the caller passes it on as the chart's
// number of sets. With 18 shown and a limit of 15, the three lowest last values are switched off
// and v becomes 15.
void GraphReplay::KeepTopSeries(std::vector<char>& shown, int& v, ChartData& chart) const {
  if (v <= topSeries_) return;
  std::vector<int> ranked;
  for (int p = 1; p <= seriesCount_; ++p)
    if (shown[static_cast<size_t>(p)]) ranked.push_back(p);
  // The largest last values; between equal ones the earlier series.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [&](int a, int b) { return current_[static_cast<size_t>(a)] > current_[static_cast<size_t>(b)]; });
  for (size_t i = static_cast<size_t>(topSeries_); i < ranked.size(); ++i) shown[static_cast<size_t>(ranked[i])] = 0;
  const char* kind = mode_ == SeriesMode::Players ? "players" : mode_ == SeriesMode::Clans ? "clans" : "teams";
  const int others = v - topSeries_;
  chart.SetNote("The " + std::to_string(topSeries_) + " of " + std::to_string(v) + " " + kind + " with the most " +
                ColumnName()[static_cast<size_t>(column_)] + " are shown; " + std::to_string(others) +
                (others == 1 ? " other is" : " others are") + " left out.");
  v = topSeries_;
}

std::optional<std::string> GraphReplay::DisplayGraphArray(ChartData& chart, const std::string& lineThickness,
                                                          GraphProgress* progress) {
  GraphProgress unwatched;
  const int t = GraphPointCount() - 1;
  chart.ClearData();
  chart.SetThickLines(true);
  chart.SetPatternedLines(false);
  if (t == 0) {
    chart.Hide();
    return "There is no graph: this selection has no events for " + ColumnName()[static_cast<size_t>(column_)] + ".";
  }

  std::vector<char> shown(Stride(), 0);
  int v = 0;
  for (int p = 1; p <= seriesCount_; ++p) {
    // For skill this lets in every series that is not hidden, since each has at least the start
    // value from point 1 on; the moved_ step below drops the idle ones.
    shown[static_cast<size_t>(p)] = GraphArray(p, t) > 0 && !hidden_[static_cast<size_t>(p)];
    v += shown[static_cast<size_t>(p)];
  }
  if (v < 2 || t < 2) {
    chart.Hide();
    return "Not enough data to display a graph!";
  }
  chart.Hide();
  // One above the start skill, so that the fixed scale has some height even when no series rose.
  double yMax = 1001;
  if (column_ == ColSkill) {
    // A series that never left the start value says nothing; it is dropped.
    yMax = std::max(yMax, yMax_);
    for (int p = 1; p <= seriesCount_; ++p) {
      if (!moved_[static_cast<size_t>(p)]) {
        current_[static_cast<size_t>(p)] = 0;
        v -= shown[static_cast<size_t>(p)];
        shown[static_cast<size_t>(p)] = 0;
      }
    }
  }
  KeepTopSeries(shown, v, chart);
  chart.SetNumSets(v);

  // One point per event; the window thins the lines to its pixels when it draws them.
  const int points = t;
  chart.SetNumPoints(points);
  chart.SetPointLabels(false);
  if (points < 31) {
    chart.SetTickEvery(1);
    chart.SetLabelEvery(1);
  } else {
    // With 45 points a tick falls every 45 / 10 + 1 = 5 points, and the ten labels go to 4, 9, 13
    // and so on up to 45.
    chart.SetTickEvery(points / 10 + 1);
    chart.SetPointLabels(true);
    chart.SetLabelEvery(1);
    // Ten labels that name the event each position stands for.
    for (int j = 1; j <= 10; ++j)
      chart.SetPointLabel(static_cast<int>(points / 10.0 * j), std::to_string(static_cast<int>(t / 10.0 * j)));
  }
  if (column_ == ColSkill) {
    chart.SetFixedScale(kStartSkill, yMax, 5);
    chart.SetLabelEvery(5);
  } else {
    chart.SetAutoScale();
  }

  // A cancel gives the same empty result as a drawn graph, so the caller has to look at
  // progress->cancel to tell them apart.
  if (!FillChart(chart, shown, progress ? *progress : unwatched)) return std::nullopt;
  int series = 0;
  const int width = static_cast<int>(std::lrint(TextValue(lineThickness)));
  for (int p = 1; p <= seriesCount_; ++p) {
    if (!shown[static_cast<size_t>(p)]) continue;
    // The chart numbers its sets without gaps, in the order of filledSeries_: if series 2 and 5
    // are shown, they are sets 1 and 2.
    ++series;
    chart.SetLineWidth(series, width);
    // The colour goes by p and not by the set number, because Red without Blue would be set 1.
    if (mode_ == SeriesMode::Teams) chart.SetColour(series, p == 1 ? kBlueColour : kRedColour);
    chart.AddLegend(SeriesName(p));
  }
  chart.Draw();
  chart.Show();
  return std::nullopt;
}

}  // namespace kordex
