#include "kordex/views/main_menu.h"

#include <algorithm>

#include "kordex/store/kordex_error.h"
#include "kordex/views/main_selection.h"

namespace kordex {

const std::vector<MenuEntry>& MainMenu() {
  static const std::vector<MenuEntry> menu = {
      {"", "MnFile", "File"},
      {"MnFile", "MnNew", "New"},
      {"MnFile", "MnLoad", "Load Database"},
      {"MnFile", "MnSave", "Save Database"},
      {"MnFile", "MnAddLog", "Add a Zentor Log"},
      {"MnFile", "MnExport", "Export Table"},
      {"MnExport", "MnExportThisMapHtml", "This Map to HTML (zresult.htm)"},
      {"MnExport", "MnExportAllMapsHtml", "All Maps to HTML (main.htm)"},
      {"MnExport", "MnExportThisMapTabbed", "This Map to tabbed table"},
      {"MnExport", "MnExportSomeMapsHtml", "Some Maps to HTML"},
      {"MnExport", "MnExportWebSite", "Web Site..."},
      {"MnFile", "", ""},
      {"MnFile", "MnQuit", "Quit"},
      {"", "MnEdit", "Edit"},
      {"MnEdit", "MnEditPlayers", "Edit Clans / Players"},
      {"MnEdit", "", ""},
      {"MnEdit", "MnDelete", "Delete"},
      {"MnDelete", "MnDeleteGame", "This Game"},
      {"MnDelete", "MnDeleteMap", "This Map"},
      {"MnDelete", "MnDeletePlayer", "This Player (only selected map)"},
      {"MnEdit", "MnRename", "Rename"},
      {"MnRename", "MnRenameGame", "This Game"},
      {"MnRename", "MnRenameMap", "This Map"},
      {"", "MnView", "View"},
      {"MnView", "MnGraphs", "Graphs"},
      {"MnView", "MnLiga", "Liga"},
      {"MnView", "MnPvP", "Player vs Player"},
      {"MnView", "MnRanking", "Ranking"},
      {"MnView", "MnHistory", "Player History"},
      {"MnView", "MnCTFTeamScores", "CTF Team Scores"},
      {"MnView", "MnClanTeamScores", "Clan Team Scores"},
      {"MnView", "MnScoresbyMaps", "Scores by Maps"},
      {"MnView", "MnOptions", "Options"},
      {"", "MnHelpMenu", "Help"},
      {"MnHelpMenu", "MnHome", "Latest News Kordex (home)"},
      {"MnHelpMenu", "MnMail", "Mail (Comments, Suggestions, Bugs)"},
      {"MnHelpMenu", "MnHelp", "Help"},
      {"MnHelpMenu", "MnInfo", "Database Info"},
      {"MnHelpMenu", "MnAbout", "About"},
  };
  return menu;
}

bool MenuEntry::IsMenu() const {
  const auto& menu = MainMenu();
  return !IsSeparator() &&
         std::any_of(menu.begin(), menu.end(), [&](const MenuEntry& e) { return e.parent == name; });
}

const MenuEntry& MainMenuEntry(const std::string& name) {
  const auto& menu = MainMenu();
  auto it = std::find_if(menu.begin(), menu.end(), [&](const MenuEntry& e) { return !name.empty() && e.name == name; });
  if (it == menu.end()) throw KordexError(ErrorCode::SubscriptOutOfRange, "menu entry " + name);
  return *it;
}

std::map<std::string, bool> MnControl(const StatisticsModel& model, const MainSelection& selection) {
  const bool data = model.GameCount() > 0 && model.MapRecordCount() > 0;
  std::map<std::string, bool> enabled;
  for (const char* name : {"MnLiga", "MnHistory", "MnDelete", "MnSave", "MnRanking", "MnRename", "MnPvP", "MnInfo",
                           "MnGraphs", "MnScoresbyMaps", "MnEdit"})
    enabled[name] = data;
  const bool allTotals = selection.GameIndex() == 0 && selection.MapIndex() == 0;
  enabled["MnCTFTeamScores"] = data && !allTotals && model.IsCTF(model.CurrentMap);
  enabled["MnClanTeamScores"] = model.ClanCount() > 0;
  return enabled;
}

}  // namespace kordex
