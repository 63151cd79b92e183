/*
 * Takes one log from the first check to a finished or undone game. AddLogFile first runs the
 * checks that need no analysis (names and paths, the digest against the list of added logs, the
 * alias rules), and each of these can return before a change point exists. It then keeps a change
 * point in the model, empties logout.log and runs the analysis. The outcome decides whether that
 * change point is restored or dropped, and only an analysed log leaves an entry for the list that
 * is written with the database.
 */
#include "kordex/analysis/add_log.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "kordex/analysis/added_logs.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/maintenance.h"
#include "kordex/store/safe_file.h"
#include "kordex/store/text_fields.h"

namespace kordex {

namespace {

// The error_code overload makes a path that cannot be examined count as no file instead of
// throwing. Symbolic links are followed, so a link to a regular file passes.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

void ResetLogout(const std::string& path) {
  // A missing logout.log is left missing; opening the stream would create it.
  if (!IsFile(path)) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "\r\r\n";
  // Closing flushes the buffered bytes, so a write that fails only then, on a full disk for
  // example, still shows in the stream's state tested next.
  out.close();
  if (!out) throw FileError(errno, path);
}

// The checks run in order and the first that fails gives the message, so an empty game name is
// reported even when the log is missing too.
std::string AddLogRefusal(const std::string& logPath, const std::string& gameName, const std::string& dataDir,
                          const std::string& databasePath) {
  if (gameName.empty()) return "You have to specify a name for this game!";
  if (std::string refusal = LineBreakRefusal("The game name", gameName); !refusal.empty()) return refusal;
  if (!IsFile(logPath)) {
    std::error_code ec;
    return std::filesystem::exists(logPath, ec) ? NotRegularFileMessage(logPath) : NotFoundMessage(logPath);
  }
  // Reading the program's own files as a log would empty logout.log while it is read.
  for (const auto& [own, what] :
       {std::pair{dataDir + kLogoutFile, "kordex's own logout.log"}, std::pair{databasePath, "the database"}}) {
    std::error_code ec;
    // equivalent compares the files themselves and not the spelling of the paths, so a relative
    // path or a link to the database is caught as well. When the program's own file does not
    // exist, the call returns false or sets ec, and the log is not refused for it.
    if (!own.empty() && std::filesystem::equivalent(logPath, own, ec))
      return logPath + " is " + what + ", not a log of the game server: it cannot be added.";
  }
  return "";
}

// The rules are assigned only once Load has returned, so after a failure aliases still holds what
// the caller passed in.
bool LoadAliasRules(const std::string& dataDir, AliasRules& aliases, Dialogs& dialogs) {
  try {
    aliases = AliasRules::Load(dataDir);
    return true;
  } catch (const AliasFileError& e) {
    dialogs.Message(std::string(e.what()) + "\rThe log was not read.");
  } catch (const KordexError& e) {
    // The detail names the file, and its cause where it says more than the name.
    dialogs.Message(GeneralErrorMessage(e) + "\r" + (e.detail().empty() ? dataDir + kAliasFile : e.detail()));
  }
  return false;
}

AddLogOutcome AddLogFile(AddLogContext& context, const std::string& logPath, const std::string& gameName) {
  std::string refusal = AddLogRefusal(logPath, gameName, context.dataDir, context.databasePath);
  if (refusal.empty()) refusal = GameNameRefusal(context.model, gameName);
  if (!refusal.empty()) {
    context.dialogs.Message(refusal);
    return AddLogOutcome::Refused;
  }
  const std::string logout = context.dataDir + kLogoutFile;
  // Without a database file there is no list of the logs it holds.
  const std::string addedLogs =
      context.databasePath.empty() || !context.unsavedLogs ? "" : AddedLogsPath(context.databasePath);
  // Stays empty when no list is kept; the lookup below and the new entry at the end are then
  // skipped by the same test on addedLogs.
  std::string digest;
  try {
    if (!addedLogs.empty()) digest = LogDigest(logPath);
  } catch (const KordexError& e) {
    context.dialogs.Message(GeneralErrorMessage(e) + "\r" + e.detail());
    return AddLogOutcome::Refused;
  }
  if (const std::optional<AddedLog> earlier =
          addedLogs.empty() ? std::nullopt : FindAddedLog(addedLogs, *context.unsavedLogs, digest, context.model)) {
    const std::string when = "as game " + earlier->game + " on " + earlier->date;
    // An unset addAgain asks the user, false refuses with a message, and true passes both branches
    // and adds the log again without a word.
    if (!context.addAgain) {
      if (!context.dialogs.AskYesNo("This log was already added " + when + ". Add it again?"))
        return AddLogOutcome::Refused;
    } else if (!*context.addAgain) {
      context.dialogs.Message(logPath + " was already added " + when + "; give --again to add it once more.");
      return AddLogOutcome::Refused;
    }
  }
  // A copy, because it is given a pointer to the local aliases; set in context.options, that
  // pointer would dangle after the return.
  AnalysisOptions options = context.options;
  AliasRules aliases;
  if (!LoadAliasRules(context.dataDir, aliases, context.dialogs)) return AddLogOutcome::Refused;
  options.aliases = &aliases;
  context.model.SetHidePatterns(aliases.LowerHidePatterns());
  LogAnalysis analysis(context.model, context.patterns, options, context.dialogs, context.observer);
  // An abandoned log leaves the model as it was; only what the analysis changes is copied.
  context.model.KeepChangePoint();
  // Refused can still be set once the change point exists, when AnalyseLogFile returns false. That
  // path drops the change point and restores nothing, so the analysis may return false only while
  // the model is untouched.
  AddLogOutcome outcome = AddLogOutcome::Analysed;
  try {
    // Inside the try, so that a logout.log that cannot be written is reported and abandoned like a
    // log that cannot be read.
    ResetLogout(logout);
    if (!analysis.AnalyseLogFile(logPath, gameName, logout)) outcome = AddLogOutcome::Refused;
  } catch (const RosterFullError& e) {
    analysis.HideProgress();
    context.dialogs.Message(e.Message(context.raiseRoster));
    outcome = AddLogOutcome::Abandoned;
  } catch (const AnalysisCancelled&) {
    analysis.HideProgress();
    outcome = AddLogOutcome::Abandoned;
  } catch (const KordexError& e) {
    analysis.HideProgress();
    // A file that cannot be read or written is named, with the cause, on a line of its own.
    const bool fileError = e.number() >= static_cast<int>(ErrorCode::BadFileName) &&
                           e.code() != ErrorCode::InputPastEndOfFile && !e.detail().empty();
    context.dialogs.Message(GeneralErrorMessage(e) + (fileError ? "\r" + e.detail() : ""));
    outcome = AddLogOutcome::Abandoned;
  } catch (...) {
    // Not one of ours (out of memory): the model goes back all the same.
    context.model.RestoreChangePoint();
    throw;
  }
  // The change point is closed once on each path: here by the outcome, or in the catch-all before
  // it rethrows.
  if (outcome == AddLogOutcome::Abandoned)
    context.model.RestoreChangePoint();
  else
    context.model.DropChangePoint();
  if (outcome == AddLogOutcome::Analysed) context.analysedLog = logPath;
  if (outcome == AddLogOutcome::Analysed && !addedLogs.empty())
    context.unsavedLogs->push_back(NewAddedLog(digest, gameName));
  // Reached by every outcome decided after the change point was kept, but not by the early
  // refusals or a rethrown exception.
  context.observer.AnalysisFinished();
  return outcome;
}

}  // namespace kordex
