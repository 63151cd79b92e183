/*
 * Builds a dialog from a heading row with icon and program name, the notice lines joined into one
 * label, and an OK button. The constructor does the layout and wires the signals: OK runs accept,
 * which finishes the dialog, and finishing is passed on as Closed. ShowPainted then displays the
 * finished dialog.
 */
#include "kordex/ui/about_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kordex/ui/qt_text.h"
#include "kordex/views/about_view.h"

namespace kordex::ui {

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("About"));
  setWindowTitle(QStringLiteral("About"));
  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon(QStringLiteral(":/kordex/kordex.png")).pixmap(64, 64));
  auto* name = new QLabel(QString::fromLatin1(kProgramName), this);
  QFont big = name->font();
  big.setPointSize(big.pointSize() * 3);
  big.setBold(true);
  name->setFont(big);
  auto* head = new QHBoxLayout;
  head->addWidget(icon);
  head->addWidget(name);
  head->addStretch();

  QStringList lines;
  for (const std::string& line : AboutNotice()) lines << FromMessage(line);
  auto* notice = new QLabel(lines.join(QLatin1Char('\n')), this);
  notice->setObjectName(QStringLiteral("Notice"));
  notice->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Closed any way, with OK, the title bar's button or Escape, the main window appears.
  connect(this, &QDialog::finished, this, &AboutWindow::Closed);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(notice);
  layout->addWidget(ok, 0, Qt::AlignRight);
  // The dialog takes its size from the layout's hint and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutWindow::ShowPainted() {
  show();
  raise();
  activateWindow();
  // Handles the pending show and paint events here, so the window can be drawn before the caller
  // goes on.
  QApplication::processEvents();
}

}  // namespace kordex::ui
