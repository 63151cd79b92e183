// Commands that export the statistics: the framed HTML site and the one-file tables.

#include <ostream>

#include "kordex/cli/command_helpers.h"
#include "kordex/export/html_site.h"
#include "kordex/export/single_exports.h"
#include "kordex/views/chart_data.h"

namespace kordex::cli {
namespace {

// A function, not a constant: the follow command's registration (another file) asks for the
// site options while the program's statics are still being made.
OptionSpec RankingOption() {
  return {"--ranking", "COLUMN", "the statistics column to rank by, by its index from 0 (0 = Kills) or its name"};
}

int RankingColumn(const std::string& wanted) {
  // Entry 0 of ColumnName is left out, so the user's index 0 is ColumnName()[1] and the last valid
  // index is ColumnCount - 1.
  std::vector<std::string> columns(ColumnName().begin() + 1, ColumnName().begin() + 1 + ColumnCount);
  return PickEntry(columns, wanted, "statistics column");
}

}  // namespace

// Fills the export dialog's choices from the arguments and runs the export with ranking, team and
// clan views of its own, all built on the session's current selection. The follow command calls it
// after each save, so it must not rely on anything left from an earlier call.
int ExportSite(CommandContext& c, bool printPath) {
  KordexSession& session = c.session;
  if (c.args.Has("--ctf") && !c.args.Has("--maps"))
    throw UsageError{"--ctf adds CTF pages to the map pages; give --maps too"};
  HtmlExportView choices;
  if (auto column = c.args.Value("--ranking")) {
    choices.HTMLRankingClick(true);
    choices.RankingIndex = RankingColumn(*column);
  }
  choices.NormalMaps = c.args.Has("--maps");
  choices.CTFData = c.args.Has("--ctf");
  if (auto clan = c.args.Value("--clan")) {
    // The click can be refused, which shows as ClanData staying false. WhichClan is read only
    // after it succeeded, and PickEntry turns the name or number into an index of that list.
    choices.ClanDataClick(true, session.model, c.dialogs);
    if (!choices.ClanData) return kExitRefused;
    choices.WhichClanIndex = PickEntry(choices.WhichClan, *clan, "clan");
  }
  choices.WebAdd = c.args.Value("--prefix").value_or("");
  choices.Geocities = c.args.Has("--hosting-footer");

  ChartData chart;
  RankingView ranking(session.selection, chart);
  TeamScores teams(session.selection);
  ClanScores clans(session.selection);
  DiskSink disk;
  ExportWindows noWindows;
  const bool complete = HtmlExportOK(choices, {session, ranking, teams, clans}, disk, c.dialogs, noWindows, {}, false);
  // With no page group chosen the command exits with 1 and prints no path, even if the export call
  // itself reported success.
  if (!choices.AnythingChosen()) return kExitRefused;
  // The path is printed for an incomplete export too; only the exit code tells the two apart.
  // HtmlDir() has to end in a separator, since the file name is appended directly.
  if (printPath) c.out << session.settings.HtmlDir() << "main.htm\n";
  return complete ? kExitOk : kExitRefused;
}

// The follow command takes this same list for its own options and to reject them when
// --export-html is missing, so an option added here reaches both commands.
std::vector<OptionSpec> SiteExportOptions() {
  return {RankingOption(),
          {"--maps", "", "the pages of every game, map and map name with their two index pages"},
          {"--ctf", "", "with --maps: the red and blue team page of every CTF map"},
          {"--clan", "NAME", "the pages of every match of this clan (index from 0 or name)"},
          {"--prefix", "P", "put P in front of the file names of the index links (a web address ending in /)"},
          {"--hosting-footer", "", "add the hosting footer to the content pages"}};
}

namespace {

int RunExportHtml(CommandContext& c) { return ExportSite(c, true); }

int RunExportTable(CommandContext& c) {
  KordexSession& session = c.session;
  const std::string format = c.args.Value("--format").value_or("tabbed");
  // Checked before the selection is touched or a file is written.
  if (format != "tabbed" && format != "html") throw UsageError{"--format is tabbed or html, not " + format};
  // The selection must be set before either branch: the ranking view is built on it, and the table
  // exports get it through the session.
  SelectGameAndMap(c);
  DiskSink disk;
  std::string written;
  if (auto column = c.args.Value("--ranking")) {
    ChartData chart;
    RankingView ranking(session.selection, chart);
    ranking.Activate();
    // The column is selected after Activate and before the export, which reads the ranking from
    // this view.
    ranking.SelectColumn(RankingColumn(*column));
    written = format == "html" ? HtmlRankingExport(session, ranking, disk, c.dialogs, false)
                               : TabbedRankingExport(session, ranking, disk, c.dialogs);
  } else {
    written = format == "html" ? HtmlTableExport(session, disk, c.dialogs, false)
                               : TabbedTableExport(session, disk, c.dialogs);
  }
  // An empty path stands for an export that wrote no result, so nothing is printed and the exit
  // code is 1.
  if (written.empty()) return kExitRefused;
  c.out << written << '\n';
  return kExitOk;
}

const RegisterCommand kExportHtml{
    {"export-html", "[--ranking COLUMN] [--maps] [--ctf] [--clan NAME] [--prefix P] [--hosting-footer]",
     "write the framed HTML site into the HTML folder of the data directory and print the path of main.htm",
     SiteExportOptions(), 0, 0, RunExportHtml,
     "The pictures and main.htm are copied from the program directory first. The database is not changed."}};

// savesDatabase keeps its default of false, so this command does not hold the writer's lock.
const RegisterCommand kExportTable{
    {"export-table",
     "[--game G] [--map K] [--ranking COLUMN] [--format tabbed|html]",
     "export the main table or the ranking of a selection to one file and print its path",
     {kGameOption, kMapOption, RankingOption(), {"--format", "tabbed|html", "tabbed (the default) or html"}},
     0,
     0,
     RunExportTable,
     "Files: zresults.xls and zranking.xls in the data directory, zresults.htm and\n"
     "zranks.htm beside the pictures it shows in that HTML folder; an existing file is replaced."}};

}  // namespace
}  // namespace kordex::cli
