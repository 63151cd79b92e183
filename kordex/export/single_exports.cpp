/*
 * Turns the table or ranking now shown into one file. Each export fills a Page in memory from the
 * selection's player grid or the ranking's own grid, and WriteAndReport then writes it in one go.
 * The path that comes back doubles as the success flag, so the two HTML exports open the browser
 * only after a good write. They also prepare the HTML folder before anything else, because their
 * page is stored there.
 */
#include "kordex/export/single_exports.h"

#include "kordex/export/content_pages.h"
#include "kordex/export/html_site.h"
#include "kordex/views/external_programs.h"
#include "kordex/views/tab_cell.h"

namespace kordex {

namespace {

// Every cell followed by a TAB, so every line ends with one.
void TabbedRows(Page& page, const Grid& grid) {
  // Row 0 is treated like the rest, so the grid's headings become the first line. Cells "A" and
  // "B" give A, tab, B, tab; a grid without rows adds nothing.
  for (int r = 0; r < grid.Rows(); ++r) {
    std::string line;
    for (int c = 0; c < grid.Cols(); ++c) {
      AppendTabCell(line, grid.Text(r, c));
      line += '\t';
    }
    page.Line(line);
  }
}

// Each line is one cell of the table.
void SelectorLines(Page& page, const MainSelection& selection) {
  page.Line(TabCell("Game: " + SelectedEntry(selection.GameEntries(), selection.GameIndex())));
  page.Line(TabCell("Map: " + SelectedEntry(selection.MapEntries(), selection.MapIndex())));
}

// The failure message comes from ReportFailures after the attempt. Callers test the result for
// empty and need no message of their own.
std::string WriteAndReport(ExportSink& sink, Dialogs& dialogs, const std::string& path, const Page& page) {
  ExportWriter writer(sink, dialogs);
  const bool written = writer.Write(path, page);
  writer.ReportFailures();
  return written ? path : std::string();
}

}  // namespace

std::string TabbedTableExport(const KordexSession& session, ExportSink& sink, Dialogs& dialogs) {
  Page page;
  page.Line("Kordex by Tolan Brask");
  SelectorLines(page, session.selection);
  TabbedRows(page, session.selection.Players());
  return WriteAndReport(sink, dialogs, session.settings.DataDir + kTabbedTableFile, page);
}

std::string TabbedRankingExport(const KordexSession& session, const RankingView& ranking, ExportSink& sink,
                                Dialogs& dialogs) {
  Page page;
  SelectorLines(page, session.selection);
  TabbedRows(page, ranking.PRanking());
  return WriteAndReport(sink, dialogs, session.settings.DataDir + kTabbedRankingFile, page);
}

std::string HtmlTableExport(const KordexSession& session, ExportSink& sink, Dialogs& dialogs, bool openBrowser) {
  // The result is not looked at: missing pictures do not stop the page, and whether the page
  // itself was written is decided by WriteAndReport below.
  MakeHTMLDir(session.settings, sink, dialogs);
  Page page;
  HTMLHeader(page, session.selection, HeaderVariant::SinglePage);
  const Grid& grid = session.selection.Players();
  for (int r = 0; r < grid.Rows(); ++r) {
    page.Line("<TR>");
    for (int c = 0; c < grid.Cols(); ++c) {
      page.Line("<TD width=80 align=right valign=right>");
      // Only the cell's text is escaped. Escaping after the tags are added would show the tags as
      // text.
      const std::string text = HtmlEscape(grid.Text(r, c));
      // Headings (row 0) and the first column are centred, the other cells stand right. The
      // centred branch writes no end tag, which HTML allows for a table cell.
      if (r > 0 && c > 0) {
        page.Line("<RIGHT>" + text + "</RIGHT>");
        page.Line("</TD>");
      } else {
        page.Line("<CENTER>" + text + "</CENTER>");
      }
    }
    page.Line("</TR>");
    page.Line();
  }
  page.Line("</TABLE>");
  page.Line(std::string("<br><small>Page created by <A HREF=") + kDownloadAddress + ">Kordex.</A><br></small><br><br>");
  page.Line("</HTML>");
  const std::string written = WriteAndReport(sink, dialogs, session.settings.HtmlDir() + kHtmlTableFile, page);
  // The browser call gets folder and file name, not the full path in written. The test for empty
  // keeps a page left by an earlier export from being shown as the new one.
  if (!written.empty() && openBrowser) CallBrowser(session, std::string(kHtmlFolder) + "/" + kHtmlTableFile, dialogs);
  return written;
}

std::string HtmlRankingExport(const KordexSession& session, const RankingView& ranking, ExportSink& sink,
                              Dialogs& dialogs, bool openBrowser) {
  // Beside the pictures it shows.
  MakeHTMLDir(session.settings, sink, dialogs);
  Page page;
  HTMLHeader(page, session.selection, HeaderVariant::SinglePage);
  const Grid& grid = ranking.PRanking();
  for (int r = 0; r < grid.Rows(); ++r) {
    page.Line("<TR>");
    for (int c = 0; c < grid.Cols(); ++c) {
      const std::string text = HtmlEscape(grid.Text(r, c));
      // The row is tested before the column, so the heading of column 1 is centred while its
      // entries stand left. Column 0 stands right here, unlike in HtmlTableExport.
      if (r == 0) {
        page.Line("<TD width=80 align=center valign=center>");
        page.Line("<CENTER>" + text + "</CENTER>");
      } else if (c == 1) {
        page.Line("<TD width=80 align=left valign=left>");
        page.Line(text);
        page.Line("</TD>");
      } else {
        page.Line("<TD width=80 align=right valign=right>");
        page.Line("<RIGHT>" + text + "</RIGHT>");
        page.Line("</TD>");
      }
    }
    page.Line("</TR>");
    page.Line();
  }
  page.Line("</TABLE>");
  page.Line("</HTML>");
  const std::string written = WriteAndReport(sink, dialogs, session.settings.HtmlDir() + kHtmlRankingFile, page);
  if (!written.empty() && openBrowser) CallBrowser(session, std::string(kHtmlFolder) + "/" + kHtmlRankingFile, dialogs);
  return written;
}

}  // namespace kordex
