/*
 * Turns the events of a run of records into one chart line per series. InitGraphArray fixes the
 * series and the column, MapIntoGraphArray then takes the records one by one, and
 * DisplayGraphArray comes last. For each record the slots are first mapped to series; an event
 * that counts for the column then opens a point with NewPoint and changes it with SetLast. The
 * point in progress lives in current_, while finished points go to values_ or, during a second
 * replay, to sampled_.
 */
#include "kordex/views/graph_replay.h"

#include <algorithm>
#include <cmath>

#include "kordex/store/checked_int.h"
#include "kordex/store/kordex_error.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

constexpr int kMaxChartValues = 3800;  // series x points a graph gets at most
constexpr int kBlueColour = 1;
constexpr int kRedColour = 12;

void Check(bool inRange) {
  if (!inRange) throw KordexError(ErrorCode::SubscriptOutOfRange);
}

bool ColumnIn(int column, std::initializer_list<int> columns) {
  return std::find(columns.begin(), columns.end(), column) != columns.end();
}

}  // namespace

void GraphReplay::InitGraphArray(int fragHisC, SeriesMode mode, int column) {
  Check(column >= 1 && column <= ColumnCount && fragHisC >= 0);
  mode_ = mode;
  column_ = column;
  // Entry 0 belongs to events of slots without a series, so the real series count from 1 and
  // seriesCount_ is one less than the number of names. In clan mode series 1 holds the players
  // without a clan and clan c is series c + 1, so clan 2 is series 3.
  seriesName_.assign(1, std::string());
  switch (mode) {
    case SeriesMode::Players:
      for (int p = 1; p <= model_.PlayerCount(); ++p) seriesName_.push_back(model_.SlotName(AllDataRecord, p));
      break;
    case SeriesMode::Teams:
      seriesName_.insert(seriesName_.end(), {"Blue", "Red"});
      break;
    case SeriesMode::Clans:
      seriesName_.push_back("No Clan assigned");
      for (int c = 1; c <= model_.ClanCount(); ++c) seriesName_.push_back(model_.ClanName(c));
      break;
  }
  seriesCount_ = static_cast<int>(seriesName_.size()) - 1;
  if (mode == SeriesMode::Teams)
    roster_.reset();
  else
    roster_.emplace(model_, AllDataRecord);
  records_.clear();
  // An earlier large graph may have switched this off, so each new replay has to start with it on.
  keepAll_ = true;
  sampleStep_ = 0;
  ResetRunningValues();
}

// The per-series vectors are sized by Stride(), so seriesCount_ must be final before this runs.
// keepAll_, records_ and the sampling fields are left alone because SampleAgain sets up its
// sampling first, then calls this and replays records_.
void GraphReplay::ResetRunningValues() {
  last_ = 0;
  current_.assign(Stride(), 0.0f);  // point 0
  values_.clear();
  yMax_ = 0;
  moved_.assign(Stride(), 0);
  sampled_.clear();
  seriesKills_.assign(Stride(), 0);
  seriesDeaths_.assign(Stride(), 0);
  seriesSkill_.assign(Stride(), kStartSkill);
}

const std::string& GraphReplay::SeriesName(int series) const {
  Check(series >= 0 && series <= seriesCount_);
  return seriesName_[static_cast<size_t>(series)];
}

// The newest point is readable at any time; an older one raises SubscriptOutOfRange once the table
// has been given up.
float GraphReplay::GraphArray(int series, int point) const {
  Check(series >= 0 && series <= seriesCount_ && point >= 0 && point <= last_);
  if (point == last_) return current_[static_cast<size_t>(series)];
  Check(keepAll_);
  return values_[static_cast<size_t>(point) * Stride() + static_cast<size_t>(series)];
}

// The table needs room for the finished point and the new one, otherwise it is dropped for the
// rest of this graph. With a limit of 12 values and a stride of 3, values_ grows to 9; the next
// call finds 9 + 6 > 12 and drops it.
int GraphReplay::NewPoint() {
  // The newest point is complete: keep it whole, or as a sample of the second replay.
  if (keepAll_ && values_.size() + 2 * Stride() > keptValues_) {
    keepAll_ = false;
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<float>().swap(values_);
  }
  if (keepAll_) values_.insert(values_.end(), current_.begin(), current_.end());
  if (sampleStep_ > 0 && last_ >= 1 && last_ <= sampleLast_ && (last_ - 1) % sampleStep_ == 0)
    for (int p : sampledSeries_) sampled_.push_back(current_[static_cast<size_t>(p)]);
  return ++last_;
}

// moved_ has a meaning only for the skill column; in the others nearly every value differs from
// the start skill.
void GraphReplay::SetLast(int series, float value) {
  current_[static_cast<size_t>(series)] = value;
  yMax_ = std::max<double>(yMax_, value);
  moved_[static_cast<size_t>(series)] |= value != kStartSkill;
}

void GraphReplay::SortPlayersIntoRoster(int m) { slotSeries_ = roster_->Map(model_, m); }

void GraphReplay::SortPlayersIntoBlueAndRed(int m) {
  const int n = model_.MapPlayerCount(m);
  slotSeries_.assign(static_cast<size_t>(n) + 1, 0);
  for (int s = 1; s <= n; ++s) slotSeries_[static_cast<size_t>(s)] = ToInt32(model_.SlotTeam(m, s) + 1L);
  CountSides();
}

void GraphReplay::SortPlayersIntoZeroClans(int m) {
  slotSeries_ = roster_->Map(model_, m);
  for (size_t s = 1; s < slotSeries_.size(); ++s) {
    const int p = slotSeries_[s];
    // A slot that matches no roster player stays in series 0, while a player of clan 0 goes to
    // series 1.
    slotSeries_[s] = p == 0 ? 0 : ToInt32(model_.PlayerClan(p) + 1L);
  }
  CountSides();
}

// Needs slotSeries_ of the current record. EventPoints uses the sizes to credit a whole side for a
// capture, so they have to be counted again for each record.
void GraphReplay::CountSides() {
  sideSize_.assign(Stride(), 0);
  for (size_t s = 1; s < slotSeries_.size(); ++s) {
    Check(slotSeries_[s] >= 0 && slotSeries_[s] <= seriesCount_);
    ++sideSize_[static_cast<size_t>(slotSeries_[s])];
  }
}

// The upper check matters for the player mode, where CountSides has not already tested the map
// against seriesCount_.
int GraphReplay::SeriesOfSlot(int slot) const {
  Check(slot >= 0 && static_cast<size_t>(slot) < slotSeries_.size());
  const int series = slotSeries_[static_cast<size_t>(slot)];
  Check(series <= seriesCount_);
  return series;
}

std::optional<double> GraphReplay::EventPoints(int kind, int series) const {
  const int c = column_;
  switch (kind) {
    case 2:
      if (c == ColSuicides) return 1;
      if (c == ColFrags || c == ColTotalPoints) return model_.SuicideFactor;
      return std::nullopt;
    case 3:
      if (!ColumnIn(c, {ColFlagCaptures, ColTotalCTF, ColTotalPoints})) return std::nullopt;
      // A capture earns the capturer 15 and every other member of his side 10.
      if (mode_ == SeriesMode::Players) return 15;
      // The capturer's 15 and the 10 of each mate fall into one series here: a side of four gains
      // 15 + 10 * 3 = 45.
      return 15 + 10 * (sideSize_.at(static_cast<size_t>(series)) - 1);
    case 4:
      return ColumnIn(c, {ColFlagDefences, ColTotalCTF, ColTotalPoints}) ? std::optional<double>(1) : std::nullopt;
    case 5:
      return ColumnIn(c, {ColFlagReturns, ColTotalCTF, ColTotalPoints}) ? std::optional<double>(1) : std::nullopt;
    case 6:
      return ColumnIn(c, {ColCarrierDefences, ColTotalCTF, ColTotalPoints}) ? std::optional<double>(2) : std::nullopt;
    case 7:
    case 8:
      if (!ColumnIn(c, {ColCaptureAssists, ColTotalCTF, ColTotalPoints})) return std::nullopt;
      return kind == 7 ? 1 : 2;
    case 9:
    case 10:
      return ColumnIn(c, {ColCarrierFrag, ColTotalCTF, ColTotalPoints}) ? std::optional<double>(2) : std::nullopt;
    default:
      return std::nullopt;
  }
}

void GraphReplay::MapIntoGraphArray(int m) {
  records_.push_back(m);
  ReplayRecord(m);
}

// Works from the model and the record number alone, so a second run over records_ yields the same
// points in the same order; SampleAgain relies on that.
void GraphReplay::ReplayRecord(int m) {
  switch (mode_) {
    case SeriesMode::Players: SortPlayersIntoRoster(m); break;
    case SeriesMode::Teams: SortPlayersIntoBlueAndRed(m); break;
    case SeriesMode::Clans: SortPlayersIntoZeroClans(m); break;
  }
  for (const auto& [subject, second] : model_.EventList(m)) {
    const int s = SeriesOfSlot(subject);
    // A positive second entry is the killer's slot and the subject is the one killed. Zero or a
    // negative entry is an event of the subject alone, whose kind is the entry with its sign
    // turned.
    if (second > 0) {
      const int k = SeriesOfSlot(second);
      if (column_ == ColSkill) {
        CalcSkill(k, s);
      } else if (column_ == ColEfficiency) {
        CalcEff(k, s);
      } else if (ColumnIn(column_, {ColKills, ColFrags, ColTotalPoints})) {
        FragIntoArray(1, k);
      } else if (column_ == ColDeaths) {
        FragIntoArray(1, s);
      }
    } else if (auto points = EventPoints(-second, s)) {
      FragIntoArray(*points, s);
    }
  }
}

void GraphReplay::FragIntoArray(double points, int player) {
  Check(player >= 0 && player <= seriesCount_);
  NewPoint();
  SetLast(player, static_cast<float>(current_[static_cast<size_t>(player)] + points));
}

// Killer and target may be the same series, for instance when both are on one team; it then gets a
// kill and a death and is simply set twice. A series with no kill or death yet stays at 0 from
// point 0.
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
    // Three kills and one death give 100 * 3 / 4 = 75.
    SetLast(series, static_cast<float>(k + d == 0 ? 50.0 : 100.0 * k / (k + d)));
  }
}

void GraphReplay::CalcSkill(int killer, int target) {
  Check(killer >= 0 && killer <= seriesCount_ && target >= 0 && target <= seriesCount_);
  float& k = seriesSkill_[static_cast<size_t>(killer)];
  // The killer gains from the target's skill before the target loses any, so this comes first. A
  // killer at 1000 against a target at 1200 rises to 1006, and the target falls to 1194. A target
  // at 1000 would fall to 995 and is held at the start value.
  k = std::floor(k + seriesSkill_[static_cast<size_t>(target)] / 200.0f);
  float& t = seriesSkill_[static_cast<size_t>(target)];
  t = t - t / 200.0f;
  if (t < kStartSkill) t = kStartSkill;
  const int point = NewPoint();
  // Every series shows its skill; after the first point only these two can have moved.
  if (point == 1) {
    // Point 0 is all zeros, so without this a series with no event yet would be drawn at 0 instead
    // of at its start skill.
    for (int series = 1; series <= seriesCount_; ++series) SetLast(series, seriesSkill_[static_cast<size_t>(series)]);
  } else {
    for (int series : {killer, target}) SetLast(series, seriesSkill_[static_cast<size_t>(series)]);
  }
}

// Sampling happens in NewPoint, which stores the shown series in ascending order for each kept
// point. DisplayGraphArray reads sampled_ back with one running index, so both sides must use the
// same shown flags, step and last point.
void GraphReplay::SampleAgain(int step, int lastSampled, const std::vector<char>& shown) {
  const std::vector<float> last = current_;
  sampledSeries_.clear();
  for (int p = 1; p <= seriesCount_; ++p)
    if (shown[static_cast<size_t>(p)]) sampledSeries_.push_back(p);
  sampleStep_ = step;
  sampleLast_ = lastSampled;
  ResetRunningValues();
  for (int m : records_) ReplayRecord(m);
  // NewPoint stores a point only when the next one begins. With step 1 the limit is the newest
  // point itself, which would be missing without this extra call; the count is then put back.
  NewPoint();  // lets the newest point be sampled too
  --last_;
  sampleStep_ = 0;
  current_ = last;  // with the dropped series cleared
}

bool GraphReplay::DisplayGraphArray(ChartData& chart, Dialogs& dialogs, const std::string& lineThickness) {
  const int t = GraphPointCount() - 1;
  chart.ClearData();
  chart.SetThickLines(true);
  chart.SetPatternedLines(false);

  std::vector<char> shown(Stride(), 0);
  int v = 0;
  for (int p = 1; p <= seriesCount_; ++p) {
    const bool hidden = mode_ == SeriesMode::Players && model_.PlayerHidden(p);
    // A series whose final value is zero or negative gets no line, even if it was higher earlier.
    shown[static_cast<size_t>(p)] = GraphArray(p, t) > 0 && !hidden;
    v += shown[static_cast<size_t>(p)];
  }
  if (v < 2 || t < 2) {
    dialogs.Message("Not enough data to display a graph!");
    chart.Hide();
    return false;
  }
  chart.Hide();
  double yMax = 1001;
  // From the first point on every series stands at the start skill or above, so the test for a
  // positive value cannot weed out idle ones; moved_ does it here.
  if (column_ == ColSkill) {
    // A series that never left the start value says nothing; it is dropped.
    yMax = std::max(yMax, yMax_);
    for (int p = 1; p <= seriesCount_; ++p) {
      if (!moved_[static_cast<size_t>(p)]) {
        current_[static_cast<size_t>(p)] = 0;
        // Subtracts 0 for a series that is already out, so none is counted twice.
        v -= shown[static_cast<size_t>(p)];
        shown[static_cast<size_t>(p)] = 0;
      }
    }
  }
  chart.SetNumSets(v);

  // Thin out to about kMaxChartValues values: every step-th event becomes a point.
  int step = 1;
  int points = t;
  if (static_cast<long>(v) * t >= kMaxChartValues) {
    // Four series over 10000 events give 3800 / 4 = 950 and a step of 10000 / 950 + 1 = 11, hence
    // 10000 / 11 + 1 = 910 points. The division by v is sound because v * t reaches the limit only
    // when v is above 0.
    step = t / std::max(1, kMaxChartValues / v) + 1;
    points = t / step + 1;
  }
  chart.SetNumPoints(points);
  chart.SetPointLabels(false);
  if (points < 31) {
    chart.SetTickEvery(1);
    chart.SetLabelEvery(1);
  } else {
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

  // Has to wait until the step is known and the idle skill series are out of shown, since both
  // decide what is sampled.
  if (!keepAll_) SampleAgain(step, t + 1 - step, shown);
  int x = 1;
  size_t sample = 0;
  for (int k = 1; k <= t + 1 - step; k += step) {
    x = std::max(1, k / step);
    int series = 0;
    for (int p = 1; p <= seriesCount_; ++p)
      if (shown[static_cast<size_t>(p)]) chart.SetValue(++series, x, keepAll_ ? GraphArray(p, k) : sampled_[sample++]);
  }
  // The loop can end short of the announced number: in the example above the last k is 9989, which
  // lands on x = 908.
  if (x > 1) chart.SetNumPoints(x);
  int series = 0;
  const int width = static_cast<int>(std::lrint(TextValue(lineThickness)));
  for (int p = 1; p <= seriesCount_; ++p) {
    if (!shown[static_cast<size_t>(p)]) continue;
    ++series;
    // The last sample lies before the newest event, so its place is given the final value and the
    // line ends on the true result.
    if (step > 1) chart.SetValue(series, x, GraphArray(p, t));
    chart.SetLineWidth(series, width);
    if (mode_ == SeriesMode::Teams) chart.SetColour(series, p == 1 ? kBlueColour : kRedColour);
    chart.AddLegend(SeriesName(p));
  }
  chart.Draw();
  chart.Show();
  return true;
}

}  // namespace kordex
