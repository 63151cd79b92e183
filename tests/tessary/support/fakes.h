#pragma once
// Fakes of tessary's desktop services: settings in memory, file dialogs answered in advance,
// messages and status lines recorded.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tessary/platform.h"

namespace tessary::testing {

class MemorySettings : public SettingsStore {
 public:
  std::string Read(const std::string& key, const std::string& defaultValue) override {
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
  }
  void Write(const std::string& key, const std::string& value) override { values[key] = value; }

  std::map<std::string, std::string> values;
};

class ScriptedDialogs : public Dialogs {
 public:
  // Answers front first; a dialog nobody scripted counts as cancelled.
  std::optional<std::string> SaveFile(const FileRequest& request) override { return AnswerFile(request); }
  std::optional<std::string> OpenFile(const FileRequest& request) override { return AnswerFile(request); }
  void Message(const std::string& text) override { messages.push_back(text); }
  void Status(const std::string& text) override { statuses.push_back(text); }
  // Answers front first; a question nobody scripted is cancelled (or answered No).
  Answer Ask(const std::string& text, bool cancel) override {
    questions.push_back(text);
    if (replies.empty()) return cancel ? Answer::Cancel : Answer::No;
    const Answer reply = replies.front();
    replies.pop_front();
    return reply;
  }

  std::deque<std::optional<std::string>> answers;
  std::vector<FileRequest> requests;
  std::vector<std::string> messages;
  std::vector<std::string> statuses;
  std::deque<Answer> replies;
  std::vector<std::string> questions;

 private:
  std::optional<std::string> AnswerFile(const FileRequest& request) {
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace tessary::testing
