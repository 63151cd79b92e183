#pragma once
// The main window's menus as data: every entry with its caption and its Mn name, in menu
// order, and MnControl's rules as enabled flags by Mn name. The window builds its menus
// from this table; tests and other windows find entries by name.

#include <map>
#include <string>
#include <vector>

#include "kordex/store/statistics_model.h"

namespace kordex {

class MainSelection;

struct MenuEntry {
  std::string parent;   // Mn name of the menu holding the entry; empty for the menu bar
  std::string name;     // Mn name; empty for a separator
  std::string caption;  // exact caption
  char key = 0;         // the caption's letter that opens the entry with Alt (its mnemonic)
  bool IsSeparator() const { return name.empty(); }
  bool IsMenu() const;  // an entry that holds entries
};

// Every menu and entry of the main window, parents before their entries.
const std::vector<MenuEntry>& MainMenu();
// The entry of that Mn name; raises SubscriptOutOfRange for an unknown name.
const MenuEntry& MainMenuEntry(const std::string& name);

// MnControl: the enabled state of every entry whose state depends on the data; entries not
// listed stay enabled.
std::map<std::string, bool> MnControl(const StatisticsModel& model, const MainSelection& selection);

}  // namespace kordex
