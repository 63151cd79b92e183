/*
 * Puts the program's questions to the user through Qt's modal boxes, so every call returns only
 * when the user has answered. Texts are converted on the way in and answers on the way out with
 * the helpers of qt_text, and a cancelled input or file choice comes back as an empty optional.
 * Opening and saving share RunFileDialog.
 */
#include "kordex/ui/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "kordex/ui/qt_text.h"

namespace kordex::ui {

// Takes the parts in pairs of caption and pattern: "Text|*.txt|All Files|*.*" becomes "Text
// (*.txt);;All Files (*.*)". A lone "*.dat" serves as its own caption and gives "*.dat (*.dat)".
QString QtFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  if (parts.size() < 2) return QStringLiteral("%1 (%1)").arg(parts.value(0));
  QStringList out;
  // A last part without a partner is dropped. Qt separates patterns by spaces, so "*.txt;*.log"
  // turns into "*.txt *.log". Both values go into one arg call, so a "%1" inside a caption is not
  // replaced in its turn.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
  return out.join(QStringLiteral(";;"));
}

QWidget* QtDialogs::Asker() const {
  // The window the user works in asked: the box belongs to it, so the main window stays
  // behind it instead of coming to the front with the box.
  QWidget* active = QApplication::activeWindow();
  // No window is active while another program has the input; the box then belongs to parent_,
  // which is null until a parent is given.
  return active && active->isVisible() ? active : parent_;
}

void QtDialogs::Message(const std::string& text) {
  QMessageBox::information(Asker(), QStringLiteral("Kordex"), FromMessage(text), QMessageBox::Ok);
}

// Enter means Yes, the default button; every result other than Yes counts as No.
bool QtDialogs::AskYesNo(const std::string& text) {
  return QMessageBox::question(Asker(), QStringLiteral("Kordex"), FromMessage(text), QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

Answer QtDialogs::AskYesNoCancel(const std::string& text) {
  switch (QMessageBox::question(Asker(), QStringLiteral("Kordex"), FromMessage(text),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;  // Cancel, Escape or the title bar's button
  }
}

// An empty text confirmed with OK is an answer and differs from Cancel, which gives nullopt. The
// default text and the answer use the 8-bit conversion, so an unchanged default comes back byte
// for byte.
std::optional<std::string> QtDialogs::InputBox(const std::string& prompt, const std::string& title,
                                               const std::string& defaultText) {
  bool ok = false;
  const QString answer = QInputDialog::getText(Asker(), FromMessage(title), FromMessage(prompt), QLineEdit::Normal,
                                               FromBytes(defaultText), &ok);
  if (!ok) return std::nullopt;
  return ToBytes(answer);
}

std::optional<std::string> QtDialogs::RunFileDialog(const FileDialogRequest& request, bool save) {
  QFileDialog dialog(Asker(), FromMessage(request.title), FromPath(request.initialDirectory), QtFilter(request.filter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Opening accepts only a file that exists, while saving may name a new one.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // A pattern as the initial name ("*.dat") is the filter already; a real name is proposed.
  if (!request.initialFile.empty() && request.initialFile.find('*') == std::string::npos)
    dialog.selectFile(FromPath(request.initialFile));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Qt writes paths with forward slashes; they are turned into the platform's separators before
  // the path is encoded for the core.
  return ToPath(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

std::optional<std::string> QtDialogs::OpenFile(const FileDialogRequest& request) {
  return RunFileDialog(request, false);
}

std::optional<std::string> QtDialogs::SaveFile(const FileDialogRequest& request) {
  return RunFileDialog(request, true);
}

std::optional<std::string> QtDialogs::ChooseFolder(const FileDialogRequest& request) {
  const QString dir =
      QFileDialog::getExistingDirectory(parent_, FromMessage(request.title), FromPath(request.initialDirectory));
  // Qt reports a cancelled choice as an empty path.
  if (dir.isEmpty()) return std::nullopt;
  return ToPath(QDir::toNativeSeparators(dir));
}

}  // namespace kordex::ui
