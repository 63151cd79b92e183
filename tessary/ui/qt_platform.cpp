#include "tessary/ui/qt_platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <cmath>

#include "tessary/layout.h"

namespace tessary {

namespace {

// An empty application name keeps the file to Tessary.conf, with [Settings] as its section.
QSettings OpenSettings() { return QSettings(QStringLiteral("Tessary")); }

double ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchX() : 96.0;
}

}  // namespace

std::string QtSettingsStore::Read(const std::string& key, const std::string& defaultValue) {
  QSettings settings = OpenSettings();
  settings.beginGroup(QStringLiteral("Settings"));
  return settings.value(QString::fromStdString(key), QString::fromStdString(defaultValue)).toString().toStdString();
}

void QtSettingsStore::Write(const std::string& key, const std::string& value) {
  QSettings settings = OpenSettings();
  settings.beginGroup(QStringLiteral("Settings"));
  settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
  settings.sync();
}

std::optional<std::string> QtFileDialogs::SaveFile(const SaveFileRequest& request) {
  QStringList filters;
  for (const auto& [label, pattern] : request.filters) filters << QString::fromStdString(label);
  QString selected = filters.value(0);
  const QString file = QFileDialog::getSaveFileName(parent_, QStringLiteral("Save Script"),
                                                    QString::fromStdString(request.initialDirectory),
                                                    filters.join(QStringLiteral(";;")), &selected);
  if (file.isEmpty()) return std::nullopt;
  return QFile::encodeName(file).toStdString();
}

QString SuppliedFilesDir() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tessary"));
}

void OpenLocalFile(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void OpenAddress(const QString& address) { QDesktopServices::openUrl(QUrl(address)); }

int Px(int twips) { return static_cast<int>(std::lround(twips * ScreenDpi() / 1440.0)); }

int ToTwips(int pixels) { return static_cast<int>(std::lround(pixels * 1440.0 / ScreenDpi())); }

QRect TwRect(int x, int y, int width, int height) { return QRect(Px(x), Px(y), Px(width), Px(height)); }

void CenterWindow(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QSize size = window.frameGeometry().size();
  const TwipsPoint p = CenterForm(ToTwips(area.width()), ToTwips(area.height()), ToTwips(size.width()),
                                  ToTwips(size.height()));
  window.move(area.x() + Px(p.left), area.y() + Px(p.top));
}

}  // namespace tessary
