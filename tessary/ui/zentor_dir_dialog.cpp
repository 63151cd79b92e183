#include "tessary/ui/zentor_dir_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>

#include "tessary/composer.h"
#include "tessary/ui/qt_platform.h"

namespace tessary {

ZentorDirDialog::ZentorDirDialog(Composer& composer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      composer_(composer) {
  setObjectName(QStringLiteral("frmZentorDir"));
  setWindowTitle(QStringLiteral("Choose Zentor Directory"));
  setFixedSize(Px(4800), Px(4560));

  auto* label = new QLabel(QStringLiteral("Select your \\Zentor\\VOR1\\ directory to save name script files in."), this);
  label->setGeometry(TwRect(120, 120, 4560, 480));
  label->setWordWrap(true);

  drive1_ = new QComboBox(this);
  drive1_->setObjectName(QStringLiteral("Drive1"));
  drive1_->setGeometry(TwRect(120, 660, 4560, 360));
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady()) drive1_->addItem(volume.rootPath());
  }

  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setRootPath(QDir::rootPath());
  dir1_ = new QTreeView(this);
  dir1_->setObjectName(QStringLiteral("Dir1"));
  dir1_->setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column) dir1_->hideColumn(column);
  dir1_->setHeaderHidden(true);
  dir1_->setGeometry(TwRect(120, 1140, 4560, 2640));

  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setGeometry(TwRect(3480, 3960, 1200, 420));
  ok->setDefault(true);

  SetDirectory(QDir::currentPath());
  SetDirectory(QString::fromStdString(composer_.ScriptPath()));
  connect(drive1_, &QComboBox::activated, this, &ZentorDirDialog::ChooseDrive);
  connect(dir1_, &QTreeView::clicked, this, [this](const QModelIndex& index) { directory_ = model_->filePath(index); });
  connect(ok, &QPushButton::clicked, this, &ZentorDirDialog::Confirm);
  CenterWindow(*this);
}

bool ZentorDirDialog::SetDirectory(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isDir() || !info.isReadable()) return false;
  directory_ = info.absoluteFilePath();
  const QModelIndex index = model_->index(directory_);
  dir1_->setCurrentIndex(index);
  dir1_->expand(index);
  dir1_->scrollTo(index);
  return true;
}

QString ZentorDirDialog::Directory() const { return directory_; }

void ZentorDirDialog::ChooseDrive(int index) {
  const QString root = drive1_->itemText(index);
  if (!QDir(root).isReadable()) return;
  model_->setRootPath(root);
  dir1_->setRootIndex(model_->index(root));
  SetDirectory(root);
}

void ZentorDirDialog::Confirm() {
  composer_.SetScriptPath(QFile::encodeName(directory_).toStdString());
  accept();
}

}  // namespace tessary
