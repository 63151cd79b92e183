/*
 * Puts the reports of a load or save into words and shows them through Dialogs, leaving it to the
 * caller to act on the returned result. The optional parts of a load message come from LoadTexts,
 * so a front end drops one by giving an empty text.
 */
#include "kordex/views/database_messages.h"

namespace kordex {

namespace {

// "number description", with the error's context unless it only repeats the file name.
std::string Reason(const KordexError& e, const std::string& path) {
  std::string text = std::to_string(e.number()) + " " + e.description();
  if (!e.detail().empty() && e.detail() != path) text += " (" + e.detail() + ")";
  return text;
}

}  // namespace

LoadOutcome ShowReport(const LoadReport& report, const std::string& path, Dialogs& dialogs, const LoadTexts& texts) {
  if (report.oldVersion) dialogs.Message(kOldVersionMessage);
  // Looks at the first character to see whether the text is empty, so the pointers in LoadTexts
  // must not be null.
  if (report.outcome == LoadOutcome::Missing && *texts.missing) dialogs.Message(texts.missing);
  if (report.error)
    dialogs.Message("The database " + path + " could not be read: " + Reason(*report.error, path) +
                    (*texts.unreadableThen ? std::string("\r") + texts.unreadableThen : ""));
  return report.outcome;
}

bool ShowReport(const SaveReport& report, const std::string& path, Dialogs& dialogs) {
  if (report.error)
    dialogs.Message("The database could not be saved to " + path + ": " + Reason(*report.error, path) +
                    "\rThe file on disk is unchanged.");
  return report.Saved();
}

}  // namespace kordex
