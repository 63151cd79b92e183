// The views on the year database of build_year.sh, each timed alone after one load: what a
// command or a window adds to the load. Set KORDEX_YEAR_DATA to the data directory (the
// benchmarks are skipped without it); KORDEX_YEAR_CLANS gives that many clans of ten players
// each, to the model in memory only, for the clan scores.
//
//   KORDEX_YEAR_DATA=/path/to/year/data kordex_year_views_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "kordex/platform/silent_dialogs.h"
#include "kordex/views/clan_scores.h"
#include "kordex/views/history_view.h"
#include "kordex/views/league_view.h"
#include "kordex/views/player_editor.h"
#include "kordex/views/pvp_view.h"
#include "kordex/views/ranking_view.h"
#include "kordex/views/startup.h"
#include "kordex/views/team_scores.h"

namespace kordex {
namespace {

// The session of the year, loaded once for all the benchmarks.
KordexSession* Year() {
  // A null session is kept too, so without the variable each benchmark built on OnYear is skipped.
  static std::unique_ptr<KordexSession> session = [] {
    const char* dir = std::getenv("KORDEX_YEAR_DATA");
    if (!dir) return std::unique_ptr<KordexSession>();
    auto s = std::make_unique<KordexSession>();
    LoadStartSettings(*s, KORDEX_SOURCE_DATA);
    // Set after the start settings and before LoadSession, so that the load sees this directory
    // and not one the settings may have put there.
    s->settings.DataDir = std::string(dir) + "/";
    SilentDialogs dialogs;
    LoadSession(*s, dialogs);
    if (const char* clans = std::getenv("KORDEX_YEAR_CLANS")) {
      // Text that is not a number gives 0, and then the loop below does nothing.
      const int n = std::atoi(clans);
      s->model.SetClanCount(n);
      for (int c = 1; c <= n; ++c) {
        s->model.SetClanName(c, "Clan " + std::to_string(c));
        // Clan 3 takes players 21 to 30. With only 25 players it gets 21 to 25, and clan 4 has a
        // name but no members.
        for (int p = (c - 1) * 10 + 1; p <= c * 10 && p <= s->model.PlayerCount(); ++p) s->model.SetPlayerClan(p, c);
      }
    }
    return s;
  }();
  return session.get();
}

// Runs view(session) per iteration, from "All Games" with "All Maps" chosen as at the start.
template <typename View>
void OnYear(benchmark::State& state, View view) {
  KordexSession* s = Year();
  if (!s) {
    state.SkipWithError("KORDEX_YEAR_DATA is not set");
    return;
  }
  // The session is shared and some benchmarks leave a single game chosen, so the start selection
  // is restored here. This happens once before the timed loop, not between iterations: a view that
  // changes the game must choose its own each time.
  s->selection.UpdateChooseDate();
  for (auto _ : state) view(*s);
}

// Times the same call that OnYear makes untimed before its loop.
void BM_StartSelection(benchmark::State& state) {
  OnYear(state, [](KordexSession& s) { s.selection.UpdateChooseDate(); });
}

// "All Games" / "All Maps": the totals alone, then the table drawn, then its text.
void BM_AllGamesTotals(benchmark::State& state) {
  OnYear(state, [](KordexSession& s) {
    s.selection.SelectGame(0);
    s.selection.MakeTotals();
  });
}

// Asks only for the row count, so the gap between this figure and that of BM_AllGamesTableText is
// the cost of producing the text.
void BM_AllGamesTable(benchmark::State& state) {
  OnYear(state, [](KordexSession& s) {
    s.selection.SelectGame(0);
    benchmark::DoNotOptimize(s.selection.Players().Rows());
  });
}

void BM_AllGamesTableText(benchmark::State& state) {
  OnYear(state, [](KordexSession& s) {
    s.selection.SelectGame(0);
    benchmark::DoNotOptimize(s.selection.Players().ToTabSeparated());
  });
}

// The game is taken from the middle of the list: of 365 games, number 182. With a single game the
// division gives 0, which is "All Games".
void BM_GameTotalsTable(benchmark::State& state) {
  OnYear(state, [](KordexSession& s) {
    s.selection.SelectGame(s.model.GameCount() / 2);
    benchmark::DoNotOptimize(s.selection.Players().ToTabSeparated());
  });
}

void BM_RankingTable(benchmark::State& state) {
  OnYear(state, [](KordexSession& s) {
    s.selection.SelectGame(0);  // the ranking of "All Games", its totals made first
    ChartData chart;
    RankingView view(s.selection, chart);
    view.Activate();
    // The graph benchmarks choose the same column, so the table and the graphs are timed on the
    // same ranking.
    view.SelectColumn(ColTotalPoints - 1);
    benchmark::DoNotOptimize(view.PRanking().ToTabSeparated());
  });
}

// The graphs alone, and with their text as `--graph` prints it.
void RankingGraph(benchmark::State& state, bool text) {
  // Unlike BM_RankingTable this does not choose a game, but works from the selection OnYear
  // restored. The chart and the view are new in each iteration, so no points carry over.
  OnYear(state, [text](KordexSession& s) {
    ChartData chart;
    RankingView view(s.selection, chart);
    view.Activate();
    view.SelectColumn(ColTotalPoints - 1);
    view.DrawGraph();
    if (text) benchmark::DoNotOptimize(chart.ToTabSeparated().size());
  });
}
void BM_RankingGraph(benchmark::State& state) { RankingGraph(state, false); }
void BM_RankingGraphText(benchmark::State& state) { RankingGraph(state, true); }

// Reads only the number of points, so the figure holds the drawing without any text.
void BM_LeagueGraph(benchmark::State& state) {
  OnYear(state, [](KordexSession& s) {
    ChartData chart;
    LeagueView view(s.model, chart);
    view.SelectByPoints(false);
    view.DrawGraph();
    benchmark::DoNotOptimize(chart.NumPoints());
  });
}

// The view takes a chart when it is built, but DrawGraph is not called here: only the table and
// its text are timed.
void BM_League(benchmark::State& state) {
  OnYear(state, [](KordexSession& s) {
    ChartData chart;
    LeagueView view(s.model, chart);
    view.SelectByPoints(false);
    benchmark::DoNotOptimize(view.LTable().ToTabSeparated());
  });
}

void BM_History(benchmark::State& state) {
  OnYear(state, [](KordexSession& s) {
    HistoryView view(s.model);
    // The player list is brought up to date before a player is chosen by index, and both steps
    // count in the time.
    view.UpDatePlayerList();
    view.SelectPlayer(0);
    benchmark::DoNotOptimize(view.Maps().ToTabSeparated());
  });
}

void BM_PvpOfAllGames(benchmark::State& state) {
  OnYear(state, [](KordexSession& s) {
    s.selection.SelectGame(0);
    // The totals are made before the view opens on the selection, so their cost is part of this
    // figure; compare it with BM_AllGamesTotals to see what the view adds.
    s.selection.MakeTotals();
    PvpView view(s.selection);
    view.Open();
    view.Select(0, 1);
    benchmark::DoNotOptimize(view.PDat().ToTabSeparated());
  });
}

void BM_TeamsOfAGame(benchmark::State& state) {
  OnYear(state, [](KordexSession& s) {
    // Choosing the game is timed together with opening the scores.
    s.selection.SelectGame(s.model.GameCount() / 2);
    SilentDialogs dialogs;
    TeamScores teams(s.selection);
    teams.Open(dialogs);
    benchmark::DoNotOptimize(teams.TSc().ToTabSeparated());
  });
}

// The clans come from the shared session, so the figure depends on KORDEX_YEAR_CLANS as it was at
// the first load.
void BM_ClanScores(benchmark::State& state) {
  OnYear(state, [](KordexSession& s) {
    ClanScores clans(s.selection);
    clans.Activate();
    benchmark::DoNotOptimize(clans.ClanGrid().ToTabSeparated());
  });
}

void BM_EditorList(benchmark::State& state) {
  OnYear(state, [](KordexSession& s) {
    // Declared before the editor that is given it, so it is destroyed after the editor.
    SilentDialogs dialogs;
    PlayerEditor editor(s.selection, dialogs);
    editor.Load();
    benchmark::DoNotOptimize(editor.Player().size());
  });
}

// Fixed counts replace the library's own search for a long enough run. The load happens in
// whichever benchmark first calls Year(), but before its timed loop, so it does not enter the
// figures.
BENCHMARK(BM_StartSelection)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AllGamesTotals)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AllGamesTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AllGamesTableText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GameTotalsTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RankingTable)->Unit(benchmark::kMillisecond)->Iterations(3);
// The graph benchmarks run once each, so their figures are single samples and not averages.
BENCHMARK(BM_RankingGraph)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RankingGraphText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LeagueGraph)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_League)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_History)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PvpOfAllGames)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TeamsOfAGame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClanScores)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditorList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kordex

BENCHMARK_MAIN();
