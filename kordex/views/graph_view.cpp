/*
 * Holds the choices of the graph window and turns them into event graphs. Selections and mode
 * clicks lead to ComputeGraph, where PrepareGraph settles the records in scope and copies them
 * into a GraphJob; the job runs at once or goes to the runner, and FinishGraph moves its chart
 * into the window's. List positions carry meaning: 0 stands for all games or all maps, and the
 * last map entry for the last x maps. The map list depends on the game, so the game is set first.
 */
#include "kordex/views/graph_view.h"

#include <algorithm>
#include <cmath>

#include "kordex/store/kordex_error.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

void Check(bool inRange) {
  if (!inRange) throw KordexError(ErrorCode::SubscriptOutOfRange);
}

// No third clan among the roster players of a record's slots, in slot order.
bool AtMostTwoClans(const StatisticsModel& model, const SlotMapping& players) {
  // a and b hold the clans met so far, 0 while open. Clans 3, 5, 3 pass; a 7 after them matches
  // neither and fails.
  bool possible = true;
  int a = 0;
  int b = 0;
  for (size_t s = 1; s < players.size(); ++s) {
    const int p = players[s];
    const int x = p == 0 ? 0 : model.PlayerClan(p);
    if (b != 0 && x != a && x != b) possible = false;
    if (a != 0 && x != a) b = x;
    if (a == 0) a = x;
  }
  return possible;
}

}  // namespace

GraphView::GraphView(StatisticsModel& model, ChartData& chart, Dialogs& dialogs, const std::string& lineThickness)
    : model_(model), chart_(chart), dialogs_(dialogs), lineThickness_(lineThickness) {}

// An exception is stored and not let out, since it would end the program on a plain std::thread;
// FinishGraph raises it again.
void GraphJob::Run() {
  ranOn_ = std::this_thread::get_id();
  try {
    if (replay_.ReplayAdded(progress_)) message_ = replay_.DisplayGraphArray(chart_, lineThickness_, &progress_);
  } catch (...) {
    error_ = std::current_exception();
  }
  // Set last, so that whoever sees finished also finds the message, the error and the chart
  // complete.
  progress_.finished = true;
}

void GraphView::Open() {
  AllGraphVisible(true);
  UpdateRanking();
  // Kills; the graph follows at once from "All Games" and "All Maps", so choosing the column
  // draws nothing of its own (nor asks again for the last x maps of the previous choice).
  rankingIndex_ = 0;
  UpdateChooseDate();
  Show();
}

void GraphView::UpdateRanking() {
  // Entry 0 of ColumnName() is left out, so position 0 is column 1; PrepareGraph adds the 1 back.
  chooseRanking_.assign(ColumnName().begin() + 1, ColumnName().begin() + 1 + ColumnCount);
  rankingIndex_ = -1;
}

void GraphView::UpdateChooseDate() {
  FillChooseDate();
  SelectGame(0);
}

void GraphView::FillChooseDate() {
  chooseDate_.assign(1, "All Games");
  for (int g = 1; g <= model_.GameCount(); ++g) chooseDate_.push_back(model_.GameName(g));
  dateIndex_ = -1;
}

void GraphView::UpdateChooseMap() {
  chooseMap_.assign(1, "All Maps");
  for (int m : GameRecords()) chooseMap_.push_back(model_.MapName(m));
  chooseMap_.push_back("Last x Maps");
  mapIndex_ = -1;
}

std::vector<int> GraphView::GameRecords() const {
  std::vector<int> records;
  // Index 0 gives the number of maps, and indexes from 1 give their records.
  const int n = model_.GameMaps(0, game_);
  for (int k = 1; k <= n; ++k) records.push_back(model_.GameMaps(k, game_));
  return records;
}

void GraphView::SelectGame(int index) {
  SetSelection(index, 0);
  ComputeGraph();
}

// The map can be checked only once UpdateChooseMap has built the list for this game. If that check
// raises, the game is already changed and mapIndex_ is -1, so no graph is prepared until a map is
// chosen.
void GraphView::SetSelection(int game, int map) {
  Check(game >= 0 && game < static_cast<int>(chooseDate_.size()));
  dateIndex_ = game_ = game;
  UpdateChooseMap();
  Check(map >= 0 && map < static_cast<int>(chooseMap_.size()));
  mapIndex_ = map;
}

void GraphView::SelectMap(int index) {
  Check(index >= 0 && index < static_cast<int>(chooseMap_.size()));
  mapIndex_ = index;
  ComputeGraph();
}

void GraphView::SelectColumn(int index) {
  Check(index >= 0 && index < static_cast<int>(chooseRanking_.size()));
  rankingIndex_ = index;
  if (visible_ && dateIndex_ >= 0 && mapIndex_ >= 0) ComputeGraph();
}

// The position moves with the game: with 3 maps the entry is at 4.
bool GraphView::LastMapsSelected() const { return mapIndex_ == static_cast<int>(chooseMap_.size()) - 1; }

void GraphView::ComputeGraph() {
  std::unique_ptr<GraphJob> job = PrepareGraph();
  if (!job) return;
  if (runner_) {
    runner_(std::move(job));
    return;
  }
  job->Run();
  FinishGraph(std::move(job));
}

std::unique_ptr<GraphJob> GraphView::PrepareGraph() {
  // Has to come before LastMapsSelected, which is also true for an empty list with nothing
  // selected.
  if (dateIndex_ < 0 || mapIndex_ < 0 || rankingIndex_ < 0) return nullptr;
  std::vector<int> records = GameRecords();
  const int n = static_cast<int>(records.size());
  if (LastMapsSelected()) {
    const auto answer =
        dialogs_.InputBox("Input how many maps shall be displayed (max = " + std::to_string(n) + ")", "Kordex", "");
    // A cancelled box counts as 0 and is raised to 1, so the last map is still shown. With n = 10
    // and x = 3, start is 8 and the first 7 records go; with n = 0, start is held at 1 and nothing
    // is erased.
    const double x = std::clamp(answer ? TextValue(*answer) : 0.0, 1.0, static_cast<double>(std::max(n, 1)));
    const long start = std::clamp(std::lrint(n - x + 1), 1L, static_cast<long>(n) + 1);
    records.erase(records.begin(), records.begin() + (start - 1));
  } else if (mapIndex_ > 0) {
    records = {records[static_cast<size_t>(mapIndex_) - 1]};
  }

  const int column = rankingIndex_ + 1;
  int events = 0;
  bool anyCTF = false;
  for (int m : records) {
    events += model_.MapEvents(0, 0, m);
    anyCTF = anyCTF || model_.IsCTF(m);
  }
  if (column >= ColFlagCaptures && column <= ColTotalCTF && !anyCTF) {
    dialogs_.Message("No maps found with CTF!");
    // In a visible window this computes the frags graph through a ComputeGraph call of its own, so
    // the outer call gets no job.
    SelectColumn(ColFrags - 1);
    return nullptr;
  }
  scope_ = records;
  auto job = std::make_unique<GraphJob>(model_);
  job->lineThickness_ = lineThickness_;
  job->replay_.SetTopSeries(topSeries_);
  // Must come before AddRecord, as it empties the replay's records and sets the mode and roster
  // they are sorted by.
  job->replay_.InitGraphArray(events, mode_, column);
  for (int m : records) job->replay_.AddRecord(m);
  return job;
}

// An error is raised before the window's chart is touched. Neither an error nor a cancel replaces
// finished_, so Replay still gives the last completed graph; one that ended in a message does
// replace it.
void GraphView::FinishGraph(std::unique_ptr<GraphJob> job) {
  if (job->error_) std::rethrow_exception(job->error_);
  if (job->progress_.cancel) {
    chart_.TakeData(ChartData());  // nothing of the previous graph, which no longer fits the choice
    chart_.Hide();
    return;
  }
  chart_.TakeData(std::move(job->chart_));
  if (job->message_) {
    chart_.Hide();
    dialogs_.Message(*job->message_);
  } else {
    chart_.Draw();
  }
  finished_ = std::move(job);
}

const GraphReplay& GraphView::Replay() const {
  Check(finished_ != nullptr);
  return finished_->replay_;
}

void GraphView::SetTopSeries(int n) {
  Check(n >= 1);
  topSeries_ = n;
}

void GraphView::ClickCTFScores() {
  mode_ = mode_ == SeriesMode::Teams ? SeriesMode::Players : SeriesMode::Teams;
  ComputeGraph();
}

std::vector<int> GraphView::ClanCheckRecords() const {
  if (mapIndex_ > 0 && !LastMapsSelected()) return {GameRecords()[static_cast<size_t>(mapIndex_) - 1]};
  // x is not asked for again; the records of the last prepared graph are used.
  if (LastMapsSelected() && !scope_.empty()) return scope_;
  return GameRecords();
}

// A refusal leaves mode_ as it was, and the graph is computed again in that mode. With no records
// all_of is true, so the switch goes through.
void GraphView::ClickClanTeamScores() {
  if (mode_ == SeriesMode::Clans) {
    mode_ = SeriesMode::Players;
  } else {
    const std::vector<int> records = ClanCheckRecords();
    SlotIndex roster(model_, AllDataRecord);
    const bool possible = std::all_of(records.begin(), records.end(),
                                      [&](int m) { return AtMostTwoClans(model_, roster.Map(model_, m)); });
    if (possible) {
      mode_ = SeriesMode::Clans;
    } else {
      dialogs_.Message("There are to few or to many clans in this game.\rCheck on the Player / Clan Edit screen!");
    }
  }
  ComputeGraph();
}

bool GraphView::ClanTeamScoresPossible(int clanMap) const {
  SlotIndex roster(model_, AllDataRecord);
  return AtMostTwoClans(model_, roster.Map(model_, clanMap));
}

}  // namespace kordex
