#pragma once
// The dialogs of kordex on the desktop: message boxes (OK; Yes and No), a one-line input box
// and the file dialogs with title, filter, initial name and directory. Cancel is reported.
// Each opens over the window that asked (the active one), the main window otherwise.

#include <QWidget>

#include "kordex/platform/dialogs.h"

namespace kordex::ui {

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  void Message(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  Answer AskYesNoCancel(const std::string& text) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const FileDialogRequest& request) override;

 private:
  std::optional<std::string> RunFileDialog(const FileDialogRequest& request, bool save);
  QWidget* Asker() const;
  QWidget* parent_;
};

// A filter of the dialogs interface ("*.dat", or "Text|*.txt|All Files|*.*") as Qt writes it.
QString QtFilter(const std::string& filter);

}  // namespace kordex::ui
