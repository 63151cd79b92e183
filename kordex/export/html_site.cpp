/*
 * Runs the whole site export: supplied files first, then the ranking, the map pages and the clan
 * pages as chosen, and the frame page last. Each step drives the shared views to a selection and
 * lets ContentPages write what they show. The index pages repeat the numbering used for the
 * content pages, so loops that name files and loops that link them must stay in step. The writer
 * gathers failures on the way, and they are reported once at the end.
 */
#include "kordex/export/html_site.h"

#include <optional>

#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"
#include "kordex/views/external_programs.h"

namespace kordex {

namespace {

// The name is shortened before it is escaped; the other way round, the cut could fall inside an
// escaped character. The href is not escaped and must be built from plain file names.
std::string IndexLine(const std::string& href, const std::string& name) {
  return "<dd><small><A HREF=\"" + href + "\" TARGET=\"maps\" >    " + HtmlEscape(ShortName(name)) + "</A><br></small>";
}

void PageClose(Page& page) {
  page.Line("</HTML>");
  page.Line("</Body>");
}

}  // namespace

const std::vector<std::string>& SuppliedSiteFiles() {
  static const std::vector<std::string> files = {"main.htm", "kordex.jpg", "game.jpg", "map.jpg", "wall.jpg"};
  return files;
}

// Stops at the first file that cannot be read or written and shows a single message for it. The
// caller decides whether to go on.
bool MakeHTMLDir(const KordexSettings& settings, ExportSink& sink, Dialogs& dialogs) {
  bool copied = sink.MakeDirectory(settings.DataDir + kHtmlFolder);
  for (size_t i = 0; copied && i < SuppliedSiteFiles().size(); ++i) {
    const std::string& file = SuppliedSiteFiles()[i];
    std::optional<std::string> bytes;
    try {
      bytes = ReadWholeFile(settings.ProgramDir + file);
    } catch (const KordexError&) {
      // A file that cannot be read is left without bytes, which the line below treats like a
      // failed write.
      bytes.reset();
    }
    copied = bytes && sink.WriteFile(settings.HtmlDir() + file, *bytes).empty();
  }
  if (!copied) dialogs.Message("Some file could not be copied to the html dir!");
  return copied;
}

// Up to 17 characters stay as they are. A name of 18 becomes its first 16 and a dot, 17 in all.
std::string ShortName(const std::string& name) { return name.size() < 18 ? name : name.substr(0, 16) + "."; }

void HtmlExportView::HTMLRankingClick(bool ticked) {
  HTMLRanking = ticked;
  // Entry 0 of the column names is left out, so ranking choice 0 stands for column name 1. List
  // and choice are reset on unticking too.
  RankingByWhat.assign(ColumnName().begin() + 1, ColumnName().begin() + 1 + ColumnCount);
  RankingIndex = 0;
}

// Without clans the choice cannot be turned on: it is set back to false whatever was clicked, and
// the message says why.
void HtmlExportView::ClanDataClick(bool ticked, const StatisticsModel& model, Dialogs& dialogs) {
  if (model.ClanCount() == 0) {
    ClanData = false;
    dialogs.Message("There are no Clans!");
    return;
  }
  ClanData = ticked;
  WhichClanEnabled = ticked;
  if (ticked) UpDateWhichClan(model);
}

void HtmlExportView::UpDateWhichClan(const StatisticsModel& model) {
  WhichClan.clear();
  // The model counts clans from 1 and the list from 0, so clan 3 is found at index 2. The index is
  // -1 when there are none, which ClanDataToHTML checks for.
  for (int c = 1; c <= model.ClanCount(); ++c) WhichClan.push_back(model.ClanName(c));
  WhichClanIndex = WhichClan.empty() ? -1 : 0;
}

HtmlSiteExport::HtmlSiteExport(const HtmlExportView& choices, const ExportViews& views, ExportWriter& writer,
                               ExportWindows& windows)
    : choices_(choices), views_(views), writer_(writer), windows_(windows), pages_(views, writer, windows) {
  // These two options are copied once, so they have to be settled before the export object is
  // made.
  pages_.ctfLinks = choices.CTFData;
  pages_.hostingFooter = choices.Geocities;
}

// A failed copy of the supplied files does not stop the run; it only makes the result false. The
// frame page must come after that copy, because main.htm is among the supplied files and is
// replaced here.
bool HtmlSiteExport::Run() {
  const bool copied = MakeHTMLDir(views_.session.settings, writer_.Sink(), writer_.Messages());
  if (choices_.HTMLRanking && choices_.RankingIndex >= 0) pages_.RankingToHTML(choices_.RankingIndex);
  if (choices_.NormalMaps) NormalMapToHTML();
  if (choices_.ClanData) ClanDataToHTML();
  // The ranking needs an index page of its own only when neither maps nor clans write one that
  // links to it.
  if (choices_.HTMLRanking && !choices_.NormalMaps && !choices_.ClanData) RankingHTMLIndex();
  MainHTMLPageToDisk();
  // Failures waits for the queued pages and has to be read before ReportFailures, which empties
  // the list.
  const bool written = writer_.Failures().empty();
  writer_.ReportFailures();
  return copied && written;
}

void HtmlSiteExport::NormalMapToHTML() {
  MainSelection& selection = views_.session.selection;
  const StatisticsModel& model = views_.session.model;
  // The first part walks through games and maps, so scores by maps has to be switched off before a
  // game is selected.
  if (selection.ScoresByMaps()) selection.SwitchMapsPlayed();
  selection.SelectGame(0);
  pages_.HTMLCreateMap("0zdm.htm");

  // One number runs through all games. If game 1 has two maps, its total is 1zdm.htm and its maps
  // are 2zdm.htm and 3zdm.htm, so the total of game 2 is 4zdm.htm. Number 0 is the page for all
  // games.
  int n = 0;
  for (int g = 1; g <= model.GameCount(); ++g) {
    for (int j = 0; j <= model.GameMaps(0, g); ++j) {
      ++n;
      // Choosing the game shows its total; its maps are chosen one by one after that.
      if (j == 0)
        selection.SelectGame(g);
      else
        selection.SelectMap(j);
      pages_.HTMLCreateMap(std::to_string(n) + "zdm.htm");
      // The CTF page reads the selection made just above, so it has to be written before the next
      // map is chosen. The total at j = 0 has no team page.
      if (j >= 1 && choices_.CTFData && model.IsCTF(model.GameMaps(j, g))) pages_.HTMLCTFMap();
    }
  }

  Page index;
  index.Start();
  index.Line("<BODY BACKGROUND=\"wall.jpg\" link=\"#FFFF00\" vlink=\"#C0C0C0\" alink=\"#FFFF00\">");
  IndexLinks(index, "GAMES / MAPS");
  index.Line("<br><A HREF=\"" + Prefix() + "0zdm.htm\" TARGET=\"maps\" >All Games</A><br>");
  // The count starts over and must rise exactly as in the loop above, once for each game and once
  // for each of its maps, or the links would open the wrong pages.
  n = 0;
  for (int g = 1; g <= model.GameCount(); ++g) {
    ++n;
    index.Line("<br><A HREF=\"" + Prefix() + std::to_string(n) + "zdm.htm\" TARGET=\"maps\" >" +
               HtmlEscape(model.GameName(g)) + "</A><br>");
    for (int k = 1; k <= model.GameMaps(0, g); ++k) {
      ++n;
      index.Line(IndexLine(Prefix() + std::to_string(n) + "zdm.htm", model.MapName(model.GameMaps(k, g))));
    }
  }
  PageClose(index);
  writer_.Write(HtmlDir() + "indexn.htm", index);

  // From here on the selection lists titles instead of games. Title k gets the page with number k,
  // both here and in the index below.
  selection.SwitchMapsPlayed();
  const std::vector<std::string>& titles = selection.TitleEntries();
  for (size_t k = 0; k < titles.size(); ++k) {
    selection.SelectTitle(static_cast<int>(k));
    pages_.HTMLCreateMap(std::to_string(k) + "mdm.htm");
  }

  Page mapIndex;
  mapIndex.Start();
  mapIndex.Line(
      "<BODY BACKGROUND=\"wall.jpg\" bgcolor=\"#000000\" text=\"#FFFFFF\" link=\"#FFFF00\" "
      "vlink=\"#C0C0C0\" alink=\"#C0FFC0\" leftmargin=\"10\">");
  IndexLinks(mapIndex, "SCORES BY MAPS");
  for (size_t k = 0; k < titles.size(); ++k)
    mapIndex.Line(IndexLine(Prefix() + std::to_string(k) + "mdm.htm", titles[k]));
  PageClose(mapIndex);
  writer_.Write(HtmlDir() + "indexm.htm", mapIndex);

  // Puts the team window away after the last CTF page and returns the main window from titles to
  // games and maps.
  windows_.ShowTeamScores(false);
  if (selection.ScoresByMaps()) selection.SwitchMapsPlayed();
}

void HtmlSiteExport::ClanDataToHTML() {
  ClanScores& clans = views_.clans;
  clans.Activate();
  // Without a usable clan choice neither the match pages nor the clan index are written. The check
  // follows Activate, so it is made against the clan list as the view now holds it.
  if (choices_.WhichClanIndex < 0 || choices_.WhichClanIndex >= static_cast<int>(clans.ClanList().size())) return;
  clans.ClanClick(choices_.WhichClanIndex);
  // Entry 0 is the summary of all matches, so 0clan.htm is the page the frame page opens first
  // when only clans are exported.
  for (size_t k = 0; k < clans.MapList().size(); ++k) {
    clans.MapClick(static_cast<int>(k));
    pages_.HTMLClanMapExport(std::to_string(k) + "clan.htm");
  }
  ClanHTMLIndex();
}

// Relies on the clan view still showing the clan whose pages were just written; another clan's
// match list would not fit the numbers.
void HtmlSiteExport::ClanHTMLIndex() {
  Page page;
  page.Start();
  page.Line("<BODY BACKGROUND=wall.jpg link=#FFFF00 vlink=#C0C0C0 alink=#FFFF00>");
  IndexLinks(page, "CLAN MATCHES");
  const std::vector<std::string>& matches = views_.clans.MapList();
  for (size_t k = 0; k < matches.size(); ++k)
    page.Line("<dd><small><A HREF=\"" + Prefix() + std::to_string(k) + "clan.htm\" TARGET=maps >    " +
              HtmlEscape(ShortName(matches[k])) + "</A><br></small>");
  PageClose(page);
  writer_.Write(HtmlDir() + "indexcla.htm", page);
}

void HtmlSiteExport::RankingHTMLIndex() {
  Page page;
  page.Start();
  page.Line("<BODY BACKGROUND=\"wall.jpg\" link=\"#FFFF00\" vlink=\"#C0C0C0\" alink=\"#FFFF00\">");
  IndexLinks(page, "RANKING");
  PageClose(page);
  writer_.Write(HtmlDir() + kRankingIndexFile, page);
}

// Links only what this run writes. The index pages open in the index frame and replace the list
// there, while the ranking opens in the maps frame beside it.
void HtmlSiteExport::IndexLinks(Page& page, const std::string& heading) const {
  if (choices_.HTMLRanking) page.Line("<A HREF=\"" + Prefix() + "ranking.htm\" TARGET=\"maps\">RANKING</A><br>");
  if (choices_.NormalMaps) {
    page.Line("<A HREF=\"" + Prefix() + "indexn.htm\" TARGET=\"index\">GAMES / MAPS</A><br>");
    page.Line("<A HREF=\"" + Prefix() + "indexm.htm\" TARGET=\"index\">SCORES BY MAPS</A><br>");
  }
  if (choices_.ClanData) page.Line("<A HREF=\"" + Prefix() + "indexcla.htm\" TARGET=\"index\">CLAN MATCHES</A><br>");
  page.Line("<br><br><font color=yellow>" + HtmlEscape(heading));
}

void HtmlSiteExport::MainHTMLPageToDisk() {
  Page page;
  page.Line("<HTML>");
  page.Line("<HEAD>");
  page.Line(std::string("  ") + kCharsetMeta);
  page.Line("  <META NAME=\"GENERATOR\" CONTENT=\"Kordex Zentor Playing Statistics\">");
  page.Line("  <TITLE>Kordex Zentor Statistics</TITLE>");
  page.Line("</HEAD>");
  page.Line("<FRAMESET COLS=\"25, 75\" BORDER=0 FRAMEBORDER=no FRAMESPACING=\"0\">");
  std::string index, maps;
  // With the ranking the index frame shows the first index page this run writes.
  if (choices_.HTMLRanking) {
    // With ranking and clans but no maps, for example, the frames show indexcla.htm and
    // ranking.htm. With the ranking alone, the small index from RankingHTMLIndex is used.
    index = choices_.NormalMaps ? "indexn.htm" : choices_.ClanData ? "indexcla.htm" : kRankingIndexFile;
    maps = "ranking.htm";
  } else if (choices_.NormalMaps) {
    index = "indexn.htm";
    maps = "0zdm.htm";
  } else if (choices_.ClanData) {
    index = "indexcla.htm";
    maps = "0clan.htm";
  }
  // Both names are set together, so testing one is enough.
  if (!index.empty()) {
    page.Line("    <FRAME SRC=\"" + index + "\" NAME=\"index\" RESIZE SCROLLING=Auto>");
    page.Line("    <FRAME SRC=\"" + maps + "\" NAME=\"maps\" RESIZE SCROLLING=Auto>");
  }
  page.Line("</FRAMESET>");
  page.Line("<NOFRAME>");
  page.Line("<HEAD><TITLE>Kordex</TITLE></HEAD>");
  page.Line("<BODY>");
  page.Line("Viewing this page requires a browser capable of displaying frames.");
  page.Line("</BODY>");
  page.Line("</NOFRAME>");
  page.Line("</HTML>");
  writer_.Write(HtmlDir() + "main.htm", page);
}

// Returns false without touching a file when nothing is chosen. Otherwise the result tells whether
// every file was copied and written; the closing message appears either way, after any report of
// failures.
bool HtmlExportOK(const HtmlExportView& choices, const ExportViews& views, ExportSink& sink, Dialogs& dialogs,
                  ExportWindows& windows, const std::function<void()>& hideWindow, bool offerBrowser) {
  if (!choices.AnythingChosen()) {
    dialogs.Message(kNothingChosenMessage);
    return false;
  }
  ExportWriter writer(sink, dialogs);
  const bool complete = HtmlSiteExport(choices, views, writer, windows).Run();
  dialogs.Message("Done!");
  if (hideWindow) hideWindow();
  const KordexSession& session = views.session;
  // The question is asked only if there is a browser to start. By then Run has waited for the
  // queued pages, so the browser finds them finished.
  if (offerBrowser && BrowserToStart(session) != kNoBrowser &&
      dialogs.AskYesNo("Do you want to load the pages into the browser?"))
    CallBrowser(session, std::string(kHtmlFolder) + "/main.htm", dialogs);
  return complete;
}

}  // namespace kordex
