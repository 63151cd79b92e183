#pragma once
// What one run of kordex holds, and its start-up sequence, shared by the window and the
// command line: read the ini file, load the pattern table and the database, and show the totals.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kordex/analysis/added_logs.h"
#include "kordex/analysis/pattern_table.h"
#include "kordex/platform/desktop.h"
#include "kordex/platform/dialogs.h"
#include "kordex/store/database_file.h"
#include "kordex/store/database_sync.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/settings.h"
#include "kordex/store/statistics_model.h"
#include "kordex/views/database_messages.h"
#include "kordex/views/main_selection.h"
#include "kordex/views/options_view.h"

namespace kordex {

// Not copyable: the selection holds references to this session's model and options, so a
// copy's selection would drive the original's model.
struct KordexSession {
  explicit KordexSession(Desktop& desktopServices = SystemDesktop()) : desktop(desktopServices) {}
  KordexSession(const KordexSession&) = delete;
  KordexSession& operator=(const KordexSession&) = delete;

  // Every program kordex starts is started through this.
  Desktop& desktop;
  KordexSettings settings;
  DatabaseOptions options;
  StatisticsModel model;
  PatternTable patterns;
  MainSelection selection{model, options};
  OptionsView optionsView;
  // The main window's caption: "Kordex", then "Kordex: " and the database file name once a
  // database has been read or written.
  std::string caption = "Kordex";
  // Taken around each save of the window's actions: holds the data directory's one-writer
  // lock while the result lives, or is empty (after its message) when another writer holds
  // it. Unset, a save takes no lock (the command line holds it for its whole run).
  std::function<std::shared_ptr<void>(const std::string& dataDir, Dialogs& dialogs)> lockForSave;
  // Set where the database file may change under the data in hand (the window, beside a
  // follower): follows the file from each load and save, and a save into a file that another
  // writer saved meanwhile makes this session's changes again on that file.
  std::optional<DatabaseSync> sync;
  // Set once the user located a browser: from then on that one is used, not the desktop's.
  bool browserLocated = false;
  // What a load says of a missing or unreadable database.
  LoadTexts loadTexts = kWindowLoadTexts;
  // Off for a command that reads aliases.txt itself, for a log's names, and reports its faults
  // there: a load then leaves the hide rules to it, so a fault is said once.
  bool applyHideRules = true;
  // The logs added since the database was read or saved, for its list of added logs: written
  // after the database itself (SaveDatabaseFile).
  std::vector<AddedLog> unsavedLogs;
};

// Settings for the program directory, then the ini file (KordexIniLoad).
void LoadStartSettings(KordexSession& session, const std::string& programDir);

// The rest of the start-up, with the settings in place: the pattern table (a missing or
// damaged table is reported and leaves the table empty), the database, the options dialog's
// values and the selectors ("All Games", "All Maps"). Returns how the database was loaded.
LoadOutcome LoadSession(KordexSession& session, Dialogs& dialogs);

// The general error message, with the error's context (file, line) on a second line.
std::string ErrorMessageWithDetail(const KordexError& e);

// Both steps, as the program starts; a damaged database is set aside (SetDamagedDatabaseAside).
void StartUp(KordexSession& session, const std::string& programDir, Dialogs& dialogs);

// Replaces the model by the database file of the settings and shows it, as after every load:
// the caption, the options dialog's values, the editor marks cleared, the selectors refilled.
LoadOutcome LoadDatabase(KordexSession& session, Dialogs& dialogs);

// Hides the players that the hide rules of aliases.txt match (a faulty file is reported and
// hides nobody), as after every load.
void ApplyHideRules(KordexSession& session, Dialogs& dialogs);

// After a load found the database unreadable: moves the file aside, so that the empty
// database that replaces it is never saved over it, and says where it went.
void SetDamagedDatabaseAside(const KordexSession& session, Dialogs& dialogs);

}  // namespace kordex
