#include "kordex/analysis/add_log.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "kordex/store/kordex_error.h"
#include "kordex/store/text_fields.h"

namespace kordex {

namespace {

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Empties logout.log for the new analysis: one line holding a carriage return.
void ResetLogout(const std::string& path) {
  if (!IsFile(path)) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "\r\r\n";
  out.close();
  if (!out) throw FileError(errno, path);
}

}  // namespace

AddLogOutcome AddLogFile(AddLogContext& context, const std::string& logPath, const std::string& gameName) {
  if (gameName.empty()) {
    context.dialogs.Message("You have to specify a name for this game!");
    return AddLogOutcome::Refused;
  }
  if (const std::string refusal = LineBreakRefusal("The game name", gameName); !refusal.empty()) {
    context.dialogs.Message(refusal);
    return AddLogOutcome::Refused;
  }
  if (!IsFile(logPath)) {
    context.dialogs.Message("File not found!");
    return AddLogOutcome::Refused;
  }
  // Reading the program's own files as a log would empty logout.log while it is read.
  const std::string logout = context.dataDir + kLogoutFile;
  for (const auto& [own, what] : {std::pair{logout, "kordex's own logout.log"},
                                  std::pair{context.databasePath, "the database"}}) {
    std::error_code ec;
    if (!own.empty() && std::filesystem::equivalent(logPath, own, ec)) {
      context.dialogs.Message(logPath + " is " + what + ", not a log of the game server: it cannot be added.");
      return AddLogOutcome::Refused;
    }
  }
  AnalysisOptions options = context.options;
  AliasRules aliases;
  try {
    aliases = AliasRules::Load(context.dataDir);
  } catch (const AliasFileError& e) {
    context.dialogs.Message(std::string(e.what()) + "\rThe log was not read.");
    return AddLogOutcome::Refused;
  } catch (const KordexError& e) {
    context.dialogs.Message(GeneralErrorMessage(e) + "\r" + context.dataDir + kAliasFile);
    return AddLogOutcome::Refused;
  }
  options.aliases = &aliases;
  context.model.SetHidePatterns(aliases.LowerHidePatterns());
  const StatisticsModel before = context.model;
  LogAnalysis analysis(context.model, context.patterns, options, context.dialogs, context.observer);
  AddLogOutcome outcome = AddLogOutcome::Analysed;
  try {
    ResetLogout(logout);
    if (!analysis.AnalyseLogFile(logPath, gameName, logout)) outcome = AddLogOutcome::Refused;
  } catch (const RosterFullError& e) {
    analysis.HideProgress();
    context.dialogs.Message(e.what());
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
    context.model = before;
    throw;
  }
  if (outcome == AddLogOutcome::Abandoned) context.model = before;
  context.observer.AnalysisFinished();
  return outcome;
}

AddLogOutcome MnAddLog(AddLogContext& context) {
  FileDialogRequest request;
  request.title = "Select a log ...";
  request.filter = "*.*|*.*";
  request.initialFile = "*.log";
  const std::optional<std::string> chosen = context.dialogs.OpenFile(request);
  if (!chosen) {
    context.dialogs.Message("You cancled the action!");
    return AddLogOutcome::Refused;
  }
  if (chosen->empty() || chosen->find('*') != std::string::npos || !IsFile(*chosen)) {
    context.dialogs.Message("No File has been selected!");
    return AddLogOutcome::Refused;
  }
  const std::string fileName = std::filesystem::path(*chosen).filename().string();
  const std::optional<std::string> name = context.dialogs.InputBox(
      "Specify the name(for example the date) of the game!", *chosen, fileName.substr(0, fileName.find('.')));
  return AddLogFile(context, *chosen, name.value_or(""));
}

}  // namespace kordex
