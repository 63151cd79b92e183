#pragma once
// The main window's file and maintenance actions with their dialogs and messages: Save
// Database, Load Database, Quit, New, Add a Zentor Log, and deleting and renaming games, maps
// and players (the program starts, Help, Mail and Latest News, are in external_programs.h).
// The window and kordex-cli call these and only show the result; the model changes
// themselves are the store's maintenance operations.
//
// g is the index selected in the game selector (0 = "All Games"), k the one in the map
// selector (0 = "All Maps"); -1 means nothing is selected. Every refusal is a message and
// changes nothing.

#include <optional>
#include <string>

#include "kordex/analysis/add_log.h"
#include "kordex/analysis/log_progress.h"
#include "kordex/platform/dialogs.h"
#include "kordex/views/startup.h"

namespace kordex {

// "Save Database" (Ctrl+S): the data goes to the current database file (DataDir +
// DatabaseFile) without asking, after the backup, then the ini file. False, after a message,
// when the file is one of the program's own or could not be written.
bool SaveDatabaseAction(KordexSession& session, Dialogs& dialogs);

// The database part of every save (limits as SaveWithLimits): refused over a file of the
// program's own, and only while no other kordex writes the data directory (a follower saving
// levels, a command-line run), whose lock it holds just for the save when the session takes
// one. False, after a message, when refused or not written. The command line saves with this.
bool SaveDatabaseFile(KordexSession& session, Dialogs& dialogs, std::optional<SavedLimits> limits = std::nullopt);

// "Save Database As...": the save dialog ("Save aborted" when cancelled); DataDir and
// DatabaseFile follow the choice, then as Save Database. A file of the program's own is
// refused before it becomes the database file.
bool SaveDatabaseAsAction(KordexSession& session, Dialogs& dialogs);

// Before New, Load and Quit: when the data changed since it was loaded or saved, asks
// "Save data to disk?" with Yes, No and Cancel, and saves on Yes as Save Database does. True
// when the action may go on (nothing changed, No, or saved); false on Cancel or a failed save.
bool AskToSaveChanges(KordexSession& session, Dialogs& dialogs);

// "Load Database": asks to save changes first, then the open dialog; DataDir and
// DatabaseFile follow the choice, then the database is read and shown. True when it was read.
bool LoadDatabaseAction(KordexSession& session, Dialogs& dialogs);

// "Quit" and closing the window: asks to save changes first, then writes the ini file. True
// when the program may end now; false on Cancel or when the save failed (the message is
// shown and the data stays in hand).
bool QuitAction(KordexSession& session, Dialogs& dialogs);

// The refusal of a database written at path: the message naming the program's own file it
// would replace (a supplied file of ProgramDir or Kordex.ini), or empty when path is free.
std::string SaveTargetRefusal(const KordexSettings& settings, const std::string& path);

// The main window's caption, with "*" after it while the data holds changes not saved.
std::string MainWindowCaption(const KordexSession& session);

// Writes the ini file; a failure is shown as a message (the settings are a convenience).
void WriteIniFile(KordexSession& session, Dialogs& dialogs);

// The options dialog's save of new limits: the database with those limits in its header.
// False, after a message, when it could not be written.
bool SaveWithLimits(KordexSession& session, Dialogs& dialogs, int32_t maxMaps, int32_t maxPlayers);

// Starts kordex again on the same program directory; false when it could not be started.
bool StartKordexAgain(KordexSession& session);

// After the options dialog saved new limits: the ini file is written and kordex starts again
// on them. True when this program should now end; false, after a message, when the program
// could not be started (the limits then take effect at the next load).
bool RestartForNewLimits(KordexSession& session, Dialogs& dialogs);

// "New": the data in hand becomes an empty database under the same file name, shown at once;
// the file on disk changes only when it is saved (the previous one then becomes the backup).
void NewDatabaseAction(KordexSession& session);

// "Add a Zentor Log" with the session's model, patterns, minimum points, data folder and
// database: the menu entry (the open dialog and the game name input box) with
// the options dialog's PatchCTF, and the command line's log read as game gameName.
AddLogOutcome AddLogAction(KordexSession& session, Dialogs& dialogs, LogProgressObserver& observer);
// addAgain as AddLogContext::addAgain (the command line's --again); a full roster's message
// names the command line's option.
AddLogOutcome AddLogFileAction(KordexSession& session, Dialogs& dialogs, LogProgressObserver& observer,
                               const std::string& logPath, const std::string& gameName, bool patchCTF,
                               std::optional<bool> addAgain = std::nullopt);

// Deletes game g when it has no maps and says "Game NAME has been deleted!"; true when
// deleted.
bool DeleteGame(StatisticsModel& model, int g, Dialogs& dialogs);
// Deletes game g with every map it holds, as DeleteMap deletes each (the skills replayed
// once), and says "Game NAME has been deleted with its N maps!"; true when deleted.
bool DeleteGameWithMaps(MainSelection& selection, int g, Dialogs& dialogs);
// Deletes maps from..last of game g (1 <= from <= its map count), as DeleteGameWithMaps
// does, and names them; true when deleted.
bool DeleteMapsFrom(MainSelection& selection, int g, int from, Dialogs& dialogs);
// Deletes record GameMaps[k, g], takes it out of "All Data", replays the skills and shows
// "Map K 'TITLE' of game G is deleted!".
bool DeleteMap(MainSelection& selection, int g, int k, Dialogs& dialogs);
// Deletes slot `slot` (0 when no player column is marked) from record GameMaps[k, g],
// recomputes the record, its share of "All Data" and the skills, and shows "Player P has been
// deleted from map K 'TITLE' of game G!". After either deletion the totals are those of the
// records that remain.
bool DeletePlayerFromMap(MainSelection& selection, int g, int k, int slot, Dialogs& dialogs);
// Ask for a new name of game g or of record GameMaps[k, g]; true when renamed. A game is not
// given the name of another game.
bool RenameGame(StatisticsModel& model, int g, Dialogs& dialogs);
bool RenameMap(StatisticsModel& model, int g, int k, Dialogs& dialogs);

// Edit, Delete and Rename on the main selection, then the selectors and the table follow.
// The player deleted is the one of the first marked column of the table. Every deletion asks
// first, naming what it deletes ("Delete game G with its N maps?"); a game goes with its maps.
void DeleteGameAction(KordexSession& session, Dialogs& dialogs);
void DeleteMapAction(KordexSession& session, Dialogs& dialogs);
void DeletePlayerAction(KordexSession& session, Dialogs& dialogs);
void RenameGameAction(KordexSession& session, Dialogs& dialogs);
void RenameMapAction(KordexSession& session, Dialogs& dialogs);

}  // namespace kordex
