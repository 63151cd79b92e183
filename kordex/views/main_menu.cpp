/*
 * Holds the menu tree as one flat table and answers questions about it by scanning. An entry hangs
 * under the entry whose name equals its parent, and an empty parent puts it on the menu bar.
 * Finding an entry and telling whether it opens a submenu both use that table, while MnControl
 * works out its flags afresh on each call from the model and the selection, keyed by the same
 * names.
 */
#include "kordex/views/main_menu.h"

#include <algorithm>

#include "kordex/store/kordex_error.h"
#include "kordex/views/main_selection.h"

namespace kordex {

// Built on the first call and kept until the program ends, so references to its entries stay
// valid. Rows of one parent need not be adjacent: the five MnExport rows stand between MnExport
// and the next separator of MnFile, so a reader has to group by parent.
const std::vector<MenuEntry>& MainMenu() {
  static const std::vector<MenuEntry> menu = {
      {"", "MnFile", "File", 'F'},
      {"MnFile", "MnNew", "New", 'N'},
      {"MnFile", "MnLoad", "Load Database", 'L'},
      {"MnFile", "MnSave", "Save Database", 'S'},
      {"MnFile", "MnSaveAs", "Save Database As...", 'A'},
      {"MnFile", "MnAddLog", "Add a Zentor Log", 'd'},
      {"MnFile", "MnExport", "Export Table", 'E'},
      {"MnExport", "MnExportThisMapHtml", "This Map to HTML (zresult.htm)", 'H'},
      {"MnExport", "MnExportAllMapsHtml", "All Maps to HTML (main.htm)", 'A'},
      {"MnExport", "MnExportThisMapTabbed", "This Map to tabbed table", 't'},
      {"MnExport", "MnExportSomeMapsHtml", "Some Maps to HTML", 'S'},
      {"MnExport", "MnExportWebSite", "Web Site...", 'W'},
      {"MnFile", "", ""},
      {"MnFile", "MnQuit", "Quit", 'Q'},
      {"", "MnEdit", "Edit", 'E'},
      {"MnEdit", "MnEditPlayers", "Edit Clans / Players", 'C'},
      {"MnEdit", "", ""},
      {"MnEdit", "MnDelete", "Delete", 'D'},
      {"MnDelete", "MnDeleteGame", "This Game", 'G'},
      {"MnDelete", "MnDeleteMap", "This Map", 'M'},
      {"MnDelete", "MnDeletePlayer", "This Player (only selected map)", 'P'},
      {"MnEdit", "MnRename", "Rename", 'R'},
      {"MnRename", "MnRenameGame", "This Game", 'G'},
      {"MnRename", "MnRenameMap", "This Map", 'M'},
      {"", "MnView", "View", 'V'},
      {"MnView", "MnGraphs", "Graphs", 'G'},
      {"MnView", "MnLiga", "Liga", 'L'},
      {"MnView", "MnPvP", "Player vs Player", 'P'},
      {"MnView", "MnRanking", "Ranking", 'R'},
      {"MnView", "MnHistory", "Player History", 'H'},
      {"MnView", "MnPlayer", "Player...", 'y'},
      {"MnView", "MnCTFTeamScores", "CTF Team Scores", 'C'},
      {"MnView", "MnClanTeamScores", "Clan Team Scores", 'T'},
      {"MnView", "MnScoresbyMaps", "Scores by Maps", 'S'},
      {"MnView", "MnOptions", "Options", 'O'},
      {"", "MnHelpMenu", "Help", 'H'},
      {"MnHelpMenu", "MnHome", "Latest News Kordex (home)", 'N'},
      {"MnHelpMenu", "MnMail", "Mail (Comments, Suggestions, Bugs)", 'M'},
      {"MnHelpMenu", "MnHelp", "Help", 'H'},
      {"MnHelpMenu", "MnInfo", "Database Info", 'I'},
      {"MnHelpMenu", "MnAbout", "About", 'A'},
  };
  return menu;
}

bool MenuEntry::IsMenu() const {
  const auto& menu = MainMenu();
  // A separator's empty name equals the empty parent of File, Edit and the other menu bar entries,
  // so without the first test it would count as a menu.
  return !IsSeparator() && std::any_of(menu.begin(), menu.end(), [&](const MenuEntry& e) { return e.parent == name; });
}

const MenuEntry& MainMenuEntry(const std::string& name) {
  const auto& menu = MainMenu();
  // An empty name would otherwise match the first separator instead of raising the error.
  auto it = std::find_if(menu.begin(), menu.end(), [&](const MenuEntry& e) { return !name.empty() && e.name == name; });
  if (it == menu.end()) throw KordexError(ErrorCode::SubscriptOutOfRange, "menu entry " + name);
  return *it;
}

std::map<std::string, bool> MnControl(const StatisticsModel& model, const MainSelection& selection) {
  const bool data = model.GameCount() > 0 && model.MapRecordCount() > 0;
  std::map<std::string, bool> enabled;
  for (const char* name : {"MnLiga", "MnHistory", "MnPlayer", "MnDelete", "MnSave", "MnSaveAs", "MnRanking", "MnRename",
                           "MnPvP", "MnInfo", "MnGraphs", "MnScoresbyMaps", "MnEdit"})
    enabled[name] = data;
  const bool allTotals = selection.GameIndex() == 0 && selection.MapIndex() == 0;
  // The CTF flag is read from the record shown, which may be a total not made yet. For "All Games"
  // with "All Maps" the flag is false anyway, so that calculation is not forced here.
  if (data && !allTotals) selection.MakeTotals();  // a game's totals may be the record shown
  enabled["MnCTFTeamScores"] = data && !allTotals && model.IsCTF(selection.CurrentMap());
  enabled["MnClanTeamScores"] = model.ClanCount() > 0;
  return enabled;
}

}  // namespace kordex
