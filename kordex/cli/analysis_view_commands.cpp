// Commands that print what the ranking, league, player versus player, history and graph
// windows show.

#include <algorithm>
#include <ostream>

#include "kordex/cli/command_helpers.h"
#include "kordex/views/graph_view.h"
#include "kordex/views/history_view.h"
#include "kordex/views/league_view.h"
#include "kordex/views/pvp_view.h"
#include "kordex/views/ranking_view.h"

namespace kordex::cli {
namespace {

void PrintChart(std::ostream& out, const ChartData& chart) {
  chart.WriteTabSeparated(out);
  out << '\n';
}

// --hide first, so the table drawn for --game and --map leaves those players out too.
void PrepareSelection(CommandContext& c) {
  HidePlayers(c);
  SelectGameAndMap(c);
}

// Entry 0 of ColumnName() is left out, so index 0 on the command line means ColumnName()[1] and
// the last valid index is ColumnCount - 1. RunRanking and RunGraph hand that zero-based index to
// their view.
std::vector<std::string> ColumnNames() {
  return std::vector<std::string>(ColumnName().begin() + 1, ColumnName().begin() + 1 + ColumnCount);
}

// Up to five digits and nothing else; 0 for any other text.
int SmallWholeNumber(const std::string& text) {
  // The length limit keeps std::stoi within int: the largest accepted text is "99999". Signs,
  // blanks and points fail the digit test, so "-3" and "1.5" give 0, as does "0" itself. Callers
  // must therefore treat 0 as invalid.
  const bool digits = !text.empty() && text.size() < 6 &&
                      std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  return digits ? std::stoi(text) : 0;
}

int ColumnOption(CommandContext& c) {
  const auto column = c.args.Value("--column");
  if (!column) throw UsageError{"the command needs --column NAME"};
  return PickEntry(ColumnNames(), *column, "column");
}

// Hiding and selecting come first, so the view is built on the selection the options ask for. The
// column is chosen before the branch because both the table and the graph depend on it.
int RunRanking(CommandContext& c) {
  PrepareSelection(c);
  ChartData chart;
  RankingView view(c.session.selection, chart);
  view.Activate();
  view.SelectColumn(ColumnOption(c));
  if (!c.args.Has("--graph")) {
    view.PRanking().WriteTabSeparated(c.out);
    return kExitOk;
  }
  // A graph that cannot be drawn is a refusal with a message, not a usage error: the options are
  // valid, but the data does not suffice.
  if (!view.DisplayGraphEnabled()) {
    c.dialogs.Message("The ranking graph needs at least two map records.");
    return kExitRefused;
  }
  view.DrawGraph();
  PrintChart(c.out, chart);
  return kExitOk;
}

int RunLeague(CommandContext& c) {
  // The league covers every record, whatever the main window shows.
  HidePlayers(c);
  // The view takes the chart by reference, so the chart is declared first and outlives it. It is
  // printed only with --graph.
  ChartData chart;
  LeagueView view(c.session.model, chart);
  view.SelectByPoints(c.args.Has("--by-points"));
  if (c.args.Has("--graph")) {
    view.DrawGraph();
    PrintChart(c.out, chart);
  } else {
    view.LTable().WriteTabSeparated(c.out);
  }
  return kExitOk;
}

int RunPvp(CommandContext& c) {
  const auto left = c.args.Value("--left"), right = c.args.Value("--right");
  // Checked before PrepareSelection, so a call without both names ends before any player is hidden
  // or another record selected.
  if (!left || !right) throw UsageError{"pvp needs --left NAME and --right NAME"};
  PrepareSelection(c);
  c.session.selection.MakeTotals();  // the players of a total are compared in its record
  PvpView view(c.session.selection);
  view.Open();
  // Both names are looked up in the list of the opened view, after the selection and its totals
  // are settled. The indices would not be reliable if they were picked before those steps.
  view.Select(PickEntry(view.ListPlayer(), *left, "player"), PickEntry(view.ListPlayer(), *right, "player"));
  view.PDat().WriteTabSeparated(c.out);
  return kExitOk;
}

int RunHistory(CommandContext& c) {
  const auto player = c.args.Value("--player");
  if (!player) throw UsageError{"history needs --player NAME"};
  HistoryView view(c.session.model);
  // The list has to be filled before PickEntry searches it, since --player is resolved to an index
  // in exactly this list.
  view.UpDatePlayerList();
  view.SelectPlayer(PickEntry(view.PlayerList(), *player, "player"));
  if (auto last = c.args.Value("--last")) view.SetLevelCount(*last);
  if (auto row = c.args.Value("--row")) {
    // Text that is no number becomes 0 and is refused together with row 0. The upper bound is read
    // after --last has been applied: with a History() of 10 entries, 1 to 10 pass and 11 is an
    // error.
    const int r = SmallWholeNumber(*row);
    if (r < 1 || r > static_cast<int>(view.History().size())) throw UsageError{"no row " + *row + " in the history"};
    view.SelectMapRow(r);
  }
  view.Maps().WriteTabSeparated(c.out);
  c.out << '\n';
  view.Opps().WriteTabSeparated(c.out);
  return kExitOk;
}

// Accepts 1 to 99999; "0", "ten" and "100000" all come back from SmallWholeNumber as 0 and are
// refused.
int TopSeriesOption(const std::string& text) {
  const int n = SmallWholeNumber(text);
  if (n < 1) throw UsageError{"--top needs a whole number of at least 1"};
  return n;
}

// Sets the view up in the order a user would: column, game, map, number of series, then the button
// for the mode. The mode's call fills the chart, so everything that shapes the graph has to be set
// before it.
int RunGraph(CommandContext& c) {
  if (c.args.Has("--map") && c.args.Has("--last-maps")) throw UsageError{"give --map or --last-maps, not both"};
  HidePlayers(c);
  ChartData chart;
  GraphView view(c.session.model, chart, c.dialogs, c.session.optionsView.LineThickness);
  view.AllGraphVisible(true);
  view.UpdateRanking();
  view.SelectColumn(ColumnOption(c));
  view.FillChooseDate();
  // Without --game the text "0" is passed, which PickEntry reads as the index of the first entry.
  const int game = PickEntry(view.ChooseDate(), c.args.Value("--game").value_or("0"), "game");
  // The game is set with map entry 0 first, because the map option is then looked up in
  // ChooseMap() for that game.
  view.SetSelection(game, 0);
  int map = 0;
  if (auto last = c.args.Value("--last-maps")) {
    // The last entry of ChooseMap() is the one for the last maps: with 6 entries, map becomes 5.
    // The count goes into the dialog queue before the entry is selected, because an input box that
    // finds the queue empty counts as cancelled.
    map = static_cast<int>(view.ChooseMap().size()) - 1;
    c.dialogs.inputAnswers.push_back(*last);
  } else if (auto k = c.args.Value("--map")) {
    map = PickEntry(view.ChooseMap(), *k, "map");
  }
  view.SetSelection(game, map);
  if (auto top = c.args.Value("--top")) view.SetTopSeries(TopSeriesOption(*top));
  view.Show();

  const std::string mode = c.args.Value("--mode").value_or("players");
  if (mode == "teams") {
    view.ClickCTFScores();
  } else if (mode == "clans") {
    view.ClickClanTeamScores();
    // If the box is not ticked after the click, the clan graph did not come about, and the command
    // ends without printing.
    if (!view.ClanTeamScoresTicked()) return kExitRefused;
  } else if (mode == "players") {
    view.ComputeGraph();
  } else {
    throw UsageError{"--mode is players, teams or clans"};
  }
  // A chart that is not visible after the mode's call has nothing to show, so the result is a
  // refusal rather than empty output.
  if (!chart.Visible()) return kExitRefused;
  // The note goes through the dialogs to standard error, which keeps the tab-separated data on
  // standard output free of it.
  if (!chart.Note().empty()) c.dialogs.Message(chart.Note());
  PrintChart(c.out, chart);
  return kExitOk;
}

// The shared options and the layout text stand above the commands because namespace-scope objects
// of one file are initialised in order of definition, and the commands below take their values
// from them.
const OptionSpec kColumnOption{"--column", "NAME",
                               "the statistics column, by its name (\"Tot. Points\") or index from 0"};
const OptionSpec kGraphOption{"--graph", "", "print the graph's series and points instead"};
const char* const kChartLayout =
    "The graph is printed as the chart holds it: row 0 \"Point\" and the legends, then one row\n"
    "per point with the value of every series.";

const RegisterCommand kRanking{
    {"ranking",
     "--column NAME [--game G --map K] [--hide NAME]... [--graph]",
     "print the ranking of the shown record by one column, tab-separated; row 0 is the header row",
     {kColumnOption, kGameOption, kMapOption, kHideOption, kGraphOption},
     0,
     0,
     RunRanking,
     kChartLayout}};

const RegisterCommand kLeague{
    {"league",
     "[--by-points] [--hide NAME]... [--graph]",
     "print the league table of all map records, tab-separated; row 0 is the header row",
     {{"--by-points", "", "place the players by Tot. Points instead of Frags"}, kHideOption, kGraphOption},
     0,
     0,
     RunLeague,
     kChartLayout}};

const RegisterCommand kPvp{{"pvp",
                            "--left NAME --right NAME [--game G --map K]",
                            "compare two players of the shown record, tab-separated; row 0 is the header row",
                            {{"--left", "NAME", "the left player, by name or index in the record's list (from 0)"},
                             {"--right", "NAME", "the right player, by name or index in the record's list (from 0)"},
                             kGameOption,
                             kMapOption,
                             kHideOption},
                            0,
                            0,
                            RunPvp,
                            ""}};

const RegisterCommand kHistory{
    {"history",
     "--player NAME [--last N] [--row R]",
     "print a player's last maps, then the opponents of one of them, tab-separated",
     {{"--player", "NAME", "the roster player, by name or index from 0"},
      {"--last", "N", "how many of the last maps (default 10)"},
      {"--row", "R", "the row of the maps grid whose opponents are shown (default 1, the newest)"}},
     0,
     0,
     RunHistory,
     "The two grids are separated by an empty line; row 0 of each is its header row."}};

// --map and --last-maps are both listed here, but RunGraph refuses them together.
const RegisterCommand kGraph{
    {"graph",
     "--column NAME [--game G] [--map K | --last-maps X] [--mode players|teams|clans] [--top N] [--hide NAME]...",
     "print the event graph of a column as handed to the chart, one point per event",
     {kColumnOption,
      kGameOption,
      kMapOption,
      {"--last-maps", "X", "the last X maps of the game"},
      {"--mode", "MODE", "series are players (default), the CTF teams or the clans"},
      {"--top", "N", "show the N series with the largest totals of the column (default 15)"},
      kHideOption},
     0,
     0,
     RunGraph,
     std::string(kChartLayout) +
         "\nWhen more series have a total above 0 than --top allows, a line on standard error says how\n"
         "many are left out."}};

}  // namespace
}  // namespace kordex::cli
