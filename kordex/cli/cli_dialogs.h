#pragma once
// The dialogs of kordex-cli: every message and question text is printed exactly to standard
// error (each followed by a line feed; lines within a text stay joined by CR), questions are
// answered from the command line, and input boxes and file dialogs take the answers the
// command queued from its options. An unanswered input box or file dialog counts as
// cancelled.

#include <deque>
#include <iosfwd>
#include <optional>
#include <string>

#include "kordex/platform/dialogs.h"

namespace kordex::cli {

class CliDialogs : public Dialogs {
 public:
  explicit CliDialogs(std::ostream& err) : err_(err) {}

  void Message(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;

  // The answer to every Yes/No question (--yes / --no).
  bool answerYes = true;
  std::deque<std::string> inputAnswers;
  std::deque<std::string> fileAnswers;

 private:
  std::ostream& err_;
};

}  // namespace kordex::cli
