#include "kordex/web/web_site.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "common/hash.h"
#include "kordex/analysis/formulas.h"
#include "kordex/analysis/level_digest.h"
#include "kordex/platform/process.h"
#include "kordex/store/safe_file.h"
#include "kordex/views/clan_scores.h"
#include "kordex/views/external_programs.h"
#include "kordex/views/info_view.h"
#include "kordex/views/league_view.h"
#include "kordex/views/main_table.h"
#include "kordex/views/number_text.h"
#include "kordex/views/player_view.h"
#include "kordex/views/team_scores.h"
#include "kordex/web/site_assets.h"
#include "kordex/web/svg_chart.h"
#include "kordex/web/web_page.h"
#include "kordex/web/web_text.h"

namespace kordex {

namespace {

constexpr int kTopPlayers = 10;
constexpr int kLatestLevels = 10;
constexpr int kTopOpponents = 10;
constexpr int kLatestPlayed = 20;
constexpr size_t kPlayedPerPart = 500;
constexpr const char* kFooter = "Statistics made by kordex.";

// The column number (1..14) of a header text, 0 when it is none.
int ColumnOfName(const std::string& name) {
  for (int c = 1; c <= ColumnCount; ++c)
    if (ColumnName()[static_cast<size_t>(c)] == name) return c;
  return 0;
}

// One format per column: efficiency with three decimals, every other column whole.
std::string StatText(int column, double value) {
  return column == ColEfficiency ? Fixed3Text(value) : std::to_string(std::lround(value));
}

std::string FileName(const char* kind, int index, const std::string& slugSource) {
  const std::string slug = Slug(slugSource);
  return std::string(kind) + "-" + std::to_string(index) + (slug.empty() ? "" : "-" + slug) + ".html";
}

std::string Count(long n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// The statistics rows of a main-table grid, turned round: one entry per player column.
struct GridStats {
  std::vector<std::string> names;
  std::vector<int> players;                 // roster player of each name, 0 for none
  std::vector<int> columns;                 // column numbers of the rows
  std::vector<std::vector<double>> values;  // [player][row]
};

GridStats StatsOfGrid(const Grid& grid) {
  GridStats stats;
  const int v = grid.Cols() - 1;
  for (int r = v + 1; r < grid.Rows(); ++r) stats.columns.push_back(ColumnOfName(grid.Text(r, 0)));
  for (int c = 1; c <= v; ++c) {
    stats.names.push_back(grid.Text(0, c));
    stats.players.push_back(0);
    auto& row = stats.values.emplace_back();
    for (int r = v + 1; r < grid.Rows(); ++r) row.push_back(TextValue(grid.Text(r, c)));
  }
  return stats;
}

struct PlayedLevel {
  int record;
  int slot;
};

// The digest of what a page is made from (64-bit FNV-1a). Every text goes in with its length,
// so two different lists of fields never give the same bytes.
class Inputs {
 public:
  explicit Inputs(std::string_view kind) { Text(kind); }
  Inputs& Text(std::string_view text) {
    Number(static_cast<int64_t>(text.size()));
    for (const char c : text) Byte(static_cast<unsigned char>(c));
    return *this;
  }
  Inputs& Number(int64_t n) {
    for (int i = 0; i < 8; ++i) Byte(static_cast<unsigned char>(static_cast<uint64_t>(n) >> (8 * i)));
    return *this;
  }
  Inputs& Real(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return Number(bits);
  }
  uint64_t Value() const { return hash_.Value(); }

 private:
  void Byte(unsigned char b) { hash_.Mix(b); }
  common::Fnv1a hash_;
};

class SiteWriter {
 public:
  SiteWriter(KordexSession& session, const SiteOptions& options, SiteFolder& folder)
      : session_(session), model_(session.model), selection_(session.selection), options_(options), folder_(folder) {}

  void Run() {
    Gather();
    CalcAllMapsTotals(model_);
    RankingPage();
    HomePage();
    for (int g = 1; g <= model_.GameCount(); ++g) GamePages(g);
    LeaguePage();
    for (int p = 1; p <= model_.PlayerCount(); ++p)
      if (Shown(p)) PlayerPages(p);
    ClansPage();
    SearchPage();
    folder_.Put("style.css", kSiteStyleSheet);
    folder_.Put("site.js", kSiteScript);
    if (!options_.baseUrl.empty()) Sitemap();
  }

 private:
  bool Shown(int p) const { return p > 0 && !model_.PlayerHidden(p); }

  // Which game each record is in, which roster player each slot is, the levels every player
  // played, and the digest of each record with the players it links to: a page made from
  // records is made again only when the digest of one of them changes.
  void Gather() {
    const int records = model_.MapRecordCount();
    recordGame_.assign(static_cast<size_t>(records) + 1, 0);
    levelLinks_.assign(static_cast<size_t>(records) + 1, {});
    gameLinks_.assign(static_cast<size_t>(model_.GameCount()) + 1, {});
    for (int g = 1; g <= model_.GameCount(); ++g)
      for (int k = 1; k <= model_.GameMaps(0, g); ++k) recordGame_[static_cast<size_t>(model_.GameMaps(k, g))] = g;
    // The first roster player of a name, as the name searches of the views find him.
    for (int p = model_.PlayerCount(); p >= 1; --p) byName_[LowerName(model_.SlotName(AllDataRecord, p))] = p;
    played_.assign(static_cast<size_t>(model_.PlayerCount()) + 1, {});
    slotPlayers_.assign(static_cast<size_t>(records) + 1, {});
    recordInputs_.assign(static_cast<size_t>(records) + 1, 0);
    ctf_.assign(static_cast<size_t>(records) + 1, 0);
    for (int m = 1; m <= records; ++m) {
      ctf_[static_cast<size_t>(m)] = model_.IsCTF(m);
      const int n = model_.MapPlayerCount(m);
      auto& roster = slotPlayers_[static_cast<size_t>(m)];
      roster.assign(static_cast<size_t>(n) + 1, 0);
      Inputs inputs("record");
      inputs.Text(LevelDigest(model_, m)).Text(model_.MapName(m));
      for (int s = 1; s <= n; ++s) {
        const int p = roster[static_cast<size_t>(s)] = PlayerIndex(model_.SlotName(m, s));
        if (p > 0) played_[static_cast<size_t>(p)].push_back({m, s});
        inputs.Number(p).Number(Shown(p)).Text(p > 0 ? model_.SlotName(AllDataRecord, p) : "");
      }
      recordInputs_[static_cast<size_t>(m)] = inputs.Value();
    }
  }

  // --- links -----------------------------------------------------------------------------
  int PlayerIndex(const std::string& name) const {
    auto it = byName_.find(LowerName(name));
    return it == byName_.end() ? 0 : it->second;
  }
  std::string PlayerFile(int p) const { return FileName("player", p, model_.SlotName(AllDataRecord, p)); }
  std::string PlayerLink(int p) const {
    const std::string html = GlyphHtml(model_.SlotName(AllDataRecord, p));
    return Shown(p) ? Link(PlayerFile(p), html) : html;
  }
  // A name as a grid shows it, linked to its player page when it is a roster player.
  std::string NameLink(const std::string& name) const {
    const int p = PlayerIndex(name);
    return p > 0 && Shown(p) ? Link(PlayerFile(p), GlyphHtml(name)) : GlyphHtml(name);
  }
  std::string GameFile(int g) const { return FileName("game", g, model_.GameName(g)); }
  // Links are made once: the lists of levels played repeat them many times over.
  const std::string& GameLink(int g) const {
    std::string& link = gameLinks_[static_cast<size_t>(g)];
    if (link.empty() && g > 0) link = Link(GameFile(g), Latin1Html(model_.GameName(g)));
    return link;
  }
  std::string LevelFile(int m) const { return FileName("level", m, model_.MapName(m)); }
  const std::string& LevelLink(int m) const {
    std::string& link = levelLinks_[static_cast<size_t>(m)];
    if (link.empty()) link = Link(LevelFile(m), TitleHtml(m));
    return link;
  }
  std::string TitleHtml(int m) const {
    const std::string html = GlyphHtml(model_.MapName(m));
    return html.empty() ? "Level " + std::to_string(m) : html;
  }
  std::string TitleText(int m) const {
    const std::string text = GlyphPlain(model_.MapName(m));
    return text.empty() ? "Level " + std::to_string(m) : text;
  }

  WebPage NewPage(const std::string& file, const std::string& title, NavPage nav) const {
    return WebPage(file, title, options_.title, options_.baseUrl, nav);
  }
  void Put(const WebPage& page, std::optional<uint64_t> inputs = std::nullopt) {
    folder_.Put(page.FileName(), page.Finish(kFooter), inputs);
  }

  // --- levels ------------------------------------------------------------------------------
  // The deciding value of a slot: total points on a CTF level, frags elsewhere.
  double Score(int m, int s) const { return LevelScore(model_, m, s, ctf_[static_cast<size_t>(m)]); }
  int WinnerSlot(int m) const {
    int best = 0;
    for (int s = 1; s <= model_.MapPlayerCount(m); ++s)
      if (best == 0 || Score(m, s) > Score(m, best)) best = s;
    return best;
  }
  int PlaceOf(int m, int s) const { return LevelPlace(model_, m, s, ctf_[static_cast<size_t>(m)]); }
  std::string WinnerHtml(int m) const {
    const int s = WinnerSlot(m);
    return s > 0 ? NameLink(model_.SlotName(m, s)) : std::string();
  }

  // A table of players by their statistics, ranked by the deciding column.
  HtmlTable RankedStats(const GridStats& stats, const std::string& caption) const {
    HtmlTable t;
    t.captionHtml = caption;
    t.headerColumn = 1;
    t.columns = {{"Place", true}, {"Player", false}};
    for (int c : stats.columns) t.columns.push_back({EscapeHtml(ColumnName()[static_cast<size_t>(c)]), true});
    const auto deciding = std::find(stats.columns.begin(), stats.columns.end(), ColTotalPoints) != stats.columns.end()
                              ? ColTotalPoints
                              : ColFrags;
    const size_t key =
        static_cast<size_t>(std::find(stats.columns.begin(), stats.columns.end(), deciding) - stats.columns.begin());
    std::vector<size_t> order(stats.names.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (key < stats.columns.size())
      std::stable_sort(order.begin(), order.end(),
                       [&](size_t a, size_t b) { return stats.values[a][key] > stats.values[b][key]; });
    for (size_t place = 0; place < order.size(); ++place) {
      const size_t i = order[place];
      std::vector<std::string> row{std::to_string(place + 1), NameLink(stats.names[i])};
      for (size_t r = 0; r < stats.columns.size(); ++r) row.push_back(StatText(stats.columns[r], stats.values[i][r]));
      t.rows.push_back(std::move(row));
      t.rowIds.push_back(stats.players[i] > 0 ? "player-" + std::to_string(stats.players[i]) : "");
    }
    return t;
  }

  // The totals in the ScratchRecord (slot p is player p), of the players the main table of
  // those totals shows: those with a kill or a death, not hidden.
  GridStats TotalsStats() const {
    const int scratch = model_.ScratchRecord();
    GridStats stats;
    const int columns = model_.IsCTF(scratch) ? ColumnCount : BasicColumnCount;
    for (int c = 1; c <= columns; ++c) stats.columns.push_back(c);
    for (int p = 1; p <= model_.MapPlayerCount(scratch); ++p) {
      const bool idle = model_.Stat(scratch, p, ColKills) <= 0 && model_.Stat(scratch, p, ColDeaths) <= 0;
      if (idle || !Shown(p)) continue;
      stats.names.push_back(model_.SlotName(scratch, p));
      stats.players.push_back(p);
      auto& row = stats.values.emplace_back();
      for (int c : stats.columns) row.push_back(model_.Stat(scratch, p, c));
    }
    return stats;
  }

  void GamePages(int g) {
    const int levels = model_.GameMaps(0, g);
    Inputs inputs("game");
    inputs.Number(g).Text(model_.GameName(g)).Number(levels);
    for (int k = 1; k <= levels; ++k) RecordInputs(inputs, model_.GameMaps(k, g));
    if (!folder_.Keep(GameFile(g), inputs.Value())) GamePage(g, inputs.Value());
    for (int k = 1; k <= levels; ++k) LevelPage(g, k);
  }

  void RecordInputs(Inputs& inputs, int m) const {
    inputs.Number(m).Number(static_cast<int64_t>(recordInputs_[static_cast<size_t>(m)]));
  }

  void GamePage(int g, uint64_t inputs) {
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

  void LevelPage(int g, int k) {
    const int m = model_.GameMaps(k, g);
    // The page names the game and links the levels before and after this one.
    Inputs inputs("level");
    inputs.Number(k).Number(g).Text(model_.GameName(g)).Number(model_.GameMaps(0, g));
    RecordInputs(inputs, m);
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
    pager += m > 1 ? "<span>Previous level: " + LevelLink(m - 1) + "</span>" : "<span></span>";
    pager += m < model_.MapRecordCount() ? "<span>Next level: " + LevelLink(m + 1) + "</span>" : "<span></span>";
    page.Add(pager + "</nav>\n");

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

  void TeamTable(WebPage& page, int m, const Grid& mainTable) {
    TeamScores teams(selection_);
    teams.BuildGrid();
    std::vector<std::string> shown;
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

  // --- the all-games pages -----------------------------------------------------------------
  void RankingPage() {
    // The all-games totals are in the ScratchRecord now: every player's for the player pages.
    const int scratch = model_.ScratchRecord();
    totals_.assign(static_cast<size_t>(model_.PlayerCount()) + 1, {});
    for (int p = 1; p <= model_.MapPlayerCount(scratch); ++p)
      totals_[static_cast<size_t>(p)] = model_.StatRow(scratch, p);
    WebPage page = NewPage("ranking.html", "Ranking", NavPage::Ranking);
    page.Heading(1, "Ranking of all games");
    page.Table(RankedStats(TotalsStats(), "All players by total points, with every column"));
    Put(page);
  }

  void HomePage() {
    WebPage page = NewPage("index.html", options_.title, NavPage::Home);
    page.Heading(1, EscapeHtml(options_.title));
    std::string totals = "<dl class=\"totals\">";
    for (const auto& [label, value] : UpDateInfo(model_))
      totals += "<dt>" + EscapeHtml(label.substr(0, label.size() - (label.back() == ':' ? 1 : 0))) + "</dt><dd>" +
                EscapeHtml(value) + "</dd>";
    page.Heading(2, "Totals");
    page.Add(totals + "</dl>\n");

    std::vector<int> rated;
    for (int p = 1; p <= model_.PlayerCount(); ++p)
      if (Shown(p) && !played_[static_cast<size_t>(p)].empty()) rated.push_back(p);
    std::stable_sort(rated.begin(), rated.end(), [&](int a, int b) { return Rating(a) > Rating(b); });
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
    for (int m = model_.MapRecordCount(); m >= 1 && m > model_.MapRecordCount() - kLatestLevels; --m)
      latest.rows.push_back({LevelLink(m), GameLink(recordGame_[static_cast<size_t>(m)]),
                             std::to_string(model_.MapPlayerCount(m)), WinnerHtml(m)});
    page.Heading(2, "Latest levels");
    page.Table(latest);

    HtmlTable games;
    games.captionHtml = "Every game, newest first";
    games.columns = {{"Game", false}, {"Levels", true}};
    for (int g = model_.GameCount(); g >= 1; --g)
      games.rows.push_back({GameLink(g), std::to_string(model_.GameMaps(0, g))});
    page.Heading(2, "Games");
    page.Table(games);
    Put(page);
  }

  double Rating(int p) const { return totals_[static_cast<size_t>(p)][ColSkill]; }

  void LeaguePage() {
    ChartData chart;
    LeagueView league(model_, chart);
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
    for (int r = 1; r < grid.Rows(); ++r) {
      const int p = PlayerIndex(grid.Text(r, 0));
      if (p > 0 && !Shown(p)) continue;
      std::vector<std::string> row{std::to_string(t.rows.size() + 1), NameLink(grid.Text(r, 0))};
      for (int c = 1; c < grid.Cols(); ++c) row.push_back(grid.Text(r, c));
      t.rows.push_back(std::move(row));
      if (lines.series.size() < static_cast<size_t>(kChartColours)) {
        const auto& legends = chart.Legends();
        const auto it = std::find(legends.begin(), legends.end(), grid.Text(r, 0));
        if (it == legends.end()) continue;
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

  // A played level as the pages of its player show it: its record, game and the player's slot.
  void PlayedInputs(Inputs& inputs, const PlayedLevel& l) const {
    const int g = recordGame_[static_cast<size_t>(l.record)];
    RecordInputs(inputs, l.record);
    inputs.Number(l.slot).Number(g).Text(model_.GameName(g));
  }

  void PlayerPages(int p) {
    const std::string& name = model_.SlotName(AllDataRecord, p);
    const auto& played = played_[static_cast<size_t>(p)];
    const int clan = model_.PlayerClan(p);
    Inputs inputs("player");
    inputs.Number(p).Text(name).Number(clan).Text(clan > 0 ? model_.ClanName(clan) : "");
    for (const float total : totals_[static_cast<size_t>(p)]) inputs.Real(total);
    for (const PlayedLevel& l : played) PlayedInputs(inputs, l);
    if (!folder_.Keep(PlayerFile(p), inputs.Value())) PlayerPage(p, inputs.Value());
    if (played.size() > static_cast<size_t>(kLatestPlayed))
      for (size_t k = 1; k <= PartCount(played.size()); ++k) PlayedPart(p, k, PartCount(played.size()));
  }

  void PlayerPage(int p, uint64_t inputs) {
    const std::string& name = model_.SlotName(AllDataRecord, p);
    const auto& played = played_[static_cast<size_t>(p)];
    WebPage page = NewPage(PlayerFile(p), GlyphPlain(name).empty() ? "Player " + std::to_string(p) : GlyphPlain(name),
                           NavPage::None);
    page.Heading(1, GlyphHtml(name));
    const int clan = model_.PlayerClan(p);
    page.Paragraph(
        (clan > 0 ? "Clan: " + Link("clans.html#clan-" + std::to_string(clan), Latin1Html(model_.ClanName(clan)))
                  : std::string("No clan")) +
        ". " + Link("ranking.html#player-" + std::to_string(p), "Compare with every player in the ranking") + ".");

    const auto& totals = totals_[static_cast<size_t>(p)];
    std::string dl = "<dl class=\"totals\"><dt>Levels played</dt><dd>" + std::to_string(played.size()) + "</dd>";
    for (int c = 1; c <= ColumnCount; ++c) {
      if (c > BasicColumnCount && totals[static_cast<size_t>(c)] == 0) continue;
      dl += "<dt>" + EscapeHtml(ColumnName()[static_cast<size_t>(c)]) + "</dt><dd>" +
            StatText(c, totals[static_cast<size_t>(c)]) + "</dd>";
    }
    page.Heading(2, "Totals");
    page.Add(dl + "</dl>\n");

    LineChart rating{"rating-chart",
                     "Rating (skill) of " + GlyphPlain(name) + " after each level played",
                     "Levels played",
                     "Rating",
                     {{GlyphHtml(name), {}}}};
    for (const PlayedLevel& l : played) rating.series[0].values.push_back(model_.Stat(l.record, l.slot, ColSkill));
    page.Heading(2, "Rating over time");
    const std::string svg = LineChartHtml(rating);
    page.Add(svg.empty() ? "<p>The chart needs two levels or more.</p>\n" : svg);

    const auto [fraggedBy, fragged] = Opponents(p);
    OpponentTable(page, fraggedBy, "Fragged most by", "Opponent", "Opponents who fragged " + GlyphHtml(name) + " most");
    OpponentTable(page, fragged, "Fragged most", "Victim", "Opponents " + GlyphHtml(name) + " fragged most");

    // The latest levels here; all of them, oldest first, on parts of a fixed size, so a new
    // level changes only the last part.
    const size_t latest = std::min(played.size(), static_cast<size_t>(kLatestPlayed));
    HtmlTable levels = PlayedTable("The latest levels of " + GlyphHtml(name) + ", newest first");
    for (size_t i = played.size(); i > played.size() - latest; --i) levels.rows.push_back(PlayedRow(played[i - 1], i));
    page.Heading(2, "Levels played");
    page.Table(levels);
    const size_t parts = PartCount(played.size());
    if (played.size() > latest) {
      std::string list;
      for (size_t k = 1; k <= parts; ++k)
        list += "<li>" +
                Link(PlayedFile(p, k), "levels " + std::to_string((k - 1) * kPlayedPerPart + 1) + " to " +
                                           std::to_string(std::min(played.size(), k * kPlayedPerPart))) +
                "</li>";
      page.Paragraph("Every level played, oldest first:");
      page.Add("<ul>" + list + "</ul>\n");
    }
    Put(page, inputs);
  }

  // How often each roster player fragged p (first) and was fragged by him (second), over the
  // levels p played.
  std::pair<std::vector<long>, std::vector<long>> Opponents(int p) const {
    const size_t players = static_cast<size_t>(model_.PlayerCount()) + 1;
    std::pair<std::vector<long>, std::vector<long>> counts{std::vector<long>(players), std::vector<long>(players)};
    std::vector<int32_t> fraggedBy;
    for (const auto& [m, s] : played_[static_cast<size_t>(p)]) {
      const auto& roster = slotPlayers_[static_cast<size_t>(m)];
      const int n = static_cast<int>(roster.size()) - 1;
      fraggedBy.resize(static_cast<size_t>(n));
      model_.FragRow(m, s, n, fraggedBy.data());
      for (int o = 1; o <= n; ++o) {
        const int q = roster[static_cast<size_t>(o)];
        if (o == s || q <= 0) continue;
        if (const int by = fraggedBy[static_cast<size_t>(o) - 1]; by > 0) counts.first[static_cast<size_t>(q)] += by;
        if (const int of = model_.FragMatrix(m, o, s); of > 0) counts.second[static_cast<size_t>(q)] += of;
      }
    }
    return counts;
  }

  static size_t PartCount(size_t played) { return (played + kPlayedPerPart - 1) / kPlayedPerPart; }
  static std::string PlayedFile(int p, size_t part) {
    return "played-" + std::to_string(p) + "-" + std::to_string(part) + ".html";
  }

  HtmlTable PlayedTable(const std::string& caption) const {
    HtmlTable t;
    t.captionHtml = caption;
    t.headerColumn = 2;
    t.columns = {{"No.", true},   {"Game", false},  {"Level", false},     {"Place", true}, {"Players", true},
                 {"Kills", true}, {"Deaths", true}, {"Efficiency", true}, {"Frags", true}, {"Skill", true}};
    return t;
  }

  // Level number `n` (from 1) of a player's levels, with his results there.
  std::vector<std::string> PlayedRow(const PlayedLevel& l, size_t n) const {
    const int m = l.record, s = l.slot;
    return {std::to_string(n),
            GameLink(recordGame_[static_cast<size_t>(m)]),
            LevelLink(m),
            std::to_string(PlaceOf(m, s)),
            std::to_string(model_.MapPlayerCount(m)),
            StatText(ColKills, model_.Stat(m, s, ColKills)),
            StatText(ColDeaths, model_.Stat(m, s, ColDeaths)),
            StatText(ColEfficiency, model_.Stat(m, s, ColEfficiency)),
            StatText(ColFrags, model_.Stat(m, s, ColFrags)),
            StatText(ColSkill, model_.Stat(m, s, ColSkill))};
  }

  void PlayedPart(int p, size_t part, size_t parts) {
    const std::string& name = model_.SlotName(AllDataRecord, p);
    const auto& played = played_[static_cast<size_t>(p)];
    const size_t first = (part - 1) * kPlayedPerPart, end = std::min(played.size(), part * kPlayedPerPart);
    Inputs inputs("played");
    inputs.Number(p).Text(name).Number(static_cast<int64_t>(part)).Number(static_cast<int64_t>(parts));
    for (size_t i = first; i < end; ++i) PlayedInputs(inputs, played[i]);
    if (folder_.Keep(PlayedFile(p, part), inputs.Value())) return;
    const std::string of = " of " + std::to_string(parts);
    WebPage page =
        NewPage(PlayedFile(p, part), "Levels played by " + GlyphPlain(name) + ", part " + std::to_string(part) + of,
                NavPage::None);
    page.Heading(1, "Levels played by " + PlayerLink(p) + ", part " + std::to_string(part) + of);
    std::string pager = "<nav class=\"pager\" aria-label=\"Parts\">";
    pager += part > 1 ? "<span>" + Link(PlayedFile(p, part - 1), "Earlier levels") + "</span>" : "<span></span>";
    pager += part < parts ? "<span>" + Link(PlayedFile(p, part + 1), "Later levels") + "</span>" : "<span></span>";
    page.Add(pager + "</nav>\n");
    HtmlTable t = PlayedTable("Levels " + std::to_string(first + 1) + " to " + std::to_string(end) + " played by " +
                              GlyphHtml(name) + ", oldest first");
    for (size_t i = first; i < end; ++i) t.rows.push_back(PlayedRow(played[i], i + 1));
    page.Table(t);
    Put(page, inputs.Value());
  }

  void OpponentTable(WebPage& page, const std::vector<long>& counts, const std::string& heading, const char* who,
                     const std::string& caption) {
    std::vector<std::pair<int, long>> top;
    for (int q = 1; q < static_cast<int>(counts.size()); ++q)
      if (counts[static_cast<size_t>(q)] > 0 && Shown(q)) top.push_back({q, counts[static_cast<size_t>(q)]});
    std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (top.size() > static_cast<size_t>(kTopOpponents)) top.resize(kTopOpponents);
    page.Heading(2, EscapeHtml(heading));
    if (top.empty()) {
      page.Paragraph("Nobody.");
      return;
    }
    HtmlTable t;
    t.captionHtml = caption;
    t.columns = {{who, false}, {"Frags", true}};
    for (const auto& [q, n] : top) t.rows.push_back({PlayerLink(q), std::to_string(n)});
    page.Table(t);
  }

  void ClansPage() {
    WebPage page = NewPage("clans.html", "Clans", NavPage::Clans);
    page.Heading(1, "Clans");
    // The clan view scores its matches on a main table of its own, so the window's stays.
    MainSelection own(model_, session_.options);
    if (model_.ClanCount() > 0) own.UpdateChooseDate();
    ClanScores clans(own);
    clans.ClanUpdate();
    if (clans.ClanList().empty()) page.Paragraph("No clans have been set up.");
    for (size_t i = 0; i < clans.ClanList().size(); ++i) {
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
        wins.rows.push_back(
            {Latin1Html(summary.Text(r, 0)), summary.Text(r, 1), summary.Text(r, 2), summary.Text(r, 3)});
      page.Table(wins);
      HtmlTable matches;
      matches.captionHtml = "Matches of " + name;
      matches.headerColumn = 1;
      matches.columns = {{"Game", false}, {"Level", false}, {"Opponent", false}, {"Result", false}};
      for (int k = 1; k <= clans.ClanMatchCount(); ++k) {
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

  void SearchPage() {
    WebPage page = NewPage("search.html", "Search", NavPage::Search);
    page.Heading(1, "Search players, games and level titles");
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
    std::unordered_map<std::string, size_t> titleIndex;
    std::vector<int> timesPlayed;
    for (int m = model_.MapRecordCount(); m >= 1; --m) {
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

  void Sitemap() {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (const std::string& name : folder_.Names())
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0)
        xml += "<url><loc>" + EscapeHtml(options_.baseUrl + name) + "</loc></url>\n";
    folder_.Put("sitemap.xml", xml + "</urlset>\n");
  }

  KordexSession& session_;
  StatisticsModel& model_;
  MainSelection& selection_;
  const SiteOptions& options_;
  SiteFolder& folder_;
  std::vector<int> recordGame_;
  std::unordered_map<std::string, int> byName_;
  std::vector<std::vector<PlayedLevel>> played_;
  std::vector<std::vector<int>> slotPlayers_;  // [record][slot] roster player, 0 for none
  std::vector<uint64_t> recordInputs_;         // [record] its digest with the players it links to
  mutable std::vector<std::string> levelLinks_, gameLinks_;
  std::vector<char> ctf_;  // [record] a capture-the-flag level
  std::vector<std::array<float, 16>> totals_;
};

}  // namespace

std::string CheckedBaseUrl(const std::string& url, std::string& error) {
  error.clear();
  if (url.empty()) return url;
  const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  const bool plain = std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u >= 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`';
  });
  if (!scheme || !plain || url.size() <= std::string(url.rfind("https://", 0) == 0 ? "https://" : "http://").size()) {
    error = "the base address must be an http:// or https:// address without spaces, quotes or angle brackets";
    return {};
  }
  return url.back() == '/' ? url : url + "/";
}

void ExportSite(KordexSession& session, const SiteOptions& options, SiteFolder& folder) {
  // The pages are made from the model and totals in its ScratchRecord; afterwards the
  // window's totals are made again, also after a failed export.
  struct RestoreShownTotals {
    MainSelection& selection;
    ~RestoreShownTotals() { selection.ScratchRecordUsed(); }
  } restore{session.selection};
  // The manifest is the last export's only when the same program made it with the same options.
  if (const std::string program = ProgramBuildId(); !program.empty()) {
    Inputs key("site");
    key.Text(program).Text(options.title).Text(options.baseUrl).Number(session.model.SuicideFactor);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key.Value()));
    folder.OpenManifest(hex);
  }
  SiteWriter(session, options, folder).Run();
  folder.SaveManifest();
}

bool WebSiteExportAction(KordexSession& session, const SiteOptions& options, const std::string& dir, Dialogs& dialogs,
                         bool offerBrowser) {
  try {
    SiteFolder folder(dir);
    if (!folder.Removed().empty()) dialogs.Message(LeftoversMessage(folder.Dir(), folder.Removed()));
    ExportSite(session, options, folder);
    if (!folder.Failures().empty()) {
      std::string text = "Some files could not be written:";
      for (const std::string& f : folder.Failures()) text += "\r" + f;
      dialogs.Message(text);
      return false;
    }
    if (offerBrowser && BrowserToStart(session) != kNoBrowser &&
        dialogs.AskYesNo("Do you want to load the pages into the browser?"))
      OpenInBrowser(session, folder.Dir() + "index.html", dialogs);
    return true;
  } catch (const KordexError& e) {
    dialogs.Message(ErrorMessageWithDetail(e));
    return false;
  }
}

}  // namespace kordex
