#pragma once
// The HTML Export window as data, and the export run that writes the framed site into
// HtmlDir: the supplied pictures and frameset, the pages of every game, map, map name, CTF
// map, the ranking and one clan's matches, their index pages and "main.htm".

#include <functional>
#include <string>
#include <vector>

#include "kordex/export/content_pages.h"
#include "kordex/export/export_sink.h"
#include "kordex/store/data_dir_files.h"

namespace kordex {

// Captions of the window, exact.
namespace html_export_text {
inline constexpr const char* kCaption = "HTML Export";
inline constexpr const char* kFrame = "What do you want to export:";
inline constexpr const char* kHTMLRanking = "Export All Player Ranking by:";
inline constexpr const char* kNormalMaps = "Export Maps by Game/Map and by played Map";
inline constexpr const char* kCTFData = "Export CTF data of RED/BLUE teams";
inline constexpr const char* kClanData = "Export Clan data";
inline constexpr const char* kWhichClan = "Matches of which Clan:";
inline constexpr const char* kWebAdd =
    "Web prefix of the links in the index pages (e.g. http://www.example.org/stats/), empty for none:";
inline constexpr const char* kGeocities = "Geocities";
inline constexpr const char* kOK = "OK";
}  // namespace html_export_text

// The index frame of a site that holds the ranking alone.
inline constexpr const char* kRankingIndexFile = "indexr.htm";
inline constexpr const char* kNothingChosenMessage = "Nothing to export: tick the ranking, the maps or the clan data.";

// The supplied files copied into the HTML folder, in copy order.
const std::vector<std::string>& SuppliedSiteFiles();

// Creates DataDir + "HTML" when needed and copies the supplied files from ProgramDir into it.
// The first failure stops the copying with "Some file could not be copied to the html dir!";
// false then. The caller goes on either way.
bool MakeHTMLDir(const KordexSettings& settings, ExportSink& sink, Dialogs& dialogs);

// Index pages: a name shorter than 18 characters whole, else its first 16 and a full stop.
std::string ShortName(const std::string& name);

// The export choices. They live as long as the window and are never saved.
class HtmlExportView {
 public:
  bool HTMLRanking = false;
  std::vector<std::string> RankingByWhat;
  int RankingIndex = -1;
  bool NormalMaps = false;
  bool CTFData = false;
  bool ClanData = false;
  std::vector<std::string> WhichClan;
  int WhichClanIndex = -1;
  bool WhichClanEnabled = false;
  std::string WebAdd;
  bool Geocities = false;

  // Every click of the ranking box (ticked or not) refills the column chooser and selects
  // its first entry.
  void HTMLRankingClick(bool ticked);
  // Without clans the box is cleared again with "There are no Clans!".
  void ClanDataClick(bool ticked, const StatisticsModel& model, Dialogs& dialogs);
  void UpDateWhichClan(const StatisticsModel& model);
  bool AnythingChosen() const { return HTMLRanking || NormalMaps || ClanData; }
};

class HtmlSiteExport {
 public:
  HtmlSiteExport(const HtmlExportView& choices, const ExportViews& views, ExportWriter& writer, ExportWindows& windows);

  // The run of the OK button up to its end message: the folder, the chosen pages, main.htm.
  // Files that could not be written are reported once at the end. True when every file,
  // the copied ones included, was written.
  bool Run();

  void NormalMapToHTML();
  void ClanDataToHTML();
  void ClanHTMLIndex();
  // The index frame of a site that holds the ranking alone.
  void RankingHTMLIndex();
  void IndexLinks(Page& page, const std::string& heading) const;
  void MainHTMLPageToDisk();

 private:
  std::string HtmlDir() const { return views_.session.settings.HtmlDir(); }
  std::string Prefix() const { return HtmlEscape(choices_.WebAdd); }

  const HtmlExportView& choices_;
  ExportViews views_;
  ExportWriter& writer_;
  ExportWindows& windows_;
  ContentPages pages_;
};

// The OK button: the run, "Done!", hideWindow, and when a browser is set the question whether
// to load main.htm into it (the command line passes offerBrowser = false). The result of Run;
// false after kNothingChosenMessage when nothing is ticked.
bool HtmlExportOK(const HtmlExportView& choices, const ExportViews& views, ExportSink& sink, Dialogs& dialogs,
                  ExportWindows& windows, const std::function<void()>& hideWindow, bool offerBrowser);

}  // namespace kordex
