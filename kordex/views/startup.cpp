#include "kordex/views/startup.h"

#include "kordex/store/database_file.h"
#include "kordex/store/external_programs.h"

namespace kordex {

void LoadStartSettings(KordexSession& session, const std::string& programDir) {
  session.settings = DefaultSettings(programDir);
  KordexIniLoad(session.settings);
}

void LoadSession(KordexSession& session, Dialogs& dialogs) {
  try {
    session.patterns = LoadDeathString(session.settings.ProgramDir);
  } catch (const KordexError& e) {
    session.patterns = PatternTable();
    dialogs.Message(ErrorMessageWithDetail(e));
  }
  LoadDatabase(session, dialogs);
  FindBrowser(session.options);
  session.optionsView.LocNet = session.options.BrowserLocation;
}

std::string ErrorMessageWithDetail(const KordexError& e) {
  return GeneralErrorMessage(e) + (e.detail().empty() ? "" : "\r" + e.detail());
}

void StartUp(KordexSession& session, const std::string& programDir, Dialogs& dialogs) {
  LoadStartSettings(session, programDir);
  LoadSession(session, dialogs);
}

void LoadDatabase(KordexSession& session, Dialogs& dialogs) {
  if (LoadDataFromDisk(session.model, session.options, session.settings, dialogs) != LoadOutcome::Missing)
    session.caption = DatabaseCaption(session.settings);
  session.optionsView.Prepare(session.model, session.settings, session.options);
  session.model.ClearPlayerHidden();
  session.selection.UpdateChooseDate();
}

}  // namespace kordex
