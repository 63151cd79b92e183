#pragma once
// The desktop services of tessary on Qt: settings, dialogs, supplied files, opening
// files and addresses, and the twips of the layout in screen pixels.

#include <QRect>
#include <QString>

#include "tessary/platform.h"

class QMainWindow;
class QWidget;

namespace tessary {

// QSettings of the application "Tessary", section "Settings"; every write is stored at once.
class QtSettingsStore : public SettingsStore {
 public:
  std::string Read(const std::string& key, const std::string& defaultValue) override;
  void Write(const std::string& key, const std::string& value) override;
};

// File dialogs, message boxes and the status line of the main window.
class QtDialogs : public Dialogs {
 public:
  void SetWindow(QMainWindow* window) { window_ = window; }
  std::optional<std::string> SaveFile(const FileRequest& request) override;
  std::optional<std::string> OpenFile(const FileRequest& request) override;
  void Message(const std::string& text) override;
  Answer Ask(const std::string& text, bool cancel) override;
  void Status(const std::string& text) override;

 private:
  QMainWindow* window_ = nullptr;
};

// <dir of the executable>/../share/tessary, where the glyph sheet and the readme lie.
QString SuppliedFilesDir();

// Hands a file or a web or mail address to the desktop; failures are ignored.
void OpenLocalFile(const QString& path);
void OpenAddress(const QString& address);

// Layout measures are twips; the screen's real resolution turns them into pixels.
int Px(int twips);
QRect TwRect(int x, int y, int width, int height);
int ToTwips(int pixels);

// Places a window as CenterForm does, inside the screen's free area.
void CenterWindow(QWidget& window);

}  // namespace tessary
