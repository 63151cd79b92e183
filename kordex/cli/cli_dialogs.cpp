#include "kordex/cli/cli_dialogs.h"

#include <ostream>

namespace kordex::cli {

namespace {

// The window breaks a message's lines at a carriage return; a terminal would write the next
// line over the last, and a journal would join them.
std::string Lines(const std::string& text) {
  std::string lines;
  lines.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      lines += text[i];
    } else if (i + 1 == text.size() || text[i + 1] != '\n') {
      lines += '\n';
    }
  }
  return lines;
}

}  // namespace

void CliDialogs::Message(const std::string& text) { err_ << Lines(text) << '\n' << std::flush; }

bool CliDialogs::AskYesNo(const std::string& text) {
  err_ << Lines(text) << '\n' << (answerYes ? "Yes" : "No") << '\n' << std::flush;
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
