/*
 * Carries settings, questions, files and measures between the program's plain strings and numbers
 * and Qt. Settings and titles cross as UTF-8, while paths stay bytes of the file system and go
 * through QFile's name functions. Both settings methods open a QSettings of their own for each
 * call, so no state is kept between them. The dialogs share the one window pointer, which may
 * still be null. Px and ToTwips convert by the primary screen's resolution, and CenterWindow
 * relies on both.
 */
#include "tessary/ui/qt_platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "tessary/layout.h"

namespace tessary {

namespace {

// An empty application name keeps the file to Tessary.conf, with [Settings] as its section.
QSettings OpenSettings() { return QSettings(QStringLiteral("Tessary")); }

// The horizontal resolution serves both axes. Without a screen 96 is taken, which makes 15 twips a
// pixel.
double ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchX() : 96.0;
}

}  // namespace

// A key that is not stored gives the default. The group must be the one Write uses, or stored
// values would not be found.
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

namespace {

std::optional<std::string> AskForFile(QWidget* parent, const QString& title, const FileRequest& request, bool save) {
  QStringList filters;
  // Qt takes the pattern from the parentheses in the label, so a label must contain it, as "PNG
  // pictures (*.png)" does.
  for (const auto& [label, pattern] : request.filters) filters << QString::fromStdString(label);
  QFileDialog dialog(parent, title, QFile::decodeName(QByteArray::fromStdString(request.initialDirectory)));
  dialog.setNameFilters(filters);
  // value(0) gives an empty string for a request without filters, where front() would not be
  // allowed.
  dialog.selectNameFilter(filters.value(0));
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the extension itself, so that it asks before replacing "name.scr".
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // The reverse of decodeName above: the caller gets the bytes by which the file system knows the
  // file.
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

}  // namespace

std::optional<std::string> QtDialogs::SaveFile(const FileRequest& request) {
  return AskForFile(window_,
                    request.title.empty() ? QStringLiteral("Save Script") : QString::fromStdString(request.title),
                    request, true);
}

std::optional<std::string> QtDialogs::OpenFile(const FileRequest& request) {
  return AskForFile(window_, QStringLiteral("Open Script"), request, false);
}

// Paths in the texts are bytes of the file system.
void QtDialogs::Message(const std::string& text) {
  QMessageBox::warning(window_, QStringLiteral("Tessary"), QString::fromLocal8Bit(text));
}

// With a Cancel button the default is Yes, without it No, so a hasty Enter then declines. Escape
// counts as Cancel where that is offered.
Answer QtDialogs::Ask(const std::string& text, bool cancel) {
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  if (cancel) buttons |= QMessageBox::Cancel;
  switch (QMessageBox::question(window_, QStringLiteral("Tessary"), QString::fromLocal8Bit(text), buttons,
                                cancel ? QMessageBox::Yes : QMessageBox::No)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

void QtDialogs::Status(const std::string& text) {
  // Before SetWindow there is no status line and the text is dropped. No timeout is given, so a
  // text stays until the next one.
  if (window_) window_->statusBar()->showMessage(QString::fromLocal8Bit(text));
}

QString SuppliedFilesDir() {
  // For a program in /usr/bin this gives /usr/share/tessary; the ".." is resolved in the text
  // alone, whether or not the directory exists.
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tessary"));
}

// fromLocalFile keeps characters such as # and % as part of the path, which a URL parsed from text
// would read as syntax.
void OpenLocalFile(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void OpenAddress(const QString& address) { QDesktopServices::openUrl(QUrl(address)); }

// 1440 twips are an inch. At 96 dots per inch 100 twips are 6.67 pixels and become 7.
int Px(int twips) { return static_cast<int>(std::lround(twips * ScreenDpi() / 1440.0)); }

// Not an exact inverse of Px: those 7 pixels come back as 105 twips.
int ToTwips(int pixels) { return static_cast<int>(std::lround(pixels * 1440.0 / ScreenDpi())); }

// Each measure is rounded by itself, so neighbours can overlap by a pixel: at 96 dots per inch x =
// 10 and width = 10 end at pixel 2, but Px(20) is 1.
QRect TwRect(int x, int y, int width, int height) { return QRect(Px(x), Px(y), Px(width), Px(height)); }

// The window needs its final size before the call, since the place is worked out from it. Without
// any screen it stays where it is.
void CenterWindow(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window.frameGeometry().size();
  const TwipsPoint p =
      PlaceOnScreen({ToTwips(area.x()), ToTwips(area.y()), ToTwips(area.width()), ToTwips(area.height())},
                    ToTwips(size.width()), ToTwips(size.height()));
  // Twips and back may round a pixel beyond the area's edge.
  window.move(std::max(area.x(), Px(p.left)), std::max(area.y(), Px(p.top)));
}

}  // namespace tessary
