/*
 * Makes the page of a game and one page for each of its levels. Before building a page, the code
 * digests the data it shows and asks the folder to keep the existing file under that digest; only
 * when that fails is the page built and put with the same digest. Anything new shown on a page
 * must therefore enter its digest or the manifest's key, or an outdated page stays.
 */
#include "kordex/web/site_writer.h"

namespace kordex::site {

void SiteWriter::GamePages(int g) {
  // Index 0 gives the number of levels; indexes 1 to that number give their record numbers.
  const int levels = model_.GameMaps(0, g);
  Inputs inputs("game");
  inputs.Number(g).Text(model_.GameName(g)).Number(levels);
  for (int k = 1; k <= levels; ++k) RecordInputs(inputs, model_.GameMaps(k, g));
  if (!folder_.Keep(GameFile(g), inputs.Value())) GamePage(g, inputs.Value());
  // Levels are tested even when the game page was kept: a level page also names its neighbours,
  // which can change on their own.
  for (int k = 1; k <= levels; ++k) LevelPage(g, k);
}

void SiteWriter::GamePage(int g, uint64_t inputs) {
  // Done here and not in GamePages, so a kept page costs no totals. It must precede TotalsStats
  // below, which is not told the game.
  CalcGameTotals(model_, g);
  const std::string name = Latin1Text(model_.GameName(g));
  WebPage page = NewPage(GameFile(g), "Game " + name, NavPage::None);
  page.Heading(1, "Game " + EscapeHtml(name));
  const int levels = model_.GameMaps(0, g);
  page.Paragraph(Count(levels, "level", "levels") + ".");
  HtmlTable list;
  list.captionHtml = "Levels of " + EscapeHtml(name);
  list.columns = {{"No.", true}, {"Level", false}, {"Players", true}, {"Winner", false}, {"Winner's score", true}};
  list.headerColumn = 1;
  for (int k = 1; k <= levels; ++k) {
    const int m = model_.GameMaps(k, g);
    // Without a winner the score cell stays empty; the site script still sorts the column as
    // numbers and counts a blank as 0.
    const int w = WinnerSlot(m);
    list.rows.push_back({std::to_string(k), LevelLink(m), std::to_string(model_.MapPlayerCount(m)), WinnerHtml(m),
                         w > 0 ? StatText(ColFrags, Score(m, w)) : ""});
  }
  page.Heading(2, "Levels");
  page.Table(list);
  if (levels > 0) {
    page.Heading(2, "Ranking");
    page.Table(RankedStats(TotalsStats(), "Ranking of the game " + EscapeHtml(name)));
  }
  Put(page, inputs);
}

void SiteWriter::LevelPage(int g, int k) {
  const int m = model_.GameMaps(k, g);
  // The page names the game and links the levels before and after this one.
  Inputs inputs("level");
  // The page says "Level 2 of 5", so the count is digested: a level added to the game remakes all
  // its level pages.
  inputs.Number(k).Number(g).Text(model_.GameName(g)).Number(model_.GameMaps(0, g));
  RecordInputs(inputs, m);
  // Neighbours go by record number, so they may belong to another game. With m = 1 of 3 records, 0
  // is not linked and 2 is. The flag is digested beside the name to tell a nameless neighbour from
  // none.
  for (const int other : {m - 1, m + 1}) {
    const bool linked = other >= 1 && other <= model_.MapRecordCount();
    inputs.Number(linked).Text(linked ? model_.MapName(other) : "");
  }
  if (folder_.Keep(LevelFile(m), inputs.Value())) return;
  Grid grid;
  PunkteAnzeige(model_, m, selection_.ColumnWidth(), grid);
  const std::string game = Latin1Text(model_.GameName(g));
  WebPage page = NewPage(LevelFile(m), TitleText(m) + " \u2013 " + game, NavPage::None);
  page.Heading(1, TitleHtml(m));
  page.Paragraph("Level " + std::to_string(k) + " of " + std::to_string(model_.GameMaps(0, g)) + " of the game " +
                 GameLink(g) + (model_.IsCTF(m) ? ", capture the flag." : "."));
  std::string pager = "<nav class=\"pager\" aria-label=\"Levels\">";
  // The empty span holds the place of a missing link, so the other one stays on its side of the
  // row.
  pager += m > 1 ? "<span>Previous level: " + LevelLink(m - 1) + "</span>" : "<span></span>";
  pager += m < model_.MapRecordCount() ? "<span>Next level: " + LevelLink(m + 1) + "</span>" : "<span></span>";
  page.Add(pager + "</nav>\n");

  // Row 0 and column 0 hold the names, so 5 columns mean 4 players. Rows and columns list the
  // players in the same order, which makes r == c a player's own cell.
  const int v = grid.Cols() - 1;
  if (v > 0) {
    HtmlTable frags;
    frags.captionHtml = "Frags: each number tells how often the row player was fragged by the column player";
    frags.sortable = false;
    frags.cssClass = "grid";
    frags.columns.push_back({"Fragged \u2193 by \u2192", false});
    for (int c = 1; c <= v; ++c) frags.columns.push_back({NameLink(grid.Text(0, c)), false});
    for (int r = 1; r <= v; ++r) {
      std::vector<std::string> row{NameLink(grid.Text(r, 0))};
      for (int c = 1; c <= v; ++c)
        row.push_back(r == c ? "<span class=\"self\">" + grid.Text(r, c) + "</span>" : grid.Text(r, c));
      frags.rows.push_back(std::move(row));
    }
    page.Heading(2, "Frag grid");
    page.Table(frags);
    page.Heading(2, "Statistics");
    page.Table(RankedStats(StatsOfGrid(grid), "Statistics of the players"));
  } else {
    page.Paragraph("Nobody scored on this level.");
  }
  if (model_.IsCTF(m)) TeamTable(page, m, grid);
  Put(page, inputs.Value());
}

void SiteWriter::TeamTable(WebPage& page, int m, const Grid& mainTable) {
  TeamScores teams(selection_);
  teams.BuildGrid();
  std::vector<std::string> shown;
  // Skips the corner cell; the teams are worked out for just the players in the frag grid, which
  // may be none.
  for (int c = 1; c < mainTable.Cols(); ++c) shown.push_back(mainTable.Text(0, c));
  teams.UpDateTeamsOfRecord(m, shown);
  const Grid& t = teams.TSc();
  HtmlTable table;
  table.captionHtml = "Red and blue team";
  table.sortable = false;
  table.columns = {{"Column", false},
                   {"<span class=\"team-blue\">Blue Team</span>", true},
                   {"<span class=\"team-red\">Red Team</span>", true},
                   {"Total", true}};
  for (int r = 1; r < t.Rows(); ++r) {
    // The row's label decides the statistic and so how its three numbers are formatted. They are
    // copied by position and must match the order of the heads above.
    const int column = ColumnOfName(t.Text(r, 0));
    std::vector<std::string> row{EscapeHtml(t.Text(r, 0))};
    for (int c = 1; c <= 3; ++c) row.push_back(StatText(column, TextValue(t.Text(r, c))));
    table.rows.push_back(std::move(row));
  }
  page.Heading(2, "Teams");
  auto roster = [&](const std::vector<std::string>& names) {
    std::string html;
    for (const std::string& n : names) html += (html.empty() ? "" : ", ") + NameLink(n);
    return html.empty() ? std::string("nobody") : html;
  };
  page.Paragraph("<span class=\"team-blue\">Blue team:</span> " + roster(teams.Blue()));
  page.Paragraph("<span class=\"team-red\">Red team:</span> " + roster(teams.Red()));
  page.Table(table);
}

}  // namespace kordex::site
