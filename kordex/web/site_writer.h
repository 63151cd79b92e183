#pragma once
// The writer of the web site, shared by the files of its page families (site_writer.cpp,
// game_pages.cpp, player_pages.cpp, site_pages.cpp); web_site.h is what the rest of kordex uses.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
#include "kordex/web/web_site.h"
#include "kordex/web/web_text.h"

namespace kordex::site {

constexpr int kTopPlayers = 10;
constexpr int kLatestLevels = 10;
constexpr int kTopOpponents = 10;
constexpr int kLatestPlayed = 20;
constexpr size_t kPlayedPerPart = 500;
constexpr const char* kFooter = "Statistics made by kordex.";

// The column number (1..14) of a header text, 0 when it is none.
inline int ColumnOfName(const std::string& name) {
  for (int c = 1; c <= ColumnCount; ++c)
    if (ColumnName()[static_cast<size_t>(c)] == name) return c;
  return 0;
}

// One format per column: efficiency with three decimals, every other column whole.
inline std::string StatText(int column, double value) {
  return column == ColEfficiency ? Fixed3Text(value) : std::to_string(std::lround(value));
}

inline std::string FileName(const char* kind, int index, const std::string& slugSource) {
  const std::string slug = Slug(slugSource);
  return std::string(kind) + "-" + std::to_string(index) + (slug.empty() ? "" : "-" + slug) + ".html";
}

inline std::string Count(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The statistics rows of a main-table grid, turned round: one entry per player column.
struct GridStats {
  std::vector<std::string> names;
  std::vector<int> players;                 // roster player of each name, 0 for none
  std::vector<int> columns;                 // column numbers of the rows
  std::vector<std::vector<double>> values;  // [player][row]
};

inline GridStats StatsOfGrid(const Grid& grid) {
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
  void Gather();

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
  HtmlTable RankedStats(const GridStats& stats, const std::string& caption) const;

  // The totals in the ScratchRecord (slot p is player p), of the players the main table of
  // those totals shows: those with a kill or a death, not hidden.
  GridStats TotalsStats() const;

  void GamePages(int g);

  void RecordInputs(Inputs& inputs, int m) const {
    inputs.Number(m).Number(static_cast<int64_t>(recordInputs_[static_cast<size_t>(m)]));
  }

  void GamePage(int g, uint64_t inputs);

  void LevelPage(int g, int k);

  void TeamTable(WebPage& page, int m, const Grid& mainTable);

  // --- the all-games pages -----------------------------------------------------------------
  void RankingPage();

  void HomePage();

  double Rating(int p) const { return totals_[static_cast<size_t>(p)][ColSkill]; }

  void LeaguePage();

  // A played level as the pages of its player show it: its record, game and the player's slot.
  void PlayedInputs(Inputs& inputs, const PlayedLevel& l) const;

  void PlayerPages(int p);

  void PlayerPage(int p, uint64_t inputs);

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
  static std::string PlayedFile(int p, size_t part);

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

  void PlayedPart(int p, size_t part, size_t parts);

  void OpponentTable(WebPage& page, const std::vector<long>& counts, const std::string& heading, const char* who,
                     const std::string& caption);

  void ClansPage();

  void SearchPage();

  void Sitemap();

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

}  // namespace kordex::site
