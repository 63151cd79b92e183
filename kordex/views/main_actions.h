#pragma once
// The main window's file and maintenance actions with their dialogs and messages: Save
// Database, Load Database, Quit, New, and deleting and renaming games, maps and players. The
// window calls these and only shows the result; the model changes themselves are the store's
// maintenance operations.

#include "kordex/platform/dialogs.h"
#include "kordex/views/startup.h"

namespace kordex {

// "Save Database": the save dialog, the database (after the backup) and the ini file.
// False when the dialog was cancelled ("Save aborted") or the file could not be written.
bool SaveDatabaseAction(KordexSession& session, Dialogs& dialogs);

// "Load Database": the open dialog; DataDir and DatabaseFile follow the choice, then the
// database is read and shown.
void LoadDatabaseAction(KordexSession& session, Dialogs& dialogs);

// "Quit" and closing the window: asks "Save data to disk?", saves on Yes, writes the ini
// file (not after a cancelled save dialog). True when the program may end now; false when
// the save failed (the message is shown and the data stays in hand).
bool QuitAction(KordexSession& session, Dialogs& dialogs);

// Writes the ini file; a failure is shown as a message (the settings are a convenience).
void WriteIniFile(KordexSession& session, Dialogs& dialogs);

// The options dialog's save of new limits: the database with those limits in its header.
// False, after a message, when it could not be written.
bool SaveWithLimits(KordexSession& session, Dialogs& dialogs, int16_t maxMaps, int16_t maxPlayers);

// Edit, Delete and Rename on the main selection, then the selectors and the table follow.
// The player deleted is the one of the first marked column of the table.
void DeleteGameAction(KordexSession& session, Dialogs& dialogs);
void DeleteMapAction(KordexSession& session, Dialogs& dialogs);
void DeletePlayerAction(KordexSession& session, Dialogs& dialogs);
void RenameGameAction(KordexSession& session, Dialogs& dialogs);
void RenameMapAction(KordexSession& session, Dialogs& dialogs);

}  // namespace kordex
