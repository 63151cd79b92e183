/*
 * Builds the site's pages as text in a Page: a head that ends with an open table, the rows of a
 * view's Grid, then the closing lines. The writers read what the shared views currently show, so
 * the caller has to select the game, map or clan first; only the ranking page makes its own
 * selection. Main-table and CTF pages are handed to the writer's threads with copies of their
 * data, while ranking and clan pages are written before the call returns.
 */
#include "kordex/export/content_pages.h"

namespace kordex {

namespace {

constexpr const char* kBannerLine =
    "<P><CENTER><IMG SRC=\"kordex.jpg\" WIDTH=\"384\" HEIGHT=\"117\" ALIGN=\"MIDDLE\" "
    "NATURALSIZEFLAG=\"3\"></CENTER></P>";
constexpr const char* kGamePicture =
    "<IMG SRC=\"game.jpg\" WIDTH=\"171\" HEIGHT=\"64\" ALIGN=\"BOTTOM\" NATURALSIZEFLAG=\"0\">";
constexpr const char* kMapPicture =
    "<IMG SRC=\"map.jpg\" WIDTH=\"161\" HEIGHT=\"65\" NATURALSIZEFLAG=\"0\" ALIGN=\"BOTTOM\">";
constexpr const char* kSiteTableLine =
    "<center><TABLE BACKGROUND=\"wall.jpg\" BORDER=1 cellpadding=1 cellspacing=0 align=middle text=\"#FFFFFF\">";
constexpr const char* kSinglePageTableLine =
    "<center><TABLE BACKGROUND=\"wall.jpg\" BORDER=1 cellpadding=1 align=middle text=\"#FFFFFF\">";
constexpr const char* kListTableLine =
    "<center><TABLE BACKGROUND=\"wall.jpg\" WIDTH=\"200\" BORDER=1 cellpadding=1 cellspacing=0 align=middle "
    "text=\"#FFFFFF\">";
constexpr const char* kCell = "<TD align=right valign=right>";

// The address stands in the tag without quotes, so a build that sets its own must use one without
// spaces or a closing angle bracket.
std::string CreatorLink() { return std::string("Page created by <A HREF=") + kDownloadAddress + ">Kordex.</A><br>"; }

// The cell after its TD tag in the small scheme: a header cell (row or column 0) has no end tag.
void SmallCell(Page& page, const Grid& grid, int r, int i) {
  // Row 2, column 1 is a body cell: right-aligned, and its TD is closed here. Row 0 or column 0
  // gives a centred header cell. The opening TD is up to the caller.
  const bool body = r > 0 && i > 0;
  page.Append(body ? "<RIGHT><small>" : "<CENTER><small>");
  // Most cells of a large table are frag counts, kept as numbers: no text is made for them.
  if (const std::optional<int32_t> number = grid.Number(r, i))
    page.AppendNumber(*number);
  else
    page.AppendEscaped(grid.Text(r, i));
  page.Line(body ? "</small></RIGHT>\r\n</TD>" : "</small></CENTER>");
}

// Expects the table opened by the page head and closes it after the last row. An empty grid still
// closes the table.
void SmallSchemeRows(Page& page, const Grid& grid) {
  for (int r = 0; r < grid.Rows(); ++r) {
    page.Line("<TR>");
    for (int i = 0; i < grid.Cols(); ++i) {
      page.Line(kCell);
      SmallCell(page, grid, r, i);
    }
    page.Line("</TR>");
    page.Line();
  }
  page.Line("</TABLE></center>");
}

void PageEnd(Page& page, bool hostingFooter) {
  if (hostingFooter) GeoCityLink(page);
  page.Line("</body>");
  page.Line("</HTML>");
}

// Both factors are widened before the multiplication, so a very large table cannot overflow int.
// The result is what WriteLater counts against its budget.
size_t Cells(const Grid& grid) { return static_cast<size_t>(grid.Rows()) * static_cast<size_t>(grid.Cols()); }

// One row of a player list table: the team or clan caption, then its players in one cell.
void ListRow(Page& page, const std::string& open, const std::string& caption, const std::vector<std::string>& names) {
  // open and caption go into the page as they are: a caption that comes from player or clan data
  // has to be escaped by the caller, as HTMLClanMapExport does. The names are escaped here.
  page.Line("<TR>");
  page.Line(kCell);
  page.Line(open + caption + "</center>");
  page.Line("</TD>");
  page.Line(kCell);
  for (const std::string& name : names) page.Line(open + HtmlEscape(name) + "</center>");
  page.Line("</TD>");
  page.Line("</TR>");
  page.Line();
}

}  // namespace

// An index past the end gives the empty text just as -1 does: with three entries, 0 to 2 are valid
// and 3 yields nothing.
std::string SelectedEntry(const std::vector<std::string>& entries, int index) {
  return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(index)] : std::string();
}

// Leaves the table open on its last line, so the caller must go on with rows and close the table
// itself.
void HTMLHeader(Page& page, const MainSelection& selection, HeaderVariant variant) {
  page.Start();
  // A single page may be opened where its picture could not be copied: white text needs a
  // dark colour behind it.
  page.Line(variant == HeaderVariant::Site ? "<BODY BACKGROUND=\"wall.jpg\" text=\"#FFFFFF\">"
                                           : "<BODY BACKGROUND=\"wall.jpg\" bgcolor=\"#000000\" text=\"#FFFFFF\">");
  page.Line(kBannerLine);
  // Scores by maps have a title and a play count instead of a game and a map, so the heading reads
  // a different pair of selector lists.
  if (selection.ScoresByMaps()) {
    page.Line("<PRE><h1>" + std::string(kGamePicture) +
              HtmlEscape(SelectedEntry(selection.TitleEntries(), selection.TitleIndex())) + "</PRE>");
    page.Line("<b><h2>Times played: " + std::to_string(selection.TimesPlayed()) + "</b></h2>");
  } else {
    page.Line("<PRE><h1>" + std::string(kGamePicture) +
              HtmlEscape(SelectedEntry(selection.GameEntries(), selection.GameIndex())));
    page.Line(kMapPicture + HtmlEscape(SelectedEntry(selection.MapEntries(), selection.MapIndex())) + "</h1></PRE>");
  }
  page.Line(variant == HeaderVariant::Site ? kSiteTableLine : kSinglePageTableLine);
}

void GeoCityLink(Page& page) {
  page.Line("<hr>");
  page.Line("<small><center>");
  page.Line("<b>This page hosted by");
  page.Line("<a href=\"/\"><img src=\"/pictures/gc_icon.gif\" border=0");
  page.Line("align=middle></a>");
  page.Line("Get your own <a href=\"/\">Free Home Page</a></b></center></small>");
}

std::string SiteCreatorLine() { return "<br><center>" + CreatorLink() + "</center><br><br>"; }

// The head is built at once from the current selection, and only the rows are left for the writing
// thread. By the time that thread runs, the selection may already show another map.
void ContentPages::HTMLCreateMap(const std::string& fileName) {
  const MainSelection& selection = views_.session.selection;
  Page page;
  HTMLHeader(page, selection, HeaderVariant::Site);
  // Only a single map has a CTF page: a total's record number is no map of its own.
  const int record = selection.SelectedRecord();
  // Map entry 0 is the total over a game's maps, so the link needs entry 1 or higher. Record 12
  // links to 12ctf.htm, the name HTMLCTFMap gives its file.
  if (ctfLinks && !selection.ScoresByMaps() && selection.MapIndex() >= 1 && views_.session.model.IsCTF(record))
    page.Line("<A HREF=" + std::to_string(record) + "ctf.htm TARGET=\"maps\">Scores of Red and Blue team.</A><br>");
  // The table is the bulk of the page (hundreds of megabytes for a year's totals): it is
  // made and written on a writing thread from a copy, while the next selection is computed.
  const Grid& grid = selection.Players();
  // Capturing the reference by value copies the whole grid, and the footer flag is copied instead
  // of this. The job therefore reads neither the view nor this object while the export moves on.
  writer_.WriteLater(HtmlDir() + fileName, Cells(grid), [head = page.Bytes(), grid, footer = hostingFooter](Page& out) {
    out.Append(head);
    SmallSchemeRows(out, grid);
    out.Line(SiteCreatorLine());
    PageEnd(out, footer);
  });
}

// Writes no file when the team view refuses to open. The team window stays shown afterwards, so
// that a run over many maps does not toggle it each time; NormalMapToHTML hides it at its end.
void ContentPages::HTMLCTFMap() {
  windows_.ShowTeamScores(true);
  TeamScores& teams = views_.teams;
  if (!teams.Open(writer_.Messages())) return;
  const MainSelection& selection = views_.session.selection;
  Page page;
  HTMLHeader(page, selection, HeaderVariant::Site);
  const Grid& grid = teams.TSc();
  for (int r = 0; r < grid.Rows(); ++r) {
    page.Line("<TR>");
    for (int i = 0; i < grid.Cols(); ++i) {
      page.Append(kCell);
      // The font tag follows the column, so the header row is coloured too: column 1 is blue and
      // column 2 red, matching the two player lists below the table.
      if (i == 1) page.Line("<font color=blue>");
      if (i == 2) page.Line("<font color=red>");
      SmallCell(page, grid, r, i);
    }
    page.Line("</TR>");
    page.Line();
  }
  page.Line("</TABLE></center>");
  page.Line("<br><br>");
  page.Line(kListTableLine);
  ListRow(page, "<center><font color=blue>", "Blue Team:", teams.Blue());
  ListRow(page, "<center><font color=red>", "Red Team:", teams.Red());
  page.Line("</TABLE></center>");
  page.Line("<br><br><center>" + CreatorLink() + "</center><br><br>");
  PageEnd(page, hostingFooter);
  // The page is complete here, so the job holds only its bytes and the thread merely writes them.
  // The cell count still makes it take its share of the writer's budget.
  writer_.WriteLater(HtmlDir() + std::to_string(selection.SelectedRecord()) + "ctf.htm", Cells(grid),
                     [bytes = page.Bytes()](Page& out) { out.Append(bytes); });
}

// Entry 0 is selected before the ranking view is activated, so that the ranking covers all games.
// The main selection is left there, and a later step must choose its own.
void ContentPages::RankingToHTML(int column) {
  views_.session.selection.SelectGame(0);
  windows_.ShowRanking(true);
  RankingView& ranking = views_.ranking;
  ranking.Activate();
  ranking.SelectColumn(column);
  Page page;
  page.Start();
  page.Line("<BODY BACKGROUND=\"wall.jpg\" text=\"#FFFFFF\">");
  page.Line(kBannerLine);
  page.Line("<br><br><h1><center>Ranking by " + HtmlEscape(SelectedEntry(ranking.ChooseRanking(), column)) +
            "</center></h1><br>");
  page.Line(kSiteTableLine);
  const Grid& grid = ranking.PRanking();
  for (int r = 0; r < grid.Rows(); ++r) {
    page.Line("<TR>");
    for (int i = 0; i < grid.Cols(); ++i) {
      // Column 1 is left-aligned text and the others are numbers or ranks on the right. For row 3,
      // column 0 is right-aligned with an end tag, and column 1 is left-aligned without one, as is
      // the whole of row 0.
      const bool body = r > 0 && i != 1;
      page.Line(body ? "<TD align=right valign=right>" : "<TD align=left valign=left>");
      page.Line(HtmlEscape(grid.Text(r, i)));
      if (body) page.Line("</TD>");
    }
    page.Line("</TR>");
    page.Line();
  }
  page.Line("</TABLE></center>");
  page.Line(SiteCreatorLine());
  writer_.Write(HtmlDir() + "ranking.htm", page);
  windows_.ShowRanking(false);
}

// Entry 0 gets a fixed title instead of its text in the match list. As with HTMLHeader, the table
// is left open for the rows.
void ContentPages::CLanHTMLHeader(Page& page) const {
  const ClanScores& clans = views_.clans;
  const std::string title = clans.MapIndex() == 0 ? "All Matches" : SelectedEntry(clans.MapList(), clans.MapIndex());
  page.Start();
  page.Line("<BODY BACKGROUND=\"wall.jpg\" text=\"#FFFFFF\">");
  page.Line(kBannerLine);
  page.Line("<PRE><h1>" + std::string(kMapPicture) + HtmlEscape(title) + "</h1></PRE>");
  page.Line(
      "<center><TABLE BACKGROUND=\"wall.jpg\" BORDER=\"1\" cellspacing=0 cellpadding=\"1\" align=middle "
      "text=\"#FFFFFF\">");
}

void ContentPages::HTMLClanMapExport(const std::string& fileName) {
  const ClanScores& clans = views_.clans;
  Page page;
  CLanHTMLHeader(page);
  const Grid& grid = clans.ClanGrid();
  SmallSchemeRows(page, grid);
  // Only a single match has two sides to list; the summary at entry 0 ends after its table. The
  // captions come from the grid's header row, where side 0 is column 1 and side 1 is column 2.
  if (clans.MapIndex() >= 1) {
    page.Line("<br><br>");
    page.Line("<center><h2>" + HtmlEscape(clans.Label1(0)) + "</h2></center>");
    page.Line("<br><br>");
    page.Line(kListTableLine);
    for (int side = 0; side < 2; ++side)
      ListRow(page, "<center>", HtmlEscape(grid.Text(0, side + 1)), clans.ClanPlayerName(side));
    page.Line("</TABLE></center>");
  }
  page.Line(SiteCreatorLine());
  PageEnd(page, hostingFooter);
  // This write finishes before returning, so the caller may click the next match straight away.
  writer_.Write(HtmlDir() + fileName, page);
}

}  // namespace kordex
