/*
 * Carries out the commands of the main window on one KordexSession, with questions and refusals
 * going through Dialogs. A delete or rename action calls the plain function that changes the
 * model, hands MarkChanged a redo and then refreshes the selection. The redos count at the next
 * save: if another writer has saved the file meanwhile, SaveDatabaseFile reads the newer file and
 * runs them on it. Since positions may differ there, these redos look their game up by name.
 * Within one model, games and maps go by position from 1, with 0 for the totals.
 */
#include "kordex/views/main_actions.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "kordex/analysis/added_logs.h"
#include "kordex/analysis/formulas.h"
#include "kordex/platform/process.h"
#include "kordex/platform/silent_dialogs.h"
#include "kordex/store/database_file.h"
#include "kordex/store/maintenance.h"
#include "kordex/store/text_fields.h"
#include "kordex/views/change_redo.h"
#include "kordex/views/database_messages.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

constexpr const char* kSaveAborted = "Save aborted";
constexpr const char* kInputTitle = "Kordex";
constexpr const char* kRenameRefused = "You cannot rename 'All ...'!\rChoose a Game and a Map!";

// Asks for a new name; the answer, or empty after "Rename aborted!" or a refusal.
std::string AskNewName(const char* prompt, std::string_view field, Dialogs& dialogs) {
  // Cancel gives no value, and it is treated like an empty answer. The user has been told by the
  // time an empty string is returned, so the callers just stop without a message of their own.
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
  // Both settings are replaced, so DatabasePath() names the chosen file from here on. Code that
  // still needs the old path must take it before this call, as SaveDatabaseAsAction does.
  SplitChosenFile(path, session.settings.DataDir, session.settings.DatabaseFile);
  session.optionsView.DataDirLabel = session.settings.DataDir;
}

// Another writer saved the file since this session loaded or saved it: the newer file is
// read and the changes made here are made again on it, which becomes the data in hand. Empty
// when that worked; else why not, and the data in hand is as it was.
std::string JoinNewerFile(KordexSession& session) {
  // There is no list of redos once a change was marked without one, as NewDatabaseAction does, and
  // RenameMapAction under "All Games".
  const std::optional<std::vector<MainSelection::Redo>>& changes = session.selection.Changes();
  if (!changes) return "some of your changes can only be saved over the file";
  StatisticsModel newer;
  DatabaseOptions stored;
  // The file is read into a local model and the redos run on that. The session's model is replaced
  // only after the last redo went through, so the early returns leave it as it was. The options
  // read from the file are not used.
  const LoadReport report = LoadDataFromDisk(newer, stored, session.settings);
  if (report.outcome != LoadOutcome::Loaded) return "that file cannot be read completely";
  try {
    MainSelection onto{newer, session.options};
    onto.UpdateChooseDate();
    // This session's suicide factor wins over the one in the file. The derived columns are
    // computed again before the redos work on them.
    if (newer.SuicideFactor != session.model.SuicideFactor) {
      newer.SuicideFactor = session.model.SuicideFactor;
      RecomputeDerivedColumns(newer);
    }
    // Each redo sees what the one before it left: a game renamed from a to b and then deleted is
    // looked for as b by the second redo. The first ChangeConflict ends the loop, and its reason
    // goes back to the caller.
    for (const MainSelection::Redo& redo : *changes) redo(onto);
  } catch (const ChangeConflict& conflict) {
    return conflict.reason;
  }
  MainSelection& selection = session.selection;
  // Noted before the model is replaced and the lists are built anew; both positions are checked
  // against the new lists before they are selected.
  const int game = selection.GameIndex(), map = selection.MapIndex();
  session.model = std::move(newer);
  // The hide rules, as after a load; a fault of the file was said at the load already.
  SilentDialogs quiet;
  ApplyHideRules(session, quiet);
  selection.UpdateChooseDate();
  // The same game and map, which the other writer has most likely only added to.
  if (game < static_cast<int>(selection.GameEntries().size())) selection.SelectGame(game);
  if (map < static_cast<int>(selection.MapEntries().size())) selection.SelectMap(map);
  return {};
}

}  // namespace

// Works in a fixed order: refuse a file of Kordex itself, take the lock, join a newer file, write,
// mark as saved, list the new logs, tell sync. A false result means that the database was not
// written.
bool SaveDatabaseFile(KordexSession& session, Dialogs& dialogs, std::optional<SavedLimits> limits) {
  if (const std::string refusal = SaveTargetRefusal(session.settings, session.settings.DatabasePath());
      !refusal.empty()) {
    dialogs.Message(refusal);
    return false;
  }
  // Held until the function returns, so that another save under the same lock cannot come between
  // the check for a newer file and the write. Without a lockForSave function the save runs
  // unlocked; a null lock ends it.
  std::shared_ptr<void> lock;
  if (session.lockForSave && !(lock = session.lockForSave(session.settings.DataDir, dialogs))) return false;
  const std::string path = session.settings.DatabasePath();
  if (session.sync && session.sync->ChangedByOthers(path)) {
    if (const std::string refusal = JoinNewerFile(session); !refusal.empty()) {
      // Released before the question, which may stay open for long. Saving under another name also
      // comes back into this function through SaveDatabaseAction and takes a lock of its own
      // there.
      lock.reset();
      // Written over, the file would lose what the other writer added.
      if (dialogs.AskYesNo("The database " + path +
                           " was saved by another kordex since you loaded it, and your changes cannot be joined "
                           "with it: " +
                           refusal + ". Save your data under another name?"))
        return SaveDatabaseAsAction(session, dialogs);
      dialogs.Message(kSaveAborted);
      return false;
    }
  }
  // After a join, session.model is the newer file with the changes of this session on top.
  // MarkSaved follows the write, so a failed write leaves the session marked as changed.
  if (!ShowReport(SaveDataToDisk(session.model, session.options, session.settings, limits), path, dialogs))
    return false;
  session.selection.MarkSaved();
  // Done only once the database is on disk. After a failed save the logs stay in unsavedLogs and
  // are listed by the next save that works.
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
  if (session.sync) session.sync->Synced(session.model, session.options, path);
  return true;
}

bool StartKordexAgain(KordexSession& session) {
  // The program started again works on the same program directory as this one.
  return session.desktop.StartProgram({ExecutablePath(), "--program-dir", session.settings.ProgramDir}) != 0;
}

bool RestartForNewLimits(KordexSession& session, Dialogs& dialogs) {
  // The settings are written before the second program starts on the same program directory. If
  // writing fails with a KordexError, the user gets a message and the start goes ahead.
  WriteIniFile(session, dialogs);
  if (StartKordexAgain(session)) return true;
  dialogs.Message("Kordex could not be started again. Load the database to use the new limits.");
  return false;
}

void NewDatabaseAction(KordexSession& session) {
  session.model = StatisticsModel();
  session.optionsView.Prepare(session.model, session.settings, session.options);
  session.selection.UpdateChooseDate();
  // Saved, it replaces the file with all it holds: never joined with a newer one.
  session.selection.MarkChanged();
}

namespace {

// "map 3 'The Slag Pits' of game live".
std::string MapLabel(const StatisticsModel& model, int g, int k) {
  // GameMaps(k, g) is the record number of the k-th map of game g, with k from 1, while
  // GameMaps(0, g) is the number of maps in that game. The functions below rely on both uses.
  return "map " + std::to_string(k) + " '" + model.MapName(model.GameMaps(k, g)) + "' of game " + model.GameName(g);
}

std::string Capitalised(std::string text) {
  // The text must not be empty, as front() needs a character. The cast to unsigned char is needed
  // because toupper is undefined for negative values other than EOF.
  text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
  return text;
}

// Maps from..last of game g out of "All Data" and out of the model, the skills replayed once.
void RemoveMapsFrom(MainSelection& selection, int g, int from) {
  StatisticsModel& model = selection.Model();
  // The records are gathered for a single MapsDelete: in a game of four maps, from = 2 takes those
  // of maps 2, 3 and 4. At least one is required, because front() on an empty vector is undefined;
  // DeleteGameWithMaps and DeleteMapsFrom both see to that.
  std::vector<int> records;
  for (int k = from; k <= model.GameMaps(0, g); ++k) {
    records.push_back(model.GameMaps(k, g));
    // The record leaves the totals while it still exists, since its figures are needed for that.
    MapAusZeroEntfernen(model, records.back());
  }
  // Has to come before the next line, which moves the vector away.
  selection.SetCurrentMap(records.front());
  MapsDelete(model, std::move(records));
  CalcSkillForAllMaps(model);
}

}  // namespace

bool DeleteGame(StatisticsModel& model, int g, Dialogs& dialogs) {
  if (g <= 0) {
    dialogs.Message("You can not delete this game!");
    return false;
  }
  if (model.GameMaps(0, g) > 0) {
    dialogs.Message("You have to delete the maps in the game first!");
    return false;
  }
  // Copied first, because the message needs the name after the game is gone.
  const std::string name = model.GameName(g);
  RemoveGame(model, g);
  dialogs.Message("Game " + name + " has been deleted!");
  return true;
}

bool DeleteGameWithMaps(MainSelection& selection, int g, Dialogs& dialogs) {
  StatisticsModel& model = selection.Model();
  // For g of 0 or less the count is 0, and DeleteGame gives the refusal. It also removes a game
  // without maps, so the call of RemoveMapsFrom below has at least one map to work on.
  const int maps = g > 0 ? model.GameMaps(0, g) : 0;
  if (maps == 0) return DeleteGame(model, g, dialogs);
  const std::string name = model.GameName(g);
  RemoveMapsFrom(selection, g, 1);
  RemoveGame(model, g);
  dialogs.Message("Game " + name + " has been deleted with its " + std::to_string(maps) + " maps!");
  return true;
}

bool DeleteMapsFrom(MainSelection& selection, int g, int from, Dialogs& dialogs) {
  StatisticsModel& model = selection.Model();
  // With last at 0, no value of from passes the range test, so an empty game is refused too.
  const int last = g > 0 ? model.GameMaps(0, g) : 0;
  if (g <= 0 || from < 1 || from > last) {
    dialogs.Message(g <= 0 ? "You can't delete from here! Choose a Game and a Map!\rDo not choose 'All ...'."
                           : "Game " + model.GameName(g) + " has no map " + std::to_string(from) + "!");
    return false;
  }
  // Worded while the maps still exist. In a game of five maps, from = 3 ends as "Maps 3 to 5 of
  // game live have been deleted!", whereas from = 5 names the single map with its title.
  const std::string deleted = from == last ? MapLabel(model, g, from) + " is"
                                           : "maps " + std::to_string(from) + " to " + std::to_string(last) +
                                                 " of game " + model.GameName(g) + " have been";
  RemoveMapsFrom(selection, g, from);
  dialogs.Message(Capitalised(deleted) + " deleted!");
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
  const std::string label = MapLabel(model, g, k);
  // The caller passes a k that the game has; only the lower end is tested above. The record is
  // taken out of the totals before it is deleted, and the skills are replayed last, over the
  // records that remain.
  const int m = model.GameMaps(k, g);
  selection.SetCurrentMap(m);
  MapAusZeroEntfernen(model, m);
  MapDelete(model, m);
  CalcSkillForAllMaps(model);
  dialogs.Message(Capitalised(label) + " is deleted!");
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
  // Slot 0 also comes from DeletePlayerAction when no player column is marked, so that case ends
  // in this message.
  if (slot <= 0 || slot > model.MapPlayerCount(m)) {
    dialogs.Message("You can't delete this Player!");
    return false;
  }
  const std::string deleted =
      "Player " + model.SlotName(m, slot) + " has been deleted from " + MapLabel(model, g, k) + "!";
  selection.SetCurrentMap(m);
  // The whole record leaves the totals with the player still in it, so that what is subtracted
  // matches what was added. Then the player is removed and the smaller record is added back.
  // Deleting the player first would leave his figures in "All Data".
  MapAusZeroEntfernen(model, m);
  DeletePlayerFromRecord(model, m, slot);
  AccumulateMap(model, m, AllDataRecord);
  CalcSkillForAllMaps(model);
  dialogs.Message(deleted);
  return true;
}

bool RenameGame(StatisticsModel& model, int g, Dialogs& dialogs) {
  if (g <= 0) {
    dialogs.Message(kRenameRefused);
    return false;
  }
  std::string name = AskNewName("Type in the new name for the displayed Game!", "The game name", dialogs);
  if (name.empty()) return false;
  // The redos find a game by its name, so a name refused here must not reach the model.
  if (const std::string refusal = GameNameRefusal(model, name, g); !refusal.empty()) {
    dialogs.Message(refusal);
    return false;
  }
  model.SetGameName(g, std::move(name));
  return true;
}

bool RenameMap(StatisticsModel& model, int g, int k, Dialogs& dialogs) {
  // Unlike RenameGame, this accepts g = 0: under "All Games" a map can be renamed by its position
  // in that list. Only the totals entry, k = 0, has no title to change.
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
  // The context works on the session's own model and collects newly added logs in unsavedLogs, so
  // the session must outlive it. The empty optional is addAgain, which AddLogFileAction may fill
  // in afterwards.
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

// The menu entry: the open dialog "Select a log ...", the game-name input box, then
// AddLogFile. Messages "You cancled the action!" and "No File has been selected!".
AddLogOutcome MnAddLog(AddLogContext& context) {
  FileDialogRequest request;
  request.title = "Select a log ...";
  request.filter = "*.*|*.*";
  request.initialFile = "*.log";
  const std::optional<std::string> chosen = context.dialogs.OpenFile(request);
  std::error_code error;
  if (!chosen) {
    context.dialogs.Message("You cancled the action!");
    return AddLogOutcome::Refused;
  }
  // A path with '*' is no choice: the dialog starts with "*.log", which may come back unchanged.
  // With the error code passed in, is_regular_file returns false on a failure instead of throwing.
  if (chosen->empty() || chosen->find('*') != std::string::npos || !std::filesystem::is_regular_file(*chosen, error)) {
    context.dialogs.Message("No File has been selected!");
    return AddLogOutcome::Refused;
  }
  const std::string fileName = std::filesystem::path(*chosen).filename().string();
  // The suggested name ends before the first dot, so "final.live.log" gives "final". Without a
  // dot, find returns npos and substr keeps the whole file name.
  const std::optional<std::string> name = context.dialogs.InputBox(
      "Specify the name(for example the date) of the game!", *chosen, fileName.substr(0, fileName.find('.')));
  return AddLogFile(context, *chosen, name.value_or(""));
}

}  // namespace

AddLogOutcome AddLogAction(KordexSession& session, Dialogs& dialogs, LogProgressObserver& observer) {
  AddLogContext context = AddLogContextOf(session, dialogs, observer, session.optionsView.PatchCTF);
  const int games = session.model.GameCount();
  const AddLogOutcome outcome = MnAddLog(context);
  // A new game must have appeared, or there is no change to mark. It stands at games + 1, directly
  // behind those counted before the call, and its name is read from there.
  if (outcome == AddLogOutcome::Analysed && session.model.GameCount() != games) {
    // Read again into the newer file, with the options of this reading.
    session.selection.MarkChanged([&session, log = context.analysedLog, game = session.model.GameName(games + 1),
                                   options = context.options](MainSelection& onto) {
      SilentDialogs silent;
      LogProgressObserver ignored;
      // The redo reads the log into the newer model without asking: addAgain is set to true and
      // the dialogs are silent. The last member is left out, so the log is not entered in
      // unsavedLogs a second time.
      AddLogContext again{onto.Model(),
                          session.patterns,
                          options,
                          silent,
                          ignored,
                          session.settings.DataDir,
                          session.settings.DatabasePath(),
                          true};
      if (AddLogFile(again, log, game) != AddLogOutcome::Analysed)
        throw ChangeConflict{"the log " + log + " could not be read again"};
    });
  }
  return outcome;
}

AddLogOutcome AddLogFileAction(KordexSession& session, Dialogs& dialogs, LogProgressObserver& observer,
                               const std::string& logPath, const std::string& gameName, bool patchCTF,
                               std::optional<bool> addAgain) {
  // Log path, game name and patchCTF come from the caller here, in place of the open dialog, the
  // input box and the options view that AddLogAction uses.
  AddLogContext context = AddLogContextOf(session, dialogs, observer, patchCTF);
  context.addAgain = addAgain;
  context.raiseRoster = kRaiseRosterOnCommandLine;
  return AddLogFile(context, logPath, gameName);
}

void WriteIniFile(KordexSession& session, Dialogs& dialogs) {
  try {
    // A KordexError ends in a message and goes no further, so callers carry on: SaveDatabaseAction
    // still reports success, and QuitAction still lets the program close. The label changes only
    // after the settings were written.
    KordexIniSave(session.settings);
    session.optionsView.DataDirLabel = session.settings.DataDir;
  } catch (const KordexError& e) {
    dialogs.Message(ErrorMessageWithDetail(e));
  }
}

std::string SaveTargetRefusal(const KordexSettings& settings, const std::string& path) {
  // An empty result from ProgramFileAt means the path is none of the program's files, and the
  // empty refusal then allows the save.
  const std::string own = ProgramFileAt(settings, path);
  if (own.empty()) return {};
  return "The database cannot be saved as " + own + ": that file belongs to Kordex itself. Choose another name.";
}

std::string MainWindowCaption(const KordexSession& session) {
  return session.caption + (session.selection.ChangedSinceSaved() ? "*" : "");
}

bool SaveDatabaseAction(KordexSession& session, Dialogs& dialogs) {
  // Caption and ini file follow only a save that worked, so neither names a database that was not
  // written.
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
  // Both list paths derive from DatabasePath(), so the old one is taken before TakeChosenFile
  // changes the settings.
  const std::string before = AddedLogsPath(session.settings.DatabasePath());
  TakeChosenFile(session, *chosen);
  const std::string after = AddedLogsPath(session.settings.DatabasePath());
  // The logs the data holds go with it into the list of the new file, which then lists no log
  // of the file it replaces.
  if (after != before) {
    try {
      // Three logs in the old list and two unsaved ones make five in unsavedLogs, which the save
      // below writes to the new list. The read comes first: if it throws, neither unsavedLogs nor
      // the list at the new path has been changed, and the save still goes on.
      std::vector<AddedLog> carried = ReadAddedLogs(before);
      carried.insert(carried.end(), session.unsavedLogs.begin(), session.unsavedLogs.end());
      session.unsavedLogs = std::move(carried);
      std::error_code ignored;
      std::filesystem::remove(after, ignored);
    } catch (const KordexError& e) {
      dialogs.Message(GeneralErrorMessage(e) + "\r" + before);
    }
  }
  return SaveDatabaseAction(session, dialogs);
}

bool AskToSaveChanges(KordexSession& session, Dialogs& dialogs) {
  // True tells the caller to go on. With Yes that depends on the save, so a failed or aborted save
  // stops a load or a quit just as Cancel does.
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
  // An unreadable file is set aside, and the action still counts as done: false is kept for the
  // cases where no load was tried.
  if (LoadDatabase(session, dialogs) == LoadOutcome::Unreadable) SetDamagedDatabaseAside(session, dialogs);
  return true;
}

bool QuitAction(KordexSession& session, Dialogs& dialogs) {
  if (!AskToSaveChanges(session, dialogs)) return false;
  WriteIniFile(session, dialogs);
  return true;
}

bool SaveWithLimits(KordexSession& session, Dialogs& dialogs, int32_t maxMaps, int32_t maxPlayers) {
  // Goes straight to SaveDatabaseFile, so caption and ini file stay as they are. The limits are
  // passed on to SaveDataToDisk.
  return SaveDatabaseFile(session, dialogs, SavedLimits{maxMaps, maxPlayers});
}

void DeleteGameAction(KordexSession& session, Dialogs& dialogs) {
  MainSelection& sel = session.selection;
  const int g = sel.GameIndex();
  // Name and count are taken before the deletion, for the question and for the redo. With "All
  // Games" selected no question is asked, and DeleteGameWithMaps gives the refusal.
  const std::string name = g > 0 ? session.model.GameName(g) : "";
  const int maps = g > 0 ? session.model.GameMaps(0, g) : 0;
  if (g > 0 &&
      !dialogs.AskYesNo("Delete game " + name + (maps > 0 ? " with its " + std::to_string(maps) + " maps?" : "?")))
    return;
  if (!DeleteGameWithMaps(sel, g, dialogs)) return;
  // The redo captures values, not positions, since g may be another game in the newer file. If the
  // user agreed to delete 3 maps and the game holds 4 there, the conflict is thrown before
  // anything is deleted.
  sel.MarkChanged([name, maps](MainSelection& onto) {
    const int game = GameNamed(onto.Model(), name);
    // Maps the other writer added since were never asked about.
    if (const int now = onto.Model().GameMaps(0, game); now != maps)
      throw ChangeConflict{"the game " + name + " holds " + std::to_string(now) + " maps now, not " +
                           std::to_string(maps)};
    SilentDialogs silent;
    DeleteGameWithMaps(onto, game, silent);
  });
  sel.UpdateChooseDate();
}

void DeleteMapAction(KordexSession& session, Dialogs& dialogs) {
  MainSelection& sel = session.selection;
  const int g = sel.GameIndex(), k = sel.MapIndex();
  const bool level = g > 0 && k > 0;
  const std::string game = level ? session.model.GameName(g) : "";
  const std::string title = level ? session.model.MapName(session.model.GameMaps(k, g)) : "";
  if (level && !dialogs.AskYesNo("Delete " + MapLabel(session.model, g, k) + "?")) return;
  if (!DeleteMap(sel, g, k, dialogs)) return;
  // The old title goes along with k, because the same position can hold another map in the newer
  // file. LevelOf is called ahead of DeleteMap, so a conflict it raises comes before any change.
  sel.MarkChanged([game, k, title](MainSelection& onto) {
    LevelOf(onto.Model(), game, k, title);
    SilentDialogs silent;
    DeleteMap(onto, GameNamed(onto.Model(), game), k, silent);
  });
  sel.UpdateChooseMap();
  // The deleted map cannot stay selected, so the selection falls back to the totals.
  sel.SelectMap(0);
}

void DeletePlayerAction(KordexSession& session, Dialogs& dialogs) {
  MainSelection& sel = session.selection;
  const int g = sel.GameIndex();
  const int k = sel.MapIndex();
  // The marked column stands for the visible player shown there.
  const Grid& table = sel.Players();
  // Hidden players have no column, so a column number is not a slot number and the slot is found
  // by the name in row 0. Column 0 is no player. A slot still at 0 skips the question and is
  // refused by DeletePlayerFromMap.
  int slot = 0;
  if (g > 0 && k > 0 && table.Col >= 1 && table.Col < table.Cols())
    slot = session.model.FindSlot(session.model.GameMaps(k, g), table.Text(0, table.Col));
  const std::string game = slot > 0 ? session.model.GameName(g) : "";
  const std::string title = slot > 0 ? session.model.MapName(session.model.GameMaps(k, g)) : "";
  const std::string player = slot > 0 ? session.model.SlotName(session.model.GameMaps(k, g), slot) : "";
  if (slot > 0 && !dialogs.AskYesNo("Delete player " + player + " from " + MapLabel(session.model, g, k) + "?")) return;
  if (!DeletePlayerFromMap(sel, g, k, slot, dialogs)) return;
  // The slot is looked up again by name, since the newer record may order its players differently.
  sel.MarkChanged([game, k, title, player](MainSelection& onto) {
    const int m = LevelOf(onto.Model(), game, k, title);
    const int s = onto.Model().FindSlot(m, player);
    if (s == 0) throw ChangeConflict{player + " is no longer in level " + std::to_string(k) + " of game " + game};
    SilentDialogs silent;
    DeletePlayerFromMap(onto, GameNamed(onto.Model(), game), k, s, silent);
  });
  sel.UpdateChooseMap();
  sel.SelectMap(k);
}

void RenameGameAction(KordexSession& session, Dialogs& dialogs) {
  const int g = session.selection.GameIndex();
  const std::string old = g > 0 ? session.model.GameName(g) : "";
  if (!RenameGame(session.model, g, dialogs)) return;
  // The old name was read before the rename and the new one is read after it, as the redo needs
  // both: one to find the game, one to set. The new name is tested again, because the other writer
  // may have used it meanwhile.
  session.selection.MarkChanged([old, name = session.model.GameName(g)](MainSelection& onto) {
    StatisticsModel& model = onto.Model();
    const int game = GameNamed(model, old);
    if (!GameNameRefusal(model, name, game).empty()) throw ChangeConflict{"a game named " + name + " is there"};
    model.SetGameName(game, name);
  });
  session.selection.UpdateChooseDate();
  // UpdateChooseDate rebuilds the lists, so the renamed game is selected again by its position,
  // which a rename does not change.
  session.selection.SelectGame(g);
}

void RenameMapAction(KordexSession& session, Dialogs& dialogs) {
  MainSelection& sel = session.selection;
  const int g = sel.GameIndex(), k = sel.MapIndex();
  const bool level = g > 0 && k > 0;
  const std::string game = level ? session.model.GameName(g) : "";
  const std::string old = level ? session.model.MapName(session.model.GameMaps(k, g)) : "";
  if (!RenameMap(session.model, g, k, dialogs)) return;
  const std::string title = session.model.MapName(session.model.GameMaps(k, g));
  // A level is found again by its game; under "All Games" it has none.
  if (g == 0)
    sel.MarkChanged();
  else
    sel.MarkChanged([game, k, old, title](MainSelection& onto) {
      onto.Model().SetMapName(LevelOf(onto.Model(), game, k, old), title);
    });
  sel.UpdateChooseMap();
  sel.SelectMap(k);
}

}  // namespace kordex
