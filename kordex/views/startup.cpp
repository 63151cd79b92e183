/*
 * Brings a session from nothing to a loaded database: settings, then death patterns, then the data
 * and the views that depend on it. The order matters, since the pattern table and the database are
 * found through the settings. Faults in the patterns, the hide rules or the setting aside of a
 * file are caught as messages, and the sequence goes on. LoadDatabase also serves for later loads,
 * but StartUp alone moves an unreadable file aside.
 */
#include "kordex/views/startup.h"

#include "kordex/analysis/aliases.h"
#include "kordex/store/database_file.h"
#include "kordex/views/database_messages.h"

namespace kordex {

void LoadStartSettings(KordexSession& session, const std::string& programDir) {
  // The defaults replace the whole settings object, so they must come before the ini file is read
  // into it.
  session.settings = DefaultSettings(programDir);
  KordexIniLoad(session.settings);
}

LoadOutcome LoadSession(KordexSession& session, Dialogs& dialogs) {
  try {
    session.patterns = LoadDeathString(session.settings.ProgramDir);
  } catch (const KordexError& e) {
    // Drops patterns from an earlier load, so that a failed one does not leave them in use.
    session.patterns = PatternTable();
    dialogs.Message(ErrorMessageWithDetail(e));
  }
  return LoadDatabase(session, dialogs);
}

std::string ErrorMessageWithDetail(const KordexError& e) {
  return GeneralErrorMessage(e) + (e.detail().empty() ? "" : "\r" + e.detail());
}

void StartUp(KordexSession& session, const std::string& programDir, Dialogs& dialogs) {
  LoadStartSettings(session, programDir);
  if (LoadSession(session, dialogs) == LoadOutcome::Unreadable) SetDamagedDatabaseAside(session, dialogs);
}

LoadOutcome LoadDatabase(KordexSession& session, Dialogs& dialogs) {
  // These logs belong to the data about to be replaced.
  session.unsavedLogs.clear();
  const LoadOutcome outcome = ShowReport(LoadDataFromDisk(session.model, session.options, session.settings),
                                         session.settings.DatabasePath(), dialogs, session.loadTexts);
  if (outcome != LoadOutcome::Missing) session.caption = DatabaseCaption(session.settings);
  session.optionsView.Prepare(session.model, session.settings, session.options);
  if (session.applyHideRules) ApplyHideRules(session, dialogs);
  session.selection.UpdateChooseDate();
  session.selection.MarkSaved();
  if (session.sync) session.sync->Synced(session.model, session.options, session.settings.DatabasePath());
  return outcome;
}

void ApplyHideRules(KordexSession& session, Dialogs& dialogs) {
  try {
    session.model.SetHidePatterns(AliasRules::Load(session.settings.DataDir).LowerHidePatterns());
  } catch (const AliasFileError& e) {
    dialogs.Message(e.what());
    // Clears the patterns in the model, so a faulty file does not leave older rules in force.
    session.model.SetHidePatterns({});
  } catch (const KordexError& e) {
    dialogs.Message(ErrorMessageWithDetail(e));
    session.model.SetHidePatterns({});
  }
}

void SetDamagedDatabaseAside(const KordexSession& session, Dialogs& dialogs) {
  const std::string path = session.settings.DatabasePath();
  try {
    // The file is moved while the text is being built, so this message appears only after the move
    // succeeded.
    dialogs.Message("The damaged database was kept as " + SetDamagedFileAside(path) + ".");
  } catch (const KordexError& e) {
    dialogs.Message("The damaged database " + path + " could not be set aside: " + ErrorMessageWithDetail(e));
  }
}

}  // namespace kordex
