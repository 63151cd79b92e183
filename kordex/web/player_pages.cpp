/*
 * Makes a player's page and, for a player with more than kLatestPlayed levels, the parts that list
 * them all. PlayerPages and PlayedPart each digest their data first and build a page only when the
 * folder can't keep the old file. Both read played_ and totals_ by player number and recordGame_
 * by record number, so these must be filled before. The levels in played_ stand oldest first; the
 * player page walks them backwards for its newest ones.
 */
#include "kordex/web/site_writer.h"

namespace kordex::site {

// Digests one level played. The player page and the parts share it, so both notice the same
// changes to a level, its game or the player's slot in it.
void SiteWriter::PlayedInputs(Inputs& inputs, const PlayedLevel& l) const {
  const int g = recordGame_[static_cast<size_t>(l.record)];
  RecordInputs(inputs, l.record);
  inputs.Number(l.slot).Number(g).Text(model_.GameName(g));
}

void SiteWriter::PlayerPages(int p) {
  // In the record AllDataRecord the slot number is the player's number; in a level's record the
  // player has another slot, l.slot.
  const std::string& name = model_.SlotName(AllDataRecord, p);
  const auto& played = played_[static_cast<size_t>(p)];
  const int clan = model_.PlayerClan(p);
  Inputs inputs("player");
  inputs.Number(p).Text(name).Number(clan).Text(clan > 0 ? model_.ClanName(clan) : "");
  // The whole row is digested, including columns the page hides at 0, so a total that becomes
  // nonzero brings its line onto the page.
  for (const float total : totals_[static_cast<size_t>(p)]) inputs.Real(total);
  // All levels count here, not just the latest, because the rating chart has a point for each.
  for (const PlayedLevel& l : played) PlayedInputs(inputs, l);
  if (!folder_.Keep(PlayerFile(p), inputs.Value())) PlayerPage(p, inputs.Value());
  if (played.size() > static_cast<size_t>(kLatestPlayed))
    for (size_t k = 1; k <= PartCount(played.size()); ++k) PlayedPart(p, k, PartCount(played.size()));
}

void SiteWriter::PlayerPage(int p, uint64_t inputs) {
  const std::string& name = model_.SlotName(AllDataRecord, p);
  const auto& played = played_[static_cast<size_t>(p)];
  // A name may leave no plain text at all; the title is then the number, such as "Player 7".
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
    // The basic columns are listed even at 0; the later ones appear only when the player has
    // something in them.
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

  // Both lists are counts by player number and go to the same parameter, so the compiler would not
  // notice them swapped.
  const auto [fraggedBy, fragged] = Opponents(p);
  OpponentTable(page, fraggedBy, "Fragged most by", "Opponent", "Opponents who fragged " + GlyphHtml(name) + " most");
  OpponentTable(page, fragged, "Fragged most", "Victim", "Opponents " + GlyphHtml(name) + " fragged most");

  // The latest levels here; all of them, oldest first, on parts of a fixed size, so a new
  // level changes only the last part.
  const size_t latest = std::min(played.size(), static_cast<size_t>(kLatestPlayed));
  HtmlTable levels = PlayedTable("The latest levels of " + GlyphHtml(name) + ", newest first");
  // i is one above the index, which lets the unsigned count run down without passing below 0 and
  // is also the level's number. With 30 levels and 20 latest it goes from 30 to 11; with none the
  // loop does not start.
  for (size_t i = played.size(); i > played.size() - latest; --i) levels.rows.push_back(PlayedRow(played[i - 1], i));
  page.Heading(2, "Levels played");
  page.Table(levels);
  const size_t parts = PartCount(played.size());
  // True exactly when played.size() exceeds kLatestPlayed, the condition under which PlayerPages
  // makes the parts, so no link leads to a part that was not made. Change both together.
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

// Built from numbers only, so SafeFileName accepts it whatever the player is called. Links, Keep
// and Put must all use this name.
std::string SiteWriter::PlayedFile(int p, size_t part) {
  return "played-" + std::to_string(p) + "-" + std::to_string(part) + ".html";
}

void SiteWriter::PlayedPart(int p, size_t part, size_t parts) {
  const std::string& name = model_.SlotName(AllDataRecord, p);
  const auto& played = played_[static_cast<size_t>(p)];
  // part counts from 1, while first and end are a half-open range of indexes. If a part held 100
  // levels, part 3 of 250 levels would run from 200 to 250 and show levels 201 to 250.
  const size_t first = (part - 1) * kPlayedPerPart, end = std::min(played.size(), part * kPlayedPerPart);
  Inputs inputs("played");
  // The number of parts is in every title, so when a new level opens another part, all parts are
  // made again.
  inputs.Number(p).Text(name).Number(static_cast<int64_t>(part)).Number(static_cast<int64_t>(parts));
  for (size_t i = first; i < end; ++i) PlayedInputs(inputs, played[i]);
  if (folder_.Keep(PlayedFile(p, part), inputs.Value())) return;
  const std::string of = " of " + std::to_string(parts);
  WebPage page = NewPage(PlayedFile(p, part),
                         "Levels played by " + GlyphPlain(name) + ", part " + std::to_string(part) + of, NavPage::None);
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

// heading is plain text and escaped here; caption must come as finished HTML, since it carries the
// player's name with its glyphs.
void SiteWriter::OpponentTable(WebPage& page, const std::vector<long>& counts, const std::string& heading,
                               const char* who, const std::string& caption) {
  std::vector<std::pair<int, long>> top;
  // Starts at 1 because index 0 is no player; players without frags or not shown are left out
  // before the cut below, so they take no place in it.
  for (int q = 1; q < static_cast<int>(counts.size()); ++q)
    if (counts[static_cast<size_t>(q)] > 0 && Shown(q)) top.push_back({q, counts[static_cast<size_t>(q)]});
  // Equal counts go by player number. std::sort does not keep the order of equals, so this fixes
  // the rows and what the cut drops: counts 9, 12 and 9 for players 3, 5 and 8 give 5, 3, 8.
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

}  // namespace kordex::site
