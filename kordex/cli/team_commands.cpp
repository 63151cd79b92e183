// Commands that print the CTF team scores and the clan team scores.

#include <ostream>

#include "kordex/cli/command_helpers.h"
#include "kordex/views/chart_data.h"
#include "kordex/views/clan_scores.h"
#include "kordex/views/tab_cell.h"
#include "kordex/views/team_scores.h"

namespace kordex::cli {
namespace {

// The tab goes in front of each name, so a team without players still prints its caption, with no
// trailing tab.
void PrintList(std::ostream& out, const std::string& caption, const std::vector<std::string>& names) {
  out << TabCell(caption);
  for (const auto& name : names) out << '\t' << TabCell(name);
  out << '\n';
}

// The game and map are chosen before Open, because TeamScores works on the session's selection.
// When Open refuses, the command prints no grid and returns kExitRefused.
int RunTeams(CommandContext& c) {
  MainSelection& selection = c.session.selection;
  HidePlayers(c);
  SelectGameAndMap(c);
  TeamScores team(selection);
  if (!team.Open(c.dialogs)) return kExitRefused;
  // The graph points take the place of the grid and both team lists, so the output stays one
  // table.
  if (c.args.Has("--graph")) {
    ChartData chart;
    team.FillGraph(chart);
    c.out << chart.ToTabSeparated();
    return kExitOk;
  }
  team.TSc().WriteTabSeparated(c.out);
  PrintList(c.out, "Blue Team:", team.Blue());
  PrintList(c.out, "Red Team:", team.Red());
  return kExitOk;
}

int RunClanScores(CommandContext& c) {
  // This check must stay ahead of the lookup below, which dereferences the value of --clan.
  if (!c.args.Has("--clan")) throw UsageError{"clan-scores needs --clan NAME"};
  ClanScores clans(c.session.selection);
  clans.Activate();
  // The clan is clicked before the match is looked up, so --match is searched in the match list as
  // it stands for that clan.
  clans.ClanClick(PickEntry(clans.ClanList(), *c.args.Value("--clan"), "clan"));
  if (auto match = c.args.Value("--match")) clans.MapClick(PickEntry(clans.MapList(), *match, "match"));
  clans.ClanGrid().WriteTabSeparated(c.out);
  // There are up to three player lists: the chosen clan, the opponent and the remaining players. A
  // list the view hides is skipped, caption included, so the number of printed lines varies.
  for (int i = 0; i < 3; ++i) {
    if (!clans.ClanPlayerNameVisible(i)) continue;
    // The summary shows the chosen clan's members without a caption above them.
    const std::string caption = clans.Label1Visible(i) ? clans.Label1(i) : clans.ClanList()[clans.ClanIndex()];
    PrintList(c.out, caption, clans.ClanPlayerName(i));
  }
  return kExitOk;
}

const RegisterCommand kTeams{
    {"teams",
     "[--game G --map K] [--hide NAME]... [--graph]",
     "print the CTF team scores of a map or a game, tab-separated; row 0 is the header row",
     {kGameOption, kMapOption, kHideOption, {"--graph", "", "print the points of the team graph instead"}},
     0,
     0,
     RunTeams,
     "After the grid come the lines \"Blue Team:\" and \"Red Team:\" with the players of each team.\n"
     "\"All Games\" with \"All Maps\" has no team scores."}};

const RegisterCommand kClanScores{
    {"clan-scores",
     "--clan NAME [--match K]",
     "print a clan's matches summary, or one match, tab-separated; row 0 is the header row",
     {{"--clan", "NAME", "the clan, by its index in the clan list (from 0) or its name"},
      {"--match", "K", "the match, by its index (0 = \"All Maps\", the summary) or its map title"}},
     0,
     0,
     RunClanScores,
     "After the grid come the player lists, each line starting with its caption: the chosen clan,\n"
     "the opponent and \"Players without or third Clan\" (the summary lists the clan's members)."}};

}  // namespace
}  // namespace kordex::cli
