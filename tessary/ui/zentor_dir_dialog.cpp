/*
 * Shows a folder as an indented list, its parents first and its subfolders after it, and stores
 * the chosen one as the composer's script path. Each row carries its full path, which opening and
 * choosing use instead of the row's text. SetDirectory fills the list, whether the path comes from
 * the constructor, the drive box, a double-click or Enter. Moving the highlight changes just the
 * label, and the composer is written when OK is clicked, so Cancel leaves it as it was.
 */
#include "tessary/ui/zentor_dir_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>

#include "tessary/composer.h"
#include "tessary/ui/qt_platform.h"

namespace tessary {

ZentorDirDialog::ZentorDirDialog(Composer& composer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      composer_(composer) {
  setObjectName(QStringLiteral("frmZentorDir"));
  setWindowTitle(QStringLiteral("Choose Zentor Directory"));
  setFixedSize(Px(4800), Px(4560));

  auto* label = new QLabel(QStringLiteral("Select your /Zentor/VOR1/ directory to save name script files in."), this);
  label->setGeometry(TwRect(120, 120, 4560, 480));
  label->setWordWrap(true);

  drive1_ = new QComboBox(this);
  drive1_->setObjectName(QStringLiteral("Drive1"));
  drive1_->setGeometry(TwRect(120, 660, 4560, 360));
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady()) drive1_->addItem(volume.rootPath());
  }

  dir1_ = new QListWidget(this);
  dir1_->setObjectName(QStringLiteral("Dir1"));
  dir1_->setGeometry(TwRect(120, 1140, 4560, 2340));
  // The folder that OK takes: the one highlighted in the list.
  lblPath_ = new QLabel(this);
  lblPath_->setObjectName(QStringLiteral("lblPath"));
  lblPath_->setGeometry(TwRect(120, 3540, 4560, 330));
  lblPath_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setGeometry(TwRect(2160, 3960, 1200, 420));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  cancel->setGeometry(TwRect(3480, 3960, 1200, 420));

  // Connected before the first SetDirectory, so that the row it highlights already fills the
  // label.
  connect(dir1_, &QListWidget::currentItemChanged, this, [this] { lblPath_->setText(Highlighted()); });
  // The current directory is opened first as a fallback: when the script path is empty or cannot
  // be read, the second call returns false and this list stays.
  SetDirectory(QDir::currentPath());
  SetDirectory(QString::fromStdString(composer_.ScriptPath()));
  connect(drive1_, &QComboBox::activated, this, &ZentorDirDialog::ChooseDrive);
  // As in a directory list, a double-click (or Enter) opens a directory.
  connect(dir1_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { SetDirectory(item->data(Qt::UserRole).toString()); });
  // The list passes Enter on after opening the folder, and OK, the default button, would take it.
  dir1_->installEventFilter(this);
  connect(ok, &QPushButton::clicked, this, &ZentorDirDialog::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  CenterWindow(*this);
}

bool ZentorDirDialog::SetDirectory(const QString& path) {
  const QFileInfo info(path);
  // Checked before the list is cleared, so that after a refusal the old rows and directory_ still
  // belong together.
  if (path.isEmpty() || !info.isDir() || !info.isReadable()) return false;
  directory_ = QDir::cleanPath(info.absoluteFilePath());
  dir1_->clear();
  const QIcon folder = QFileIconProvider().icon(QFileIconProvider::Folder);
  QStringList chain;
  // Climbs to the root, where cdUp fails: /home/ann gives the chain /, /home, /home/ann, shown
  // with 0, 3 and 6 spaces before the names.
  for (QDir dir(directory_);;) {
    chain.prepend(dir.absolutePath());
    if (!dir.cdUp()) break;
  }
  const auto add = [&](const QString& folderPath, int depth) {
    // A root has an empty file name, so its row shows the path itself.
    const QString name = QDir(folderPath).isRoot() ? folderPath : QFileInfo(folderPath).fileName();
    auto* item = new QListWidgetItem(folder, QString(depth * 3, QLatin1Char(' ')) + name, dir1_);
    item->setData(Qt::UserRole, folderPath);
    return item;
  };
  for (int depth = 0; depth < chain.size(); ++depth) add(chain[depth], depth);
  // The last row so far is the opened folder, row 2 for /home/ann; taken now, because the
  // subfolders follow it.
  const int opened = dir1_->count() - 1;
  const QDir current(directory_);
  for (const QString& sub : current.entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    add(current.absoluteFilePath(sub), static_cast<int>(chain.size()));
  }
  dir1_->setCurrentRow(opened);
  return true;
}

QString ZentorDirDialog::Directory() const { return directory_; }

QString ZentorDirDialog::Highlighted() const {
  const QListWidgetItem* item = dir1_->currentItem();
  return item ? item->data(Qt::UserRole).toString() : directory_;
}

bool ZentorDirDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dir1_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // toString gives a string of its own, which must outlive the row: SetDirectory clears the
      // list and so deletes the item.
      if (QListWidgetItem* item = dir1_->currentItem()) SetDirectory(item->data(Qt::UserRole).toString());
      // Enter is swallowed even without a current row, so from the list it cannot reach the OK
      // button.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ZentorDirDialog::ChooseDrive(int index) { SetDirectory(drive1_->itemText(index)); }

void ZentorDirDialog::Confirm() {
  composer_.SetScriptPath(QFile::encodeName(Highlighted()).toStdString());
  accept();
}

}  // namespace tessary
