#pragma once
// Every message box, question, input box and file dialog of kordex goes through this
// interface: the windows implement it with the toolkit, the command line answers it from
// its options, and tests script the answers and record every text shown.

#include <optional>
#include <string>

namespace kordex {

struct FileDialogRequest {
  std::string title;
  std::string filter;  // "Description|*.ext|All Files|*.*" pairs
  std::string initialFile;
  std::string initialDirectory;
};

enum class Answer { Yes, No, Cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal message with an OK button; lines of a longer text are joined with CR (13).
  virtual void Message(const std::string& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // A question with Yes, No and Cancel. Front ends that cannot cancel answer Yes or No.
  virtual Answer AskYesNoCancel(const std::string& text) { return AskYesNo(text) ? Answer::Yes : Answer::No; }
  // A one-line input box; std::nullopt when cancelled.
  virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) = 0;
  // Open and save dialogs; std::nullopt when cancelled.
  virtual std::optional<std::string> OpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFile(const FileDialogRequest& request) = 0;
  // A folder dialog (title and initial directory of the request); std::nullopt when cancelled
  // or where no folder can be chosen.
  virtual std::optional<std::string> ChooseFolder(const FileDialogRequest& /*request*/) { return std::nullopt; }
};

}  // namespace kordex
