/*
 * Draws one name through GlyphSheet::Name at two scales on each background of a table, and saves
 * it as a picture on demand. The constructor copies the codes, so the pictures and the export show
 * the name as it was when the dialog was built. The sheet and the dialogs are held by reference
 * and must outlive the window. ExportPng renders the name anew from the two input fields instead
 * of reusing a picture on show.
 */
#include "tessary/ui/preview_dialog.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "tessary/name_script.h"
#include "tessary/platform.h"
#include "tessary/ui/glyph_box.h"

namespace tessary {

namespace {

// The name is row caption, part of an object name and list entry at once; the place in the table
// is the index that the export looks up.
struct Background {
  const char* name;
  QColor color;
};
const Background kBackgrounds[] = {{"Console", kConsoleBackground}, {"Scoreboard", kScoreboardBackground}};

}  // namespace

PreviewDialog::PreviewDialog(const GlyphSheet& sheet, const std::vector<int>& codes, Dialogs& dialogs,
                             const std::string& initialDirectory, QWidget* parent)
    : QDialog(parent), sheet_(sheet), codes_(codes), dialogs_(dialogs), initialDirectory_(initialDirectory) {
  setObjectName(QStringLiteral("frmNameInGame"));
  setWindowTitle(QStringLiteral("Name in the Game"));
  auto* layout = new QVBoxLayout(this);
  auto* shown = new QFormLayout;
  layout->addLayout(shown);
  for (const Background& background : kBackgrounds) {
    for (const int scale : {1, 2}) {
      const QString caption = QStringLiteral("%1, %2").arg(
          background.name, scale == 1 ? QStringLiteral("game size") : QStringLiteral("2 x"));
      // One sheet pixel to one pixel of the screen, whatever its display scale.
      QPixmap picture = QPixmap::fromImage(sheet_.Name(codes_, scale, background.color));
      // A picture 100 pixels wide then takes 50 logical pixels at a ratio of 2, which are 100 on
      // the screen again. It must be set before the label takes the picture.
      picture.setDevicePixelRatio(devicePixelRatioF());
      auto* name = new QLabel(this);
      // The first arg fills %1 and the second %2, which gives picNameConsole1, picNameConsole2 and
      // so on.
      name->setObjectName(QStringLiteral("picName%1%2").arg(background.name).arg(scale));
      name->setPixmap(picture);
      name->setAccessibleName(caption);
      shown->addRow(caption + QLatin1Char(':'), name);
    }
  }

  auto* exportRow = new QHBoxLayout;
  layout->addLayout(exportRow);
  exportRow->addWidget(new QLabel(QStringLiteral("Scale:"), this));
  scale_ = new QSpinBox(this);
  scale_->setObjectName(QStringLiteral("spnScale"));
  scale_->setAccessibleName(QStringLiteral("Scale of the exported picture"));
  scale_->setRange(1, 4);
  scale_->setValue(2);
  exportRow->addWidget(scale_);
  background_ = new QComboBox(this);
  background_->setObjectName(QStringLiteral("cboBackground"));
  background_->setAccessibleName(QStringLiteral("Background of the exported picture"));
  // Entries go in by table order, so that currentIndex() can index kBackgrounds. The first entry
  // added becomes the current one, so the index is valid from the start.
  for (const Background& background : kBackgrounds) background_->addItem(QString::fromLatin1(background.name));
  exportRow->addWidget(background_);
  auto* exportPng = new QPushButton(QStringLiteral("&Export as PNG..."), this);
  exportPng->setObjectName(QStringLiteral("cmdExportPng"));
  connect(exportPng, &QPushButton::clicked, this, &PreviewDialog::ExportPng);
  exportRow->addWidget(exportPng);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close has the reject role, so the box reports it as rejected, not as accepted.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

bool PreviewDialog::ExportPng() {
  if (codes_.empty()) {
    dialogs_.Message("The name is empty: there is nothing to export.");
    return false;
  }
  const auto file = dialogs_.SaveFile({{{"PNG pictures (*.png)", "*.png"}}, initialDirectory_, "png", "Export as PNG"});
  // Cancelling is no failure, so nothing is told.
  if (!file) return false;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  sheet_.Name(codes_, scale_->value(), kBackgrounds[background_->currentIndex()].color).save(&buffer, "PNG");
  // The size is passed along because PNG data contains zero bytes, at which a plain C string would
  // end. An empty answer from ReplaceFile means success.
  if (const std::string failure = ReplaceFile(*file, std::string_view(png.constData(), png.size())); !failure.empty()) {
    dialogs_.Message("The picture could not be saved to " + *file + ": " + failure + ".");
    return false;
  }
  dialogs_.Status("The name was exported to " + *file + ".");
  return true;
}

}  // namespace tessary
