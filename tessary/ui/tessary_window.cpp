#include "tessary/ui/tessary_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>

#include "tessary/glyph_codes.h"
#include "tessary/product.h"
#include "tessary/ui/qt_platform.h"
#include "tessary/ui/zentor_dir_dialog.h"

namespace tessary {

namespace {

const QColor kDarkOlive(64, 64, 16);
const QColor kGold(255, 204, 0);
const QColor kSeparator(150, 150, 150);
constexpr int kGlyphPixels = 24;  // 8 x 8 sheet pixels, three screen pixels each

// Frames of the tabs, in twips inside the window. They span the window so every tab caption
// fits; the buttons stand in the frames' right part, beside the glyph boxes.
constexpr int kFrameX = 120, kFrameY = 1920, kFrameWidth = 7440, kFrameHeight = 2820;
// Keeps the first row of glyph boxes clear of the frame's caption.
constexpr int kCaptionSpace = 120;

QPushButton* Button(const QString& caption, const char* name, QRect geometry, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  return button;
}

QLabel* Label(const QString& text, QRect geometry, QWidget* parent, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(geometry);
  label->setAlignment(align);
  return label;
}

// A filled rectangle, as the window's lines and shapes.
QWidget* Shape(const QColor& colour, QRect geometry, QWidget* parent) {
  auto* shape = new QWidget(parent);
  shape->setAutoFillBackground(true);
  QPalette palette = shape->palette();
  palette.setColor(QPalette::Window, colour);
  shape->setPalette(palette);
  shape->setGeometry(geometry);
  return shape;
}

// The picture button of the home page: raised when released, sunken while pressed.
QPixmap HomeLinkPicture(const GlyphSheet& sheet, bool pressed) {
  const QPixmap text = sheet.Text(QByteArrayLiteral("\x10Home\x11"), 2);
  QPixmap picture(text.width() + 12, text.height() + 12);
  picture.fill(kDarkOlive);
  QPainter painter(&picture);
  const int shift = pressed ? 1 : 0;
  painter.drawPixmap(6 + shift, 6 + shift, text);
  painter.setPen(pressed ? Qt::black : Qt::white);
  painter.drawLine(0, 0, picture.width() - 1, 0);
  painter.drawLine(0, 0, 0, picture.height() - 1);
  painter.setPen(pressed ? Qt::white : Qt::black);
  painter.drawLine(picture.width() - 1, 0, picture.width() - 1, picture.height() - 1);
  painter.drawLine(0, picture.height() - 1, picture.width() - 1, picture.height() - 1);
  return picture;
}

}  // namespace

TessaryWindow::TessaryWindow(SettingsStore& settings, FileDialogs& dialogs, const QString& suppliedFilesDir,
                             QWidget* parent)
    : QMainWindow(parent),
      composer_(settings, dialogs),
      suppliedFilesDir_(suppliedFilesDir),
      sheet_(suppliedFilesDir + QStringLiteral("/glyphs.png")) {
  setObjectName(QStringLiteral("frmTessary"));
  setWindowTitle(QString::fromStdString(WindowCaption(ThisProduct())));
  BuildMenus();
  BuildControls();
  ShowCounters();
  setFixedSize(Px(kFrameX + kFrameWidth + 120), Px(kFrameY + kFrameHeight + 120) + menuBar()->sizeHint().height());
  CenterWindow(*this);
}

void TessaryWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  connect(file->addAction(QStringLiteral("&New Script")), &QAction::triggered, this, &TessaryWindow::NewScript);
  connect(file->addAction(QStringLiteral("&Save Script")), &QAction::triggered, this, &TessaryWindow::SaveScript);
  connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, this, &QWidget::close);

  QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
  NameBuffer& buffer = composer_.Buffer();
  mnuAutoAdvance_ = options->addAction(QStringLiteral("&AutoAdvance"));
  mnuAutoAdvance_->setObjectName(QStringLiteral("mnuAutoAdvance"));
  mnuAutoAdvance_->setCheckable(true);
  mnuAutoAdvance_->setChecked(buffer.autoAdvance);
  connect(mnuAutoAdvance_, &QAction::toggled, this, [&buffer](bool on) { buffer.autoAdvance = on; });
  mnuRightClickDelete_ = options->addAction(QStringLiteral("Right &Click Delete"));
  mnuRightClickDelete_->setObjectName(QStringLiteral("mnuRightClickDelete"));
  mnuRightClickDelete_->setCheckable(true);
  mnuRightClickDelete_->setChecked(buffer.rightClickDelete);
  connect(mnuRightClickDelete_, &QAction::toggled, this, [&buffer](bool on) { buffer.rightClickDelete = on; });
  options->addSeparator();
  QAction* zentorDir = options->addAction(QStringLiteral("Choose Zentor Script &Directory..."));
  zentorDir->setObjectName(QStringLiteral("mnuZentorDir"));
  connect(zentorDir, &QAction::triggered, this, &TessaryWindow::ChooseDirectory);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  connect(help->addAction(QStringLiteral("&Readme.txt")), &QAction::triggered, this,
          [this] { OpenLocalFile(suppliedFilesDir_ + QStringLiteral("/Readme.txt")); });
  connect(help->addAction(QStringLiteral("&Error Information...")), &QAction::triggered, this,
          &TessaryWindow::ShowErrorInformation);
}

void TessaryWindow::BuildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);

  slotArea_ = new QWidget(central);
  slotArea_->setGeometry(TwRect(0, 0, 5760, 900));

  constexpr int kRowY = 1080;
  QLabel* numberLabel = Label(QStringLiteral("Number of Character to Modify:"), TwRect(240, kRowY, 2460, 360), central);
  numberLabel->resize(numberLabel->sizeHint().width(), numberLabel->height());
  int x = ToTwips(numberLabel->geometry().right()) + 120;
  txtCurrent_ = new QLineEdit(QStringLiteral("1"), central);
  txtCurrent_->setObjectName(QStringLiteral("txtCurrent"));
  txtCurrent_->setGeometry(TwRect(x, kRowY, 480, 360));
  QFont fixedPitch(QStringLiteral("Monospace"));
  fixedPitch.setStyleHint(QFont::TypeWriter);
  txtCurrent_->setFont(fixedPitch);
  connect(txtCurrent_, &QLineEdit::textEdited, this,
          [this](const QString& text) { composer_.Buffer().SetCurrentText(text.toStdString()); });
  picBuffer_ = new GlyphBox(Qt::white, central);
  picBuffer_->setObjectName(QStringLiteral("picBuffer"));
  picBuffer_->setGeometry(TwRect(x += 600, kRowY, 360, 360));
  picBuffer_->SetFramed(true);
  connect(Button(QStringLiteral("&Apply"), "cmdApply", TwRect(x += 480, kRowY - 30, 960, 420), central),
          &QPushButton::clicked, this, &TessaryWindow::Apply);
  connect(Button(QStringLiteral("&Clear"), "cmdClear", TwRect(x += 1080, kRowY - 30, 960, 420), central),
          &QPushButton::clicked,
          this, [this] {
            composer_.Buffer().Clear();
            ShowBuffer();
          });

  tabStrip_ = new QTabBar(central);
  tabStrip_->setObjectName(QStringLiteral("TabStrip1"));
  tabStrip_->setGeometry(TwRect(kFrameX, kFrameY - 360, kFrameWidth, 360));
  tabStrip_->setExpanding(false);
  tabStrip_->setUsesScrollButtons(false);
  for (const GlyphTab& tab : kGlyphTabs) tabStrip_->addTab(QString::fromLatin1(tab.caption));
  tabStrip_->addTab(QStringLiteral("About"));
  for (int i = 0; i < 7; ++i) {
    frames_[i] = new QGroupBox(central);
    frames_[i]->setObjectName(QStringLiteral("fraTab%1").arg(i + 1));
    frames_[i]->setGeometry(TwRect(kFrameX, kFrameY, kFrameWidth, kFrameHeight));
  }
  frames_[0]->setTitle(QStringLiteral("Select your characters:"));
  frames_[6]->setTitle(QStringLiteral("About Tessary"));
  BuildAboutTab(frames_[6]);
  connect(tabStrip_, &QTabBar::currentChanged, this, &TessaryWindow::SelectTab);
  SelectTab(0);

  const int buttonsX = kFrameX + kFrameWidth - 1560;
  connect(Button(QStringLiteral("&New Script"), "cmdNewScript", TwRect(buttonsX, kFrameY + 120, 1440, 420), central),
          &QPushButton::clicked, this, &TessaryWindow::NewScript);
  connect(Button(QStringLiteral("&Save Script"), "cmdSaveScript", TwRect(buttonsX, kFrameY + 660, 1440, 420), central),
          &QPushButton::clicked, this, &TessaryWindow::SaveScript);
  connect(Button(QStringLiteral("E&xit"), "cmdExit", TwRect(buttonsX, kFrameY + kFrameHeight - 420, 1440, 420), central),
          &QPushButton::clicked, this, &QWidget::close);

  // The small box at the top right: name, version and build.
  auto* picAbout = new QFrame(central);
  picAbout->setObjectName(QStringLiteral("picAbout"));
  picAbout->setFrameShape(QFrame::Panel);
  picAbout->setFrameShadow(QFrame::Sunken);
  picAbout->setGeometry(TwRect(5940, 60, 1560, 930));
  auto* title = Label(QStringLiteral("Tessary"), TwRect(60, 30, 1440, 300), picAbout, Qt::AlignCenter);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  auto* lblAbout2 = Label(QString::fromStdString(VersionLabel(ThisProduct())), TwRect(60, 330, 1440, 270), picAbout,
                          Qt::AlignCenter);
  lblAbout2->setObjectName(QStringLiteral("lblAbout2"));
  auto* lblAbout3 = Label(QString::fromStdString(BuildLabel(ThisProduct())), TwRect(60, 600, 1440, 270), picAbout,
                          Qt::AlignCenter);
  lblAbout3->setObjectName(QStringLiteral("lblAbout3"));
}

void TessaryWindow::BuildAboutTab(QGroupBox* frame) {
  const Product& product = ThisProduct();
  Label(QStringLiteral("Number of uses:"), TwRect(240, 300, 2400, 330), frame);
  lblNumUses_ = Label(QString(), TwRect(2760, 300, 720, 330), frame, Qt::AlignRight | Qt::AlignVCenter);
  lblNumUses_->setObjectName(QStringLiteral("lblNumUses"));
  Label(QStringLiteral("Number of scripts saved:"), TwRect(240, 720, 2400, 330), frame);
  lblNumScriptsSaved_ = Label(QString(), TwRect(2760, 720, 720, 330), frame, Qt::AlignRight | Qt::AlignVCenter);
  lblNumScriptsSaved_->setObjectName(QStringLiteral("lblNumScriptsSaved"));
  for (QLabel* box : {lblNumUses_, lblNumScriptsSaved_}) {
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
  }
  connect(Button(QStringLiteral("The Tessary Web Page"), "cmdTSYWeb", TwRect(240, 1200, 2400, 420), frame),
          &QPushButton::clicked, this, [&product] { OpenAddress(QString::fromUtf8(product.webPage)); });
  connect(Button(QStringLiteral("Mail the Author!"), "cmdMailAuthor", TwRect(240, 1710, 2400, 420), frame),
          &QPushButton::clicked, this, [&product] { OpenAddress(QString::fromUtf8(product.mailAddress)); });

  auto* picHomeLink = new GlyphBox(kDarkOlive, frame);
  picHomeLink->setObjectName(QStringLiteral("picHomeLink"));
  picHomeLink->setCursor(Qt::PointingHandCursor);
  picHomeLink->setToolTip(QString::fromUtf8(product.homePage));
  const QPixmap released = HomeLinkPicture(sheet_, false);
  const QPixmap pressed = HomeLinkPicture(sheet_, true);
  picHomeLink->setGeometry(QRect(QPoint(Px(240), Px(2250)), released.size()));
  picHomeLink->SetPicture(released);
  connect(picHomeLink, &GlyphBox::pressed, picHomeLink, [picHomeLink, pressed] { picHomeLink->SetPicture(pressed); });
  connect(picHomeLink, &GlyphBox::released, picHomeLink, [picHomeLink, released] { picHomeLink->SetPicture(released); });
  connect(picHomeLink, &GlyphBox::clicked, this, [&product] { OpenAddress(QString::fromUtf8(product.homePage)); });

  auto* lblAbout1 = Label(QStringLiteral("Compose your player name from every glyph of the game, "
                                         "the coloured and decorative ones included, and save it as a "
                                         "name script the game can run.\n\nWritten and drawn by the Tessary team."),
                          TwRect(3720, 300, 2040, 2400), frame, Qt::AlignLeft | Qt::AlignTop);
  lblAbout1->setObjectName(QStringLiteral("lblAbout1"));
  lblAbout1->setWordWrap(true);
}

void TessaryWindow::SetFrameCaptions() {
  for (int i = 1; i <= 5; ++i) frames_[i]->setTitle(QStringLiteral("Select your characters"));
}

void TessaryWindow::CreateNameSlots() {
  for (int i = 0; i < kSlotCount; ++i) {
    const int x = 240 + 360 * i;
    auto* number = Label(QString::number(i + 1), TwRect(x, 120, 375, 240), slotArea_, Qt::AlignCenter);
    number->setObjectName(QStringLiteral("lblNumber_%1").arg(i));
    GlyphBox* slot = new GlyphBox(Qt::black, slotArea_);
    slot->setObjectName(QStringLiteral("Picture1_%1").arg(i));
    slot->setGeometry(TwRect(x, 360, 375, 360));
    slots_[i] = slot;
    auto* underline = Shape(kGold, TwRect(x, 720, 375, 60), slotArea_);
    underline->setObjectName(QStringLiteral("shpGoldUnder_%1").arg(i));
    underline->setVisible(i == composer_.Buffer().CurrentSlot());
    underlines_[i] = underline;

    connect(slot, &GlyphBox::clicked, this, [this, i] {
      composer_.Buffer().ClickSlot(i);
      ShowBuffer();
    });
    connect(slot, &GlyphBox::rightClicked, this, [this, i] {
      composer_.Buffer().RightClickSlot(i);
      ShowBuffer();
    });
    connect(slot, &GlyphBox::doubleClicked, this, [this, i] {
      composer_.Buffer().ClickSlot(i);
      Apply();
    });
  }
  // The separators stand over the slots, which overlap by a pixel.
  for (int i = 0; i < kSlotCount - 1; ++i) {
    Shape(kSeparator, QRect(Px(240 + 360 * (i + 1)), Px(360), 1, Px(360)), slotArea_);
  }
}

void TessaryWindow::CreateTab(int tab) {
  const GlyphTab& glyphs = kGlyphTabs[tab];
  QGroupBox* frame = frames_[tab];
  for (int k = 0; k < glyphs.boxCount; ++k) {
    const int code = glyphs.firstCode + k;
    auto* box = new GlyphBox(kDarkOlive, frame);
    box->setObjectName(QStringLiteral("pic%1s_%2").arg(glyphs.firstCode == 0 ? 1 : glyphs.firstCode).arg(k));
    box->setGeometry(TwRect(480 + 480 * (k % kBoxesPerRow), kCaptionSpace + 240 + 480 * (k / kBoxesPerRow), 375, 360));
    box->setToolTip(QString::number(code));
    // The first tab picks on any button press; the others on a click.
    if (tab == 0) {
      connect(box, &GlyphBox::pressed, this, [this, code] { PickGlyph(code); });
    } else {
      connect(box, &GlyphBox::clicked, this, [this, code] { PickGlyph(code); });
    }
    connect(box, &GlyphBox::doubleClicked, this, &TessaryWindow::Apply);
    glyphBoxes_[tab].push_back(box);
    box->show();
  }
  for (int row = 0; row * kBoxesPerRow < glyphs.boxCount; ++row) {
    auto* label = Label(QString::fromStdString(RowLabel(glyphs, row)),
                        TwRect(0, kCaptionSpace + 240 + 480 * row, 450, 360), frame, Qt::AlignRight | Qt::AlignVCenter);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    label->setFont(small);
    label->show();
  }
  if (tab == 0) {
    glyphBoxes_[0][0]->hide();
    glyphBoxes_[0][0]->setEnabled(false);
  }
}

void TessaryWindow::DrawTab(int tab) {
  const int first = kGlyphTabs[tab].firstCode;
  for (std::size_t k = 0; k < glyphBoxes_[tab].size(); ++k) {
    if (first + k != 0) ShowChar(glyphBoxes_[tab][k], first + static_cast<int>(k));
  }
}

void TessaryWindow::FinishGlyphs() {
  for (int i = 0; i < kSlotCount; ++i) composer_.Buffer().EmptySlot(i);
  ShowBuffer();
  for (int code : {10, 13}) {
    GlyphBox* box = glyphBoxes_[0][code];
    box->hide();
    box->setEnabled(false);
    box->ClearPicture();
  }
}

bool TessaryWindow::ShowChar(GlyphBox* target, int code) {
  QCoreApplication::processEvents();
  const int size = target == picBuffer_ ? target->width() : kGlyphPixels;
  const QPixmap glyph = sheet_.Glyph(code, size);
  if (glyph.isNull()) {
    composer_.CountDrawingFailure();
    return false;
  }
  target->SetPicture(glyph);
  QCoreApplication::processEvents();
  return true;
}

bool TessaryWindow::FillBuffer(int code) { return ShowChar(picBuffer_, code); }

void TessaryWindow::SelectTab(int tab) {
  for (int i = 0; i < 7; ++i) frames_[i]->setVisible(i == tab);
}

void TessaryWindow::PickGlyph(int code) {
  if (FillBuffer(code)) composer_.Buffer().Pick(code);
}

void TessaryWindow::Apply() {
  composer_.Buffer().Apply([this](int slot, int code) { return ShowChar(slots_[slot], code); });
  ShowBuffer();
}

// Brings the slots, the underline and the slot number in line with the name buffer.
void TessaryWindow::ShowBuffer() {
  const NameBuffer& buffer = composer_.Buffer();
  for (int i = 0; i < kSlotCount; ++i) {
    if (!buffer.Slot(i).pictured) slots_[i]->ClearPicture();
    underlines_[i]->setVisible(i == buffer.CurrentSlot());
  }
  if (txtCurrent_->text().toStdString() != buffer.CurrentText())
    txtCurrent_->setText(QString::fromStdString(buffer.CurrentText()));
}

void TessaryWindow::SaveScript() {
  composer_.SaveScript();
  ShowCounters();
}

void TessaryWindow::NewScript() {
  composer_.Buffer().NewScript();
  picBuffer_->ClearPicture();
  ShowBuffer();
}

void TessaryWindow::ChooseDirectory() {
  ZentorDirDialog dialog(composer_, this);
  dialog.exec();
}

void TessaryWindow::ShowErrorInformation() {
  QMessageBox::information(this, QStringLiteral("Error Information"),
                           QString::fromStdString(composer_.ErrorInformation()));
}

void TessaryWindow::ShowCounters() {
  lblNumUses_->setText(QString::number(composer_.NumUses()));
  lblNumScriptsSaved_->setText(QString::number(composer_.NumScriptsSaved()));
}

void TessaryWindow::closeEvent(QCloseEvent* event) {
  if (!exited_) {
    exited_ = true;
    composer_.Exit();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window != this && window->isVisible()) window->close();
    }
  }
  event->accept();
}

}  // namespace tessary
