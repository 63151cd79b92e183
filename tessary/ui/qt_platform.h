#pragma once
// The desktop services of tessary on Qt: settings, the save dialog, supplied files, opening
// files and addresses, and the twips of the layout in screen pixels.

#include <QRect>
#include <QString>

#include "tessary/platform.h"

class QWidget;

namespace tessary {

// QSettings of the application "Tessary", section "Settings"; every write is stored at once.
class QtSettingsStore : public SettingsStore {
 public:
  std::string Read(const std::string& key, const std::string& defaultValue) override;
  void Write(const std::string& key, const std::string& value) override;
};

class QtFileDialogs : public FileDialogs {
 public:
  explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  std::optional<std::string> SaveFile(const SaveFileRequest& request) override;

 private:
  QWidget* parent_;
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

// Places a window as CenterForm does.
void CenterWindow(QWidget& window);

}  // namespace tessary
