/*
 * Builds the pages that cover all games at once: ranking, home, league, clans and search, and the
 * sitemap. A page method collects rows from the model or from a view into an HtmlTable, adds it to
 * a WebPage and hands the page to Put, which passes it to folder_. Gather must have run first,
 * since the links, recordGame_ and played_ come from it. RankingPage has to run before HomePage,
 * because it fills the totals_ that Rating reads. Sitemap has to come last, as it lists the names
 * the folder holds by then.
 */
#include "kordex/web/site_writer.h"

namespace kordex::site {

void SiteWriter::RankingPage() {
  // The all-games totals are in the ScratchRecord now: every player's for the player pages.
  const int scratch = model_.ScratchRecord();
  // Indexed by player number, so entry 0 is spare. The size follows PlayerCount rather than the
  // record's own count, so Rating stays in range for every roster player and gives 0 for one
  // without a row.
  totals_.assign(static_cast<size_t>(model_.PlayerCount()) + 1, {});
  for (int p = 1; p <= model_.MapPlayerCount(scratch); ++p)
    totals_[static_cast<size_t>(p)] = model_.StatRow(scratch, p);
  WebPage page = NewPage("ranking.html", "Ranking", NavPage::Ranking);
  page.Heading(1, "Ranking of all games");
  page.Table(RankedStats(TotalsStats(), "All players by total points, with every column"));
  Put(page);
}

void SiteWriter::HomePage() {
  WebPage page = NewPage("index.html", options_.title, NavPage::Home);
  page.Heading(1, EscapeHtml(options_.title));
  std::string totals = "<dl class=\"totals\">";
  // One closing colon is cut from the label, as the dl layout already separates label and value: a
  // label "Kills:" of 6 characters keeps the first 5.
  for (const auto& [label, value] : UpDateInfo(model_))
    totals += "<dt>" + EscapeHtml(label.substr(0, label.size() - (label.back() == ':' ? 1 : 0))) + "</dt><dd>" +
              EscapeHtml(value) + "</dd>";
  page.Heading(2, "Totals");
  page.Add(totals + "</dl>\n");

  std::vector<int> rated;
  for (int p = 1; p <= model_.PlayerCount(); ++p)
    if (Shown(p) && !played_[static_cast<size_t>(p)].empty()) rated.push_back(p);
  // The stable sort leaves players of equal rating in roster order, so the same data gives the
  // same page each time.
  std::stable_sort(rated.begin(), rated.end(), [&](int a, int b) { return Rating(a) > Rating(b); });
  // Cut only after sorting. The caption takes its number from what is left, so with 4 rated
  // players it says 4, not 10.
  if (rated.size() > static_cast<size_t>(kTopPlayers)) rated.resize(kTopPlayers);
  HtmlTable top;
  top.captionHtml = "The " + std::to_string(rated.size()) + " best players by rating (skill)";
  top.headerColumn = 1;
  top.columns = {{"Place", true}, {"Player", false}, {"Rating", true}, {"Levels played", true}};
  for (size_t i = 0; i < rated.size(); ++i)
    top.rows.push_back({std::to_string(i + 1), PlayerLink(rated[i]), StatText(ColSkill, Rating(rated[i])),
                        std::to_string(played_[static_cast<size_t>(rated[i])].size())});
  page.Heading(2, "Top players");
  page.Table(top);

  HtmlTable latest;
  latest.captionHtml = "The latest levels, newest first";
  latest.columns = {{"Level", false}, {"Game", false}, {"Players", true}, {"Winner", false}};
  // With 25 records m runs from 25 down to 16, which is ten levels; with only 3 records the test m
  // >= 1 ends the loop first.
  for (int m = model_.MapRecordCount(); m >= 1 && m > model_.MapRecordCount() - kLatestLevels; --m)
    latest.rows.push_back({LevelLink(m), GameLink(recordGame_[static_cast<size_t>(m)]),
                           std::to_string(model_.MapPlayerCount(m)), WinnerHtml(m)});
  page.Heading(2, "Latest levels");
  page.Table(latest);

  HtmlTable games;
  games.captionHtml = "Every game, newest first";
  games.columns = {{"Game", false}, {"Levels", true}};
  // Row 0 of GameMaps holds the number of levels of game g; Gather uses the same value as its loop
  // limit.
  for (int g = model_.GameCount(); g >= 1; --g)
    games.rows.push_back({GameLink(g), std::to_string(model_.GameMaps(0, g))});
  page.Heading(2, "Games");
  page.Table(games);
  Put(page);
}

void SiteWriter::LeaguePage() {
  ChartData chart;
  LeagueView league(model_, chart);
  // Both calls must come before the table and the chart are read. The view got chart when it was
  // constructed, and the loop below takes legends and values from it.
  league.UpDateLiga();
  league.DrawGraph();
  const Grid& grid = league.LTable();
  WebPage page = NewPage("league.html", "League", NavPage::League);
  page.Heading(1, "League");
  page.Paragraph(
      "Every level is a small competition: a player earns one league point for every player placed "
      "below him by frags.");
  HtmlTable t;
  t.captionHtml = "League table";
  t.headerColumn = 1;
  t.columns = {{"Place", true}, {"Player", false}};
  for (int c = 1; c < grid.Cols(); ++c) t.columns.push_back({EscapeHtml(grid.Text(0, c)), true});
  LineChart lines{"league-chart", "League points of the leaders over all levels", "Level", "League points", {}};
  // Row 0 holds the headers and column 0 the player names.
  for (int r = 1; r < grid.Rows(); ++r) {
    const int p = PlayerIndex(grid.Text(r, 0));
    // Only hidden roster players are left out; a name without a roster player (p is 0) stays,
    // unlinked. Places count the rows kept, so if grid row 2 is hidden, row 3 gets place 2.
    if (p > 0 && !Shown(p)) continue;
    std::vector<std::string> row{std::to_string(t.rows.size() + 1), NameLink(grid.Text(r, 0))};
    for (int c = 1; c < grid.Cols(); ++c) row.push_back(grid.Text(r, c));
    t.rows.push_back(std::move(row));
    // The limit counts lines drawn, not table rows, so a player without a legend uses up no
    // colour. His table row has been added by then, and the continue below skips just the line.
    if (lines.series.size() < static_cast<size_t>(kChartColours)) {
      const auto& legends = chart.Legends();
      const auto it = std::find(legends.begin(), legends.end(), grid.Text(r, 0));
      if (it == legends.end()) continue;
      // Legends are counted from 0 but chart series from 1: a name found at position 2 is series
      // 3.
      const int series = static_cast<int>(it - legends.begin()) + 1;
      ChartSeries s{GlyphHtml(grid.Text(r, 0)), {}};
      for (int point = 1; point <= chart.NumPoints(); ++point) s.values.push_back(chart.Value(series, point));
      lines.series.push_back(std::move(s));
    }
  }
  page.Add(LineChartHtml(lines));
  page.Table(t);
  Put(page);
}

void SiteWriter::ClansPage() {
  WebPage page = NewPage("clans.html", "Clans", NavPage::Clans);
  page.Heading(1, "Clans");
  // The clan view scores its matches on a main table of its own, so the window's stays.
  MainSelection own(model_, session_.options);
  if (model_.ClanCount() > 0) own.UpdateChooseDate();
  ClanScores clans(own);
  clans.ClanUpdate();
  if (clans.ClanList().empty()) page.Paragraph("No clans have been set up.");
  for (size_t i = 0; i < clans.ClanList().size(); ++i) {
    // Selects the clan that the member list, grid and matches below belong to, so it must come
    // before them. It counts clans from 0, while ClanName counts from 1, hence the i + 1 in the
    // next line.
    clans.ClanClick(static_cast<int>(i));
    const std::string name = Latin1Html(model_.ClanName(static_cast<int>(i) + 1));
    page.Add("<section aria-labelledby=\"clan-" + std::to_string(i + 1) + "\">\n");
    page.Add("<h2 id=\"clan-" + std::to_string(i + 1) + "\">" + name + "</h2>\n");
    std::string members;
    for (const std::string& m : clans.ClanPlayerName(0)) members += (members.empty() ? "" : ", ") + NameLink(m);
    page.Paragraph("Members: " + (members.empty() ? std::string("none") : members) + ".");
    const Grid& summary = clans.ClanGrid();
    HtmlTable wins;
    wins.captionHtml = "Wins, losses and point balance of " + name + " and its opponents";
    wins.columns = {{"Clan", false}, {"Wins", true}, {"Losses", true}, {"Point balance", true}};
    for (int r = 1; r < summary.Rows(); ++r)
      wins.rows.push_back({Latin1Html(summary.Text(r, 0)), summary.Text(r, 1), summary.Text(r, 2), summary.Text(r, 3)});
    page.Table(wins);
    HtmlTable matches;
    matches.captionHtml = "Matches of " + name;
    matches.headerColumn = 1;
    matches.columns = {{"Game", false}, {"Level", false}, {"Opponent", false}, {"Result", false}};
    for (int k = 1; k <= clans.ClanMatchCount(); ++k) {
      // Selects match k; OpponentClan and Label1 take no match number and are read for the row
      // only after this.
      clans.MapClick(k);
      const int m = clans.ClanMatchMap(k);
      matches.rows.push_back({GameLink(recordGame_[static_cast<size_t>(m)]), LevelLink(m),
                              Latin1Html(model_.ClanName(clans.OpponentClan())), Latin1Html(clans.Label1(0))});
    }
    if (matches.rows.empty())
      page.Paragraph("No matches yet.");
    else
      page.Table(matches);
    page.Add("</section>\n");
  }
  Put(page);
}

void SiteWriter::SearchPage() {
  WebPage page = NewPage("search.html", "Search", NavPage::Search);
  page.Heading(1, "Search players, games and level titles");
  // The form is written hidden, so the complete lists of links below serve the reader until the
  // attribute is removed.
  page.Add(
      "<form class=\"search\" role=\"search\" hidden>\n<label for=\"q\">Find</label>"
      "<input id=\"q\" name=\"q\" type=\"search\" autocomplete=\"off\">\n"
      "<p><output for=\"q\" aria-live=\"polite\"></output></p>\n</form>\n");
  std::string players;
  for (int p = 1; p <= model_.PlayerCount(); ++p)
    if (Shown(p)) players += "<li>" + PlayerLink(p) + "</li>\n";
  std::string games;
  for (int g = 1; g <= model_.GameCount(); ++g) games += "<li>" + GameLink(g) + "</li>\n";
  // One entry per level title, linked to the latest level of that title.
  std::vector<int> latestOfTitle;
  // Gives the position of a title in latestOfTitle and timesPlayed, which grow together. Titles
  // are compared exactly, so a difference in case makes two entries.
  std::unordered_map<std::string, size_t> titleIndex;
  std::vector<int> timesPlayed;
  // Going from the newest record down makes the first one met the latest of its title. With
  // records 1 "A", 2 "B" and 3 "A", latestOfTitle becomes 3, 2 and timesPlayed 2, 1.
  for (int m = model_.MapRecordCount(); m >= 1; --m) {
    // A title already known keeps its old position, because try_emplace changes nothing then.
    auto [it, added] = titleIndex.try_emplace(model_.MapName(m), latestOfTitle.size());
    if (added) {
      latestOfTitle.push_back(m);
      timesPlayed.push_back(0);
    }
    ++timesPlayed[it->second];
  }
  std::string levels;
  for (size_t i = 0; i < latestOfTitle.size(); ++i)
    levels += "<li>" + LevelLink(latestOfTitle[i]) + " <span class=\"muted\">(" +
              Count(timesPlayed[i], "time", "times") + ", latest in " +
              Latin1Html(model_.GameName(recordGame_[static_cast<size_t>(latestOfTitle[i])])) + ")</span></li>\n";
  page.Heading(2, "Players");
  page.Add("<ul class=\"found\">\n" + players + "</ul>\n");
  page.Heading(2, "Games");
  page.Add("<ul class=\"found\">\n" + games + "</ul>\n");
  page.Heading(2, "Level titles");
  page.Add("<ul class=\"found\">\n" + levels + "</ul>\n");
  Put(page);
}

void SiteWriter::Sitemap() {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
  // The size test keeps the unsigned subtraction from wrapping on short names. The stylesheet and
  // script are passed over by their endings. Names are joined directly to baseUrl, which therefore
  // has to end in a slash.
  for (const std::string& name : folder_.Names())
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0)
      xml += "<url><loc>" + EscapeHtml(options_.baseUrl + name) + "</loc></url>\n";
  folder_.Put("sitemap.xml", xml + "</urlset>\n");
}

}  // namespace kordex::site
