#pragma once
// A Dialogs fake for tests: answers come from queues filled in advance, and every text
// shown is recorded in order, so tests can assert messages word for word.

#include <deque>
#include <string>
#include <vector>

#include "kordex/platform/dialogs.h"

namespace kordex::testing {

class ScriptedDialogs : public Dialogs {
 public:
  void Message(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  Answer AskYesNoCancel(const std::string& text) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const FileDialogRequest& request) override;

  // Answers, used front first. An unscripted question or dialog fails the test.
  std::deque<bool> yesNoAnswers;
  std::deque<Answer> yesNoCancelAnswers;
  std::deque<std::optional<std::string>> inputAnswers;
  std::deque<std::optional<std::string>> fileAnswers;

  // Everything shown, in order: messages, questions and input prompts alike.
  std::vector<std::string> shown;
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<FileDialogRequest> fileRequests;
};

}  // namespace kordex::testing
