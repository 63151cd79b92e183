#pragma once
// Fakes of tessary's desktop services: settings in memory, save dialogs answered in advance.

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

class ScriptedFileDialogs : public FileDialogs {
 public:
  // Answers front first; a dialog nobody scripted counts as cancelled.
  std::optional<std::string> SaveFile(const SaveFileRequest& request) override {
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<std::optional<std::string>> answers;
  std::vector<SaveFileRequest> requests;
};

}  // namespace tessary::testing
