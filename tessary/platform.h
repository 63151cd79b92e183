#pragma once
// The desktop services tessary needs, as small interfaces: the windows implement them with
// the toolkit, tests with scripted fakes.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessary {

// The per-user settings store: text values of the application "Tessary", section "Settings".
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string Read(const std::string& key, const std::string& defaultValue) = 0;
  virtual void Write(const std::string& key, const std::string& value) = 0;
};

struct FileRequest {
  std::vector<std::pair<std::string, std::string>> filters;  // label, pattern; the first is selected
  std::string initialDirectory;
  std::string defaultSuffix;  // the Save dialog adds it to a file name without extension
  std::string title = {};     // the dialog's title; empty: "Open Script" or "Save Script"
};

enum class Answer { Yes, No, Cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The file name the user chose, nothing when the dialog was cancelled.
  virtual std::optional<std::string> SaveFile(const FileRequest& request) = 0;
  virtual std::optional<std::string> OpenFile(const FileRequest& request) = 0;
  // A message box that the user must close: failures.
  virtual void Message(const std::string& text) = 0;
  // A question answered Yes or No, or also Cancel when `cancel` is offered.
  virtual Answer Ask(const std::string& text, bool cancel) = 0;
  // The window's status line: what an action did; an empty text clears it.
  virtual void Status(const std::string& text) = 0;
};

}  // namespace tessary
