#include "kordex/views/main_actions.h"

#include <algorithm>
#include <filesystem>

#include "kordex/analysis/added_logs.h"
#include "kordex/analysis/formulas.h"
#include "kordex/platform/process.h"
#include "kordex/store/database_file.h"
#include "kordex/store/maintenance.h"
#include "kordex/store/text_fields.h"
#include "kordex/views/database_messages.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

constexpr const char* kSaveAborted = "Save aborted";
constexpr const char* kNewDatabaseFile = "xyz.dat";
constexpr const char* kInputTitle = "Kordex";
constexpr const char* kRenameRefused = "You cannot rename 'All ...'!\rChoose a Game and a Map!";

// Asks for a new name; the answer, or empty after "Rename aborted!" or a refusal.
std::string AskNewName(const char* prompt, std::string_view field, Dialogs& dialogs) {
  const std::optional<std::string> answer = dialogs.InputBox(prompt, kInputTitle, "");
  if (!answer || answer->empty()) {
    dialogs.Message("Rename aborted!");
    return {};
  }
  if (const std::string refusal = LineBreakRefusal(field, *answer); !refusal.empty()) {
    dialogs.Message(refusal);
    return {};
  }
  return *answer;
}

FileDialogRequest DatabaseDialog(const KordexSession& session, const char* title) {
  return {title, "*.dat", "*.dat", session.settings.DataDir};
}

void TakeChosenFile(KordexSession& session, const std::string& path) {
  SplitChosenFile(path, session.settings.DataDir, session.settings.DatabaseFile);
  session.optionsView.DataDirLabel = session.settings.DataDir;
}

}  // namespace

bool SaveDatabaseFile(KordexSession& session, Dialogs& dialogs, std::optional<SavedLimits> limits) {
  if (const std::string refusal = SaveTargetRefusal(session.settings, session.settings.DatabasePath());
      !refusal.empty()) {
    dialogs.Message(refusal);
    return false;
  }
  std::shared_ptr<void> lock;
  if (session.lockForSave && !(lock = session.lockForSave(session.settings.DataDir, dialogs))) return false;
  const std::string path = session.settings.DatabasePath();
  if (!ShowReport(SaveDataToDisk(session.model, session.options, session.settings, limits), path, dialogs))
    return false;
  session.selection.MarkSaved();
  if (!session.unsavedLogs.empty()) {
    const std::string list = AddedLogsPath(path);
    try {
      RecordAddedLogs(list, session.unsavedLogs);
    } catch (const KordexError& e) {
      // The logs are in the database; only the warning of a second add is lost.
      dialogs.Message(GeneralErrorMessage(e) + "\r" + list);
    }
    session.unsavedLogs.clear();
  }
  return true;
}

bool StartKordexAgain(KordexSession& session) {
  // The program started again works on the same program directory as this one.
  return session.desktop.StartProgram({ExecutablePath(), "--program-dir", session.settings.ProgramDir}) != 0;
}

bool RestartForNewLimits(KordexSession& session, Dialogs& dialogs) {
  WriteIniFile(session, dialogs);
  if (StartKordexAgain(session)) return true;
  dialogs.Message("Kordex could not be started again. Load the database to use the new limits.");
  return false;
}

bool NewDatabaseAction(KordexSession& session, Dialogs& dialogs) {
  KordexSettings& settings = session.settings;
  const std::string previous = settings.DatabaseFile;
  settings.DatabaseFile = kNewDatabaseFile;
  try {
    KordexIniSave(settings);
  } catch (const KordexError& e) {
    settings.DatabaseFile = previous;
    dialogs.Message("The settings could not be saved to " + settings.IniPath() + ": " + std::to_string(e.number()) +
                    " " + e.description());
    return false;
  }
  if (!StartKordexAgain(session)) {
    dialogs.Message("Kordex could not be started again.");
    return false;
  }
  return true;
}

bool DeleteGame(StatisticsModel& model, int g, Dialogs& dialogs) {
  if (g <= 0) {
    dialogs.Message("You can not delete this game!");
    return false;
  }
  if (model.GameMaps(0, g) > 0) {
    dialogs.Message("You have to delete the maps in the game first!");
    return false;
  }
  RemoveGame(model, g);
  return true;
}

bool DeleteMap(MainSelection& selection, int g, int k, Dialogs& dialogs) {
  StatisticsModel& model = selection.Model();
  if (k <= 0) {
    dialogs.Message("You can't delete the totals!");
    return false;
  }
  if (g <= 0) {
    dialogs.Message("You can't delete from here! Choose a Game and a Map!\rDo not choose 'All ...'.");
    return false;
  }
  selection.SetCurrentMap(model.GameMaps(k, g));
  MapAusZeroEntfernen(model);
  MapDelete(model, model.CurrentMap);
  CalcSkillForAllMaps(model);
  dialogs.Message("Map is deleted!");
  return true;
}

bool DeletePlayerFromMap(MainSelection& selection, int g, int k, int slot, Dialogs& dialogs) {
  StatisticsModel& model = selection.Model();
  if (g <= 0 || k <= 0) {
    dialogs.Message(
        "You can't delete this. Mark the column of a player!\rOr choose a different map. You cant delete 'All ...'");
    return false;
  }
  const int m = model.GameMaps(k, g);
  if (slot <= 0 || slot > model.MapPlayerCount(m)) {
    dialogs.Message("You can't delete this Player!");
    return false;
  }
  selection.SetCurrentMap(m);
  MapAusZeroEntfernen(model);
  DeletePlayerFromRecord(model, m, slot);
  AccumulateMap(model, m, AllDataRecord);
  CalcSkillForAllMaps(model);
  dialogs.Message("Player has been deleted!");
  return true;
}

bool RenameGame(StatisticsModel& model, int g, Dialogs& dialogs) {
  if (g <= 0) {
    dialogs.Message(kRenameRefused);
    return false;
  }
  std::string name = AskNewName("Type in the new name for the displayed Game!", "The game name", dialogs);
  if (name.empty()) return false;
  // Two games of one name could not be told apart in the selectors and the command line.
  for (int other = 1; other <= model.GameCount(); ++other) {
    if (other != g && SameName(model.GameName(other), name)) {
      dialogs.Message("There is already a game named " + model.GameName(other) + "!");
      return false;
    }
  }
  model.SetGameName(g, std::move(name));
  return true;
}

bool RenameMap(StatisticsModel& model, int g, int k, Dialogs& dialogs) {
  if (g < 0 || k <= 0) {
    dialogs.Message(kRenameRefused);
    return false;
  }
  std::string name = AskNewName("Type in the new name for the displayed Map!", "The map title", dialogs);
  if (name.empty()) return false;
  model.SetMapName(model.GameMaps(k, g), std::move(name));
  return true;
}

namespace {

AddLogContext AddLogContextOf(KordexSession& session, Dialogs& dialogs, LogProgressObserver& observer, bool patchCTF) {
  return {session.model,
          session.patterns,
          AnalysisOptions{TextValue(session.options.MinimumPoints), patchCTF},
          dialogs,
          observer,
          session.settings.DataDir,
          session.settings.DatabasePath(),
          std::nullopt,
          &session.unsavedLogs};
}

}  // namespace

AddLogOutcome AddLogAction(KordexSession& session, Dialogs& dialogs, LogProgressObserver& observer) {
  AddLogContext context = AddLogContextOf(session, dialogs, observer, session.optionsView.PatchCTF);
  const int games = session.model.GameCount();
  const AddLogOutcome outcome = MnAddLog(context);
  if (outcome == AddLogOutcome::Analysed && session.model.GameCount() != games) session.selection.MarkChanged();
  return outcome;
}

AddLogOutcome AddLogFileAction(KordexSession& session, Dialogs& dialogs, LogProgressObserver& observer,
                               const std::string& logPath, const std::string& gameName, bool patchCTF,
                               std::optional<bool> addAgain) {
  AddLogContext context = AddLogContextOf(session, dialogs, observer, patchCTF);
  context.addAgain = addAgain;
  return AddLogFile(context, logPath, gameName);
}

void WriteIniFile(KordexSession& session, Dialogs& dialogs) {
  try {
    KordexIniSave(session.settings);
    session.optionsView.DataDirLabel = session.settings.DataDir;
  } catch (const KordexError& e) {
    dialogs.Message(ErrorMessageWithDetail(e));
  }
}

std::string SaveTargetRefusal(const KordexSettings& settings, const std::string& path) {
  const std::string own = ProgramFileAt(settings, path);
  if (own.empty()) return {};
  return "The database cannot be saved as " + own + ": that file belongs to Kordex itself. Choose another name.";
}

std::string MainWindowCaption(const KordexSession& session) {
  return session.caption + (session.selection.ChangedSinceSaved() ? "*" : "");
}

bool SaveDatabaseAction(KordexSession& session, Dialogs& dialogs) {
  if (!SaveDatabaseFile(session, dialogs)) return false;
  session.caption = DatabaseCaption(session.settings);
  WriteIniFile(session, dialogs);
  return true;
}

bool SaveDatabaseAsAction(KordexSession& session, Dialogs& dialogs) {
  const auto chosen = dialogs.SaveFile(DatabaseDialog(session, "Save Player Data"));
  if (!chosen) {
    dialogs.Message(kSaveAborted);
    return false;
  }
  // Refused before the choice becomes the database file, so Ctrl+S never writes there.
  if (const std::string refusal = SaveTargetRefusal(session.settings, *chosen); !refusal.empty()) {
    dialogs.Message(refusal);
    return false;
  }
  TakeChosenFile(session, *chosen);
  return SaveDatabaseAction(session, dialogs);
}

bool AskToSaveChanges(KordexSession& session, Dialogs& dialogs) {
  if (!session.selection.ChangedSinceSaved()) return true;
  switch (dialogs.AskYesNoCancel("Save data to disk?")) {
    case Answer::Yes: return SaveDatabaseAction(session, dialogs);
    case Answer::No: return true;
    case Answer::Cancel: break;
  }
  return false;
}

bool LoadDatabaseAction(KordexSession& session, Dialogs& dialogs) {
  if (!AskToSaveChanges(session, dialogs)) return false;
  const auto chosen = dialogs.OpenFile(DatabaseDialog(session, "Load Player Data"));
  if (!chosen) {
    dialogs.Message("Load aborted!");
    return false;
  }
  TakeChosenFile(session, *chosen);
  const std::string& file = session.settings.DatabaseFile;
  if (file.empty() || file.find('*') != std::string::npos ||
      !std::filesystem::is_regular_file(session.settings.DatabasePath())) {
    dialogs.Message("No File has been selected!");
    return false;
  }
  if (LoadDatabase(session, dialogs) == LoadOutcome::Unreadable) SetDamagedDatabaseAside(session, dialogs);
  return true;
}

bool QuitAction(KordexSession& session, Dialogs& dialogs) {
  if (!AskToSaveChanges(session, dialogs)) return false;
  WriteIniFile(session, dialogs);
  return true;
}

bool SaveWithLimits(KordexSession& session, Dialogs& dialogs, int32_t maxMaps, int32_t maxPlayers) {
  return SaveDatabaseFile(session, dialogs, SavedLimits{maxMaps, maxPlayers});
}

void DeleteGameAction(KordexSession& session, Dialogs& dialogs) {
  if (!DeleteGame(session.model, session.selection.GameIndex(), dialogs)) return;
  session.selection.MarkChanged();
  session.selection.UpdateChooseDate();
}

void DeleteMapAction(KordexSession& session, Dialogs& dialogs) {
  MainSelection& sel = session.selection;
  if (!DeleteMap(sel, sel.GameIndex(), sel.MapIndex(), dialogs)) return;
  sel.MarkChanged();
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
  if (!DeletePlayerFromMap(sel, g, k, slot, dialogs)) return;
  sel.MarkChanged();
  sel.UpdateChooseMap();
  sel.SelectMap(k);
}

void RenameGameAction(KordexSession& session, Dialogs& dialogs) {
  const int g = session.selection.GameIndex();
  if (!RenameGame(session.model, g, dialogs)) return;
  session.selection.MarkChanged();
  session.selection.UpdateChooseDate();
  session.selection.SelectGame(g);
}

void RenameMapAction(KordexSession& session, Dialogs& dialogs) {
  MainSelection& sel = session.selection;
  const int k = sel.MapIndex();
  if (!RenameMap(session.model, sel.GameIndex(), k, dialogs)) return;
  sel.MarkChanged();
  sel.UpdateChooseMap();
  sel.SelectMap(k);
}

}  // namespace kordex
