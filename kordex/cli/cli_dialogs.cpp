/*
 * Carries the program's dialogs over to a terminal, with texts going out through err_ and answers
 * coming from queues. An answer must be queued before the call that opens its dialog, and answers
 * are used up in the order they were added.
 */
#include "kordex/cli/cli_dialogs.h"

#include <ostream>

namespace kordex::cli {

void CliDialogs::Message(const std::string& text) {
  err_ << text << '\n' << std::flush;
}

bool CliDialogs::AskYesNo(const std::string& text) {
  err_ << text << '\n' << (answerYes ? "Yes" : "No") << '\n' << std::flush;
  return answerYes;
}

namespace {

// Removes the answer it returns, so one queued answer serves one dialog.
std::optional<std::string> TakeFront(std::deque<std::string>& answers) {
  if (answers.empty()) return std::nullopt;
  std::string answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

std::optional<std::string> CliDialogs::InputBox(const std::string&, const std::string&, const std::string&) {
  return TakeFront(inputAnswers);
}

// Opening and saving draw on the same queue, so a command that does both must queue the paths in
// that order.
std::optional<std::string> CliDialogs::OpenFile(const FileDialogRequest&) { return TakeFront(fileAnswers); }
std::optional<std::string> CliDialogs::SaveFile(const FileDialogRequest&) { return TakeFront(fileAnswers); }

}  // namespace kordex::cli
