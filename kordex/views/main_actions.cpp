#include "kordex/views/main_actions.h"

#include <filesystem>

#include "kordex/analysis/formulas.h"
#include "kordex/store/database_file.h"
#include "kordex/store/maintenance.h"

namespace kordex {

namespace {

constexpr const char* kSaveAborted = "Save aborted";

FileDialogRequest DatabaseDialog(const KordexSession& session, const char* title) {
  return {title, "*.dat", "*.dat", session.settings.DataDir};
}

void TakeChosenFile(KordexSession& session, const std::string& path) {
  SplitChosenFile(path, session.settings.DataDir, session.settings.DatabaseFile);
  session.optionsView.DataDirLabel = session.settings.DataDir;
}

// The window saves only while no other kordex writes its data directory (a follower saving
// levels, a command-line run); it holds the lock just for the save.
bool SaveLocked(KordexSession& session, Dialogs& dialogs, std::optional<SavedLimits> limits = std::nullopt) {
  std::shared_ptr<void> lock;
  if (session.lockForSave && !(lock = session.lockForSave(session.settings.DataDir, dialogs))) return false;
  return SaveDataToDisk(session.model, session.options, session.settings, dialogs, limits);
}

enum class SaveResult { Cancelled, Failed, Saved };

SaveResult SaveChosen(KordexSession& session, Dialogs& dialogs) {
  const auto chosen = dialogs.SaveFile(DatabaseDialog(session, "Save Player Data"));
  if (!chosen) {
    dialogs.Message(kSaveAborted);
    return SaveResult::Cancelled;
  }
  TakeChosenFile(session, *chosen);
  session.caption = DatabaseCaption(session.settings);
  return SaveLocked(session, dialogs) ? SaveResult::Saved : SaveResult::Failed;
}

Recalculation Replay() { return {CalcMapFinals, CalcSkillForAllMaps}; }

}  // namespace

void WriteIniFile(KordexSession& session, Dialogs& dialogs) {
  try {
    KordexIniSave(session.settings);
    session.optionsView.DataDirLabel = session.settings.DataDir;
  } catch (const KordexError& e) {
    dialogs.Message(ErrorMessageWithDetail(e));
  }
}

bool SaveDatabaseAction(KordexSession& session, Dialogs& dialogs) {
  if (SaveChosen(session, dialogs) != SaveResult::Saved) return false;
  WriteIniFile(session, dialogs);
  return true;
}

void LoadDatabaseAction(KordexSession& session, Dialogs& dialogs) {
  const auto chosen = dialogs.OpenFile(DatabaseDialog(session, "Load Player Data"));
  if (!chosen) {
    dialogs.Message("Load aborted!");
    return;
  }
  TakeChosenFile(session, *chosen);
  const std::string& file = session.settings.DatabaseFile;
  if (file.empty() || file.find('*') != std::string::npos || !std::filesystem::is_regular_file(session.settings.DatabasePath())) {
    dialogs.Message("No File has been selected!");
    return;
  }
  if (LoadDatabase(session, dialogs) == LoadOutcome::Unreadable) SetDamagedDatabaseAside(session, dialogs);
}

bool QuitAction(KordexSession& session, Dialogs& dialogs) {
  if (dialogs.AskYesNo("Save data to disk?")) {
    switch (SaveChosen(session, dialogs)) {
      case SaveResult::Cancelled: return true;  // ends without the ini file
      case SaveResult::Failed: return false;    // the message is shown; keep the data in hand
      case SaveResult::Saved: break;
    }
  }
  WriteIniFile(session, dialogs);
  return true;
}

bool SaveWithLimits(KordexSession& session, Dialogs& dialogs, int16_t maxMaps, int16_t maxPlayers) {
  return SaveLocked(session, dialogs, SavedLimits{maxMaps, maxPlayers});
}

void DeleteGameAction(KordexSession& session, Dialogs& dialogs) {
  if (DeleteGame(session.model, session.selection.GameIndex(), dialogs)) session.selection.UpdateChooseDate();
}

void DeleteMapAction(KordexSession& session, Dialogs& dialogs) {
  MainSelection& sel = session.selection;
  if (!DeleteMap(session.model, sel.GameIndex(), sel.MapIndex(), dialogs, Replay())) return;
  sel.UpdateChooseMap();
  sel.SelectMap(0);
}

void DeletePlayerAction(KordexSession& session, Dialogs& dialogs) {
  MainSelection& sel = session.selection;
  const int g = sel.GameIndex();
  const int k = sel.MapIndex();
  // The marked column stands for the visible player shown there.
  const Grid& table = sel.Players();
  int slot = 0;
  if (g > 0 && k > 0 && table.Col >= 1 && table.Col < table.Cols())
    slot = session.model.FindSlot(session.model.GameMaps(k, g), table.Text(0, table.Col));
  if (!DeletePlayerFromMap(session.model, g, k, slot, dialogs, Replay())) return;
  sel.UpdateChooseMap();
  sel.SelectMap(k);
}

void RenameGameAction(KordexSession& session, Dialogs& dialogs) {
  const int g = session.selection.GameIndex();
  if (!RenameGame(session.model, g, dialogs)) return;
  session.selection.UpdateChooseDate();
  session.selection.SelectGame(g);
}

void RenameMapAction(KordexSession& session, Dialogs& dialogs) {
  MainSelection& sel = session.selection;
  const int k = sel.MapIndex();
  if (!RenameMap(session.model, sel.GameIndex(), k, dialogs)) return;
  sel.UpdateChooseMap();
  sel.SelectMap(k);
}

}  // namespace kordex
