#pragma once
// The content pages of the exported site: the main-table page of a selection, the ranking
// page, the CTF team page and the clan page, with the page head that the single-page exports
// share. Each writer drives or reads the views as a user would and writes what they show.

#include <string>
#include <vector>

#include "kordex/export/export_sink.h"
#include "kordex/views/clan_scores.h"
#include "kordex/views/main_selection.h"
#include "kordex/views/ranking_view.h"
#include "kordex/views/startup.h"
#include "kordex/views/team_scores.h"

// The address the creator line of every page links to; a build may set its own.
#ifndef KORDEX_DOWNLOAD_ADDRESS
#define KORDEX_DOWNLOAD_ADDRESS "ftp://ftp.example.org/pub/kordex/"
#endif

namespace kordex {

inline constexpr const char* kDownloadAddress = KORDEX_DOWNLOAD_ADDRESS;

// The view objects an export drives: the windows' own, so a window shows what the export
// selected, as after the user's clicks.
struct ExportViews {
  KordexSession& session;
  RankingView& ranking;
  TeamScores& teams;
  ClanScores& clans;
};

// The windows an export shows and hides on its way; the window program follows these, the
// command line and tests leave them alone.
class ExportWindows {
 public:
  virtual ~ExportWindows() = default;
  virtual void ShowRanking(bool /*shown*/) {}
  virtual void ShowTeamScores(bool /*shown*/) {}
};

enum class HeaderVariant { Site, SinglePage };

// The text of a selector's selected entry; empty when nothing is selected.
std::string SelectedEntry(const std::vector<std::string>& entries, int index);

// The page head for the main window's current selection (or scores-by-maps title).
void HTMLHeader(Page& page, const MainSelection& selection, HeaderVariant variant);
// The hosting footer.
void GeoCityLink(Page& page);
// The creator line of the site pages.
std::string SiteCreatorLine();

class ContentPages {
 public:
  ContentPages(const ExportViews& views, ExportWriter& writer, ExportWindows& windows)
      : views_(views), writer_(writer), windows_(windows) {}

  // CTFData of the export window: main-table pages of CTF maps link their CTF page.
  bool ctfLinks = false;
  // Geocities of the export window: the hosting footer on main-table, CTF and clan pages.
  bool hostingFooter = false;

  // Main-table page of the main window's current selection into HtmlDir + fileName.
  void HTMLCreateMap(const std::string& fileName);
  // CTF team page of the current selection (a single map): r + "ctf.htm".
  void HTMLCTFMap();
  // "ranking.htm": all players over all games and maps, ranked by chooser entry `column`.
  void RankingToHTML(int column);
  // Clan page of the clan view's current match entry into HtmlDir + fileName.
  void HTMLClanMapExport(const std::string& fileName);
  void CLanHTMLHeader(Page& page) const;

 private:
  std::string HtmlDir() const { return views_.session.settings.HtmlDir(); }

  ExportViews views_;
  ExportWriter& writer_;
  ExportWindows& windows_;
};

}  // namespace kordex
