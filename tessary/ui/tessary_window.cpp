#include "tessary/ui/tessary_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QTabBar>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "tessary/glyph_codes.h"
#include "tessary/layout.h"
#include "tessary/name_script.h"
#include "tessary/product.h"
#include "tessary/ui/preview_dialog.h"
#include "tessary/ui/qt_platform.h"
#include "tessary/ui/zentor_dir_dialog.h"

namespace tessary {

namespace {

const QColor kDarkOlive(64, 64, 16);
const QColor kGold(255, 204, 0);
const QColor kSeparator(150, 150, 150);
// The clipboard type that carries the script line between our own Copy and Paste.
const QString kScriptMimeType = QStringLiteral("application/x-tessary-name-script");
// What a drag of a glyph box or of a slot carries: the glyph's code.
const QString kGlyphMimeType = QStringLiteral("application/x-tessary-glyph");
const QString kSlotMimeType = QStringLiteral("application/x-tessary-slot");

// The glyph code a drop carries; none when it is no code a name can hold.
std::optional<int> DroppedGlyph(const QMimeData& data) {
  bool number = false;
  const int code = data.data(kGlyphMimeType).toInt(&number);
  if (!number || code < 0 || code > 255 || IsHiddenCode(code)) return std::nullopt;
  return code;
}

// The one local file a drop carries.
std::optional<QString> DroppedFile(const QMimeData& data) {
  const QList<QUrl> urls = data.urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
  return urls.front().toLocalFile();
}

// Frames of the tabs, in twips inside the window. They span the window so every tab caption
// fits; the buttons stand in the frames' right part, beside the glyph boxes.
constexpr int kFrameX = 120, kFrameY = 2370, kFrameWidth = 7440, kFrameHeight = 2820;
// The designed size of the window's inside, at scale 1.
constexpr int kInsideWidth = kFrameX + kFrameWidth + 120, kInsideHeight = kFrameY + kFrameHeight + 120;
// Keeps the first row of glyph boxes clear of the frame's caption.
constexpr int kCaptionSpace = 120;
// Smaller than this the texts can no longer be read.
constexpr double kSmallestScale = 0.4;
// The widest text the picked glyph's label shows.
const QString kWidestCode = QStringLiteral("Code 255");

QPushButton* Button(TwipsLayout& layout, const QString& caption, const char* name, QRect twips, QWidget* parent) {
  auto* button = layout.Place(new QPushButton(caption, parent), twips);
  button->setObjectName(QString::fromLatin1(name));
  // A click leaves the keyboard where it was, so typed glyphs and the blank keep going into
  // the slots instead of pressing the button again.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

QLabel* Label(TwipsLayout& layout, const QString& text, QRect twips, QWidget* parent,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = layout.Place(new QLabel(text, parent), twips);
  label->setAlignment(align);
  return label;
}

// The width of a label's text at scale 1, in twips, with room for smaller fonts, which are
// relatively wider.
int TextWidth(const QString& text) { return ToTwips(QLabel(text).sizeHint().width()) * 11 / 10; }

// Texts that do not scale exactly with their fonts (tabs keep some margin): in a small window
// the font of `widget` is made smaller until `fits` holds, rather than the text being cut.
template <typename Fits>
void ShrinkFontToFit(QWidget* widget, Fits fits) {
  widget->setFont(QFont());  // back to the scaled font it inherits
  QFont font = widget->font();
  while (!fits() && font.pointSizeF() > 2.0) {
    font.setPointSizeF(font.pointSizeF() * 0.9);
    widget->setFont(font);
  }
}

// The tabs' margins shrink with the layout, as their captions' font does.
class ScaledTabStyle : public QProxyStyle {
 public:
  explicit ScaledTabStyle(const TwipsLayout& layout) : layout_(layout) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int pixels = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric != PM_TabBarTabHSpace && metric != PM_TabBarTabVSpace) return pixels;
    return static_cast<int>(std::lround(pixels * std::min(1.0, layout_.Scale())));
  }

 private:
  const TwipsLayout& layout_;
};

// The style puts a frame's top edge at least a check box's height below the frame's top, a
// margin that does not shrink with the layout: the edge is drawn higher by what the scale
// takes off that margin, so that it stays above the first row of glyph boxes.
class ScaledFrame : public QGroupBox {
 public:
  ScaledFrame(const TwipsLayout& layout, QWidget* parent) : QGroupBox(parent), layout_(layout) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this);
    const int text = fontMetrics().height();
    const int scaled = static_cast<int>(std::lround(indicator * std::min(1.0, layout_.Scale())));
    QStyleOptionGroupBox frame = option;
    frame.subControls = QStyle::SC_GroupBoxFrame;
    frame.rect.setTop(std::max(scaled, text) - std::max(indicator, text));
    painter.drawComplexControl(QStyle::CC_GroupBox, frame);
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
  }

 private:
  const TwipsLayout& layout_;
};

// A filled rectangle, as the window's lines and shapes.
QWidget* Shape(TwipsLayout& layout, const QColor& colour, QRect twips, QWidget* parent) {
  auto* shape = layout.Place(new QWidget(parent), twips);
  // A plain child widget does not paint its palette's window colour by itself; without this the
  // shape would be invisible.
  shape->setAutoFillBackground(true);
  QPalette palette = shape->palette();
  palette.setColor(QPalette::Window, colour);
  shape->setPalette(palette);
  return shape;
}

// The picture button of the home page, `scale` pixels per sheet pixel: raised when released,
// sunken while pressed.
QPixmap HomeLinkPicture(const GlyphSheet& sheet, bool pressed, int scale) {
  // The first escape ends at H because H is no hex digit; a text starting with A to F would be
  // read as part of the number.
  const QPixmap text = sheet.Text(QByteArrayLiteral("\x10Home\x11"), scale);
  const int margin = 3 * scale;
  // The margin lies on both sides, so at scale 2 the picture is 12 pixels wider and higher than
  // the text. It also leaves room for the 1 pixel shift of the pressed look.
  QPixmap picture(text.width() + 2 * margin, text.height() + 2 * margin);
  picture.fill(kDarkOlive);
  QPainter painter(&picture);
  const int shift = pressed ? 1 : 0;
  painter.drawPixmap(margin + shift, margin + shift, text);
  painter.setPen(pressed ? Qt::black : Qt::white);
  painter.drawLine(0, 0, picture.width() - 1, 0);
  painter.drawLine(0, 0, 0, picture.height() - 1);
  // The right and bottom edges are drawn last and so own the two corner pixels they share with the
  // top and left edges.
  painter.setPen(pressed ? Qt::white : Qt::black);
  painter.drawLine(picture.width() - 1, 0, picture.width() - 1, picture.height() - 1);
  painter.drawLine(0, picture.height() - 1, picture.width() - 1, picture.height() - 1);
  return picture;
}

// The number field takes slot numbers 1 to 15 only; on leaving it half typed, it shows the
// current slot again.
class SlotNumberValidator : public QValidator {
 public:
  // The buffer is held by reference, so fixup reads the slot that is current when the field is
  // left, not the one at construction.
  SlotNumberValidator(const NameBuffer& buffer, QObject* parent) : QValidator(parent), buffer_(buffer) {}
  State validate(QString& input, int&) const override {
    switch (CheckSlotText(input.toStdString())) {
      case SlotText::Acceptable: return Acceptable;
      case SlotText::Intermediate: return Intermediate;
      case SlotText::Invalid: break;
    }
    return Invalid;
  }
  // Slots count from 0 in the buffer and from 1 on the screen: current slot 4 is shown as 5.
  void fixup(QString& input) const override { input = QString::number(buffer_.CurrentSlot() + 1); }

 private:
  const NameBuffer& buffer_;
};

}  // namespace

TessaryWindow::TessaryWindow(SettingsStore& settings, Dialogs& dialogs, const QString& suppliedFilesDir,
                             QWidget* parent)
    : QMainWindow(parent),
      composer_(settings, dialogs),
      dialogs_(dialogs),
      suppliedFilesDir_(suppliedFilesDir),
      sheet_(suppliedFilesDir + QStringLiteral("/glyphs.png")) {
  setObjectName(QStringLiteral("frmTessary"));
  setAcceptDrops(true);
  BuildMenus();
  BuildControls();
  FitTexts();
  statusBar()->setSizeGripEnabled(true);
  ShowCounters();
  ShowBuffer();

  // A screen too small for the designed size (a large display scale) gets a smaller window,
  // kept inside the screen with its menus in reach.
  const QSize chrome(0, menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
  const QSize designed = QSize(Px(kInsideWidth), Px(kInsideHeight));
  central_->setMinimumSize(designed * kSmallestScale);
  double scale = 1.0;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The title bar and borders are not known before the window is shown.
    const QRect area = screen->availableGeometry().adjusted(0, 0, -16, -48);
    scale = std::max(kSmallestScale, FitScale({0, 0, area.width(), area.height()}, designed.width() + chrome.width(),
                                              designed.height() + chrome.height()));
  }
  resize(designed * scale + chrome);
  CenterWindow(*this);
}

void TessaryWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* newScript = file->addAction(QStringLiteral("&New Script"), this, &TessaryWindow::NewScript);
  newScript->setShortcut(QKeySequence::New);
  QAction* openScript = file->addAction(QStringLiteral("&Open Script..."), this, &TessaryWindow::OpenScript);
  openScript->setObjectName(QStringLiteral("mnuOpenScript"));
  openScript->setShortcut(QKeySequence::Open);
  mnuRecent_ = file->addMenu(QStringLiteral("&Recent Scripts"));
  mnuRecent_->setObjectName(QStringLiteral("mnuRecent"));
  ShowRecentScripts();
  file->addAction(QStringLiteral("&Save Script"), this, [this] { SaveScript(false); })->setShortcut(QKeySequence::Save);
  QAction* saveAs = file->addAction(QStringLiteral("Save Script &As..."), this, [this] { SaveScript(true); });
  saveAs->setObjectName(QStringLiteral("mnuSaveAs"));
  saveAs->setShortcut(QKeySequence::SaveAs);
  file->addSeparator();
  QAction* nameInGame = file->addAction(QStringLiteral("Name in the &Game..."), this, [this] {
    PreviewDialog preview(sheet_, composer_.Buffer().ScriptCodes(), dialogs_, composer_.ScriptPath(), this);
    preview.exec();
  });
  nameInGame->setObjectName(QStringLiteral("mnuNameInGame"));
  file->addSeparator();
  file->addAction(QStringLiteral("E&xit"), this, &QWidget::close)->setShortcut(QKeySequence::Quit);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  NameBuffer& buffer = composer_.Buffer();
  mnuUndo_ = edit->addAction(QStringLiteral("&Undo"), this, [this, &buffer] { Change([&buffer] { buffer.Undo(); }); });
  mnuUndo_->setObjectName(QStringLiteral("mnuUndo"));
  mnuUndo_->setShortcut(QKeySequence::Undo);
  mnuRedo_ = edit->addAction(QStringLiteral("&Redo"), this, [this, &buffer] { Change([&buffer] { buffer.Redo(); }); });
  mnuRedo_->setObjectName(QStringLiteral("mnuRedo"));
  // Ctrl+Y as well, where the desktop's own Redo is Ctrl+Shift+Z.
  QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) redoKeys << QKeySequence(Qt::CTRL | Qt::Key_Y);
  mnuRedo_->setShortcuts(redoKeys);
  edit->addSeparator();
  QAction* copy = edit->addAction(QStringLiteral("&Copy"), this, &TessaryWindow::CopyName);
  copy->setObjectName(QStringLiteral("mnuCopy"));
  copy->setShortcut(QKeySequence::Copy);
  QAction* paste = edit->addAction(QStringLiteral("&Paste"), this, &TessaryWindow::PasteName);
  paste->setObjectName(QStringLiteral("mnuPaste"));
  paste->setShortcut(QKeySequence::Paste);
  edit->addSeparator();
  mnuInsertSlot_ = edit->addAction(QStringLiteral("&Insert Slot"), this,
                                   [this, &buffer] { Change([&buffer] { buffer.InsertSlot(); }); });
  mnuInsertSlot_->setObjectName(QStringLiteral("mnuInsertSlot"));
  mnuInsertSlot_->setShortcut(Qt::Key_Insert);
  QAction* deleteSlot = edit->addAction(QStringLiteral("&Delete Slot"), this,
                                        [this, &buffer] { Change([&buffer] { buffer.DeleteSlot(); }); });
  deleteSlot->setObjectName(QStringLiteral("mnuDeleteSlot"));
  deleteSlot->setShortcut(QKeySequence::Delete);

  QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
  QAction* autoAdvance = options->addAction(QStringLiteral("&AutoAdvance"));
  autoAdvance->setObjectName(QStringLiteral("mnuAutoAdvance"));
  autoAdvance->setCheckable(true);
  autoAdvance->setChecked(buffer.autoAdvance);
  connect(autoAdvance, &QAction::toggled, this, [this](bool on) { composer_.SetAutoAdvance(on); });
  QAction* rightClickDelete = options->addAction(QStringLiteral("Right &Click Delete"));
  rightClickDelete->setObjectName(QStringLiteral("mnuRightClickDelete"));
  rightClickDelete->setCheckable(true);
  rightClickDelete->setChecked(buffer.rightClickDelete);
  connect(rightClickDelete, &QAction::toggled, this, [this](bool on) { composer_.SetRightClickDelete(on); });
  options->addSeparator();
  QAction* zentorDir =
      options->addAction(QStringLiteral("Choose Zentor Script &Directory..."), this, &TessaryWindow::ChooseDirectory);
  zentorDir->setObjectName(QStringLiteral("mnuZentorDir"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("&Readme.txt"), this,
                  [this] { OpenLocalFile(suppliedFilesDir_ + QStringLiteral("/Readme.txt")); });
  help->addAction(QStringLiteral("&Error Information..."), this, &TessaryWindow::ShowErrorInformation);
}

void TessaryWindow::BuildControls() {
  central_ = new QWidget(this);
  setCentralWidget(central_);
  layout_.ScaleFont(central_);
  // A click anywhere but in the number field takes the keyboard back to the slots.
  central_->setFocusPolicy(Qt::ClickFocus);
  central_->installEventFilter(this);

  slotArea_ = layout_.Place(new QWidget(central_), QRect(0, 0, 5760, 900));

  constexpr int kRowY = 1080;
  const QString numberText = QStringLiteral("Number of Character to Modify:");
  const int numberWidth = TextWidth(numberText);
  Label(layout_, numberText, QRect(240, kRowY, numberWidth, 360), central_);
  int x = 240 + numberWidth + 120;
  txtCurrent_ = layout_.Place(new QLineEdit(QStringLiteral("1"), central_), QRect(x, kRowY, 480, 360));
  txtCurrent_->setObjectName(QStringLiteral("txtCurrent"));
  txtCurrent_->setAccessibleName(QStringLiteral("Number of the character to modify"));
  QFont fixedPitch(QStringLiteral("Monospace"));
  fixedPitch.setStyleHint(QFont::TypeWriter);
  txtCurrent_->setFont(fixedPitch);
  layout_.ScaleFont(txtCurrent_);
  txtCurrent_->setValidator(new SlotNumberValidator(composer_.Buffer(), txtCurrent_));
  connect(txtCurrent_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (const auto slot = SlotFromText(text.toStdString())) {
      composer_.Buffer().SelectSlot(*slot);
      ShowBuffer();
      dialogs_.Status({});  // a refused number told before is no longer true
    }
  });
  connect(txtCurrent_, &QLineEdit::inputRejected, this, [this] { dialogs_.Status(kSlotNumberMessage); });
  connect(txtCurrent_, &QLineEdit::returnPressed, central_, [this] { central_->setFocus(); });
  picBuffer_ = layout_.Place(new GlyphBox(Qt::white, central_), QRect(x += 600, kRowY, 360, 360));
  picBuffer_->setObjectName(QStringLiteral("picBuffer"));
  picBuffer_->setAccessibleName(QStringLiteral("Picked glyph"));
  picBuffer_->SetFramed(true);
  const int codeWidth = TextWidth(kWidestCode);
  lblCode_ = Label(layout_, QString(), QRect(x += 420, kRowY, codeWidth, 360), central_);
  lblCode_->setObjectName(QStringLiteral("lblCode"));
  connect(
      Button(layout_, QStringLiteral("&Apply"), "cmdApply", QRect(x += codeWidth + 60, kRowY - 30, 960, 420), central_),
      &QPushButton::clicked, this, [this] { Change([this] { composer_.Buffer().Apply(); }); });
  connect(Button(layout_, QStringLiteral("&Clear"), "cmdClear", QRect(x += 1080, kRowY - 30, 960, 420), central_),
          &QPushButton::clicked, this, [this] { Change([this] { composer_.Buffer().Clear(); }); });

  constexpr int kNameY = 1620;
  const QString nameText = QStringLiteral("Name in the game:");
  const int nameWidth = TextWidth(nameText);
  Label(layout_, nameText, QRect(240, kNameY, nameWidth, 360), central_);
  picName_ =
      layout_.Place(new NamePreview(sheet_, kSlotCount, central_), QRect(240 + nameWidth + 120, kNameY, 3660, 360));
  picName_->setObjectName(QStringLiteral("picName"));
  picName_->setAccessibleName(nameText.chopped(1));

  tabStrip_ = layout_.Place(new QTabBar(central_), QRect(kFrameX, kFrameY - 390, kFrameWidth, 390));
  tabStrip_->setObjectName(QStringLiteral("TabStrip1"));
  tabStrip_->setExpanding(false);
  auto* tabStyle = new ScaledTabStyle(layout_);
  tabStyle->setParent(tabStrip_);
  tabStrip_->setStyle(tabStyle);
  // In a small window the last tabs are reached by scrolling.
  tabStrip_->setUsesScrollButtons(true);
  for (const GlyphTab& tab : kGlyphTabs) tabStrip_->addTab(QString::fromLatin1(tab.caption));
  tabStrip_->addTab(QStringLiteral("About"));
  for (int i = 0; i < 7; ++i) {
    frames_[i] = layout_.Place(new ScaledFrame(layout_, central_), QRect(kFrameX, kFrameY, kFrameWidth, kFrameHeight));
    frames_[i]->setObjectName(QStringLiteral("fraTab%1").arg(i + 1));
  }
  frames_[0]->setTitle(QStringLiteral("Select your characters:"));
  frames_[6]->setTitle(QStringLiteral("About Tessary"));
  BuildAboutTab(frames_[6]);
  connect(tabStrip_, &QTabBar::currentChanged, this, &TessaryWindow::SelectTab);
  SelectTab(0);
  for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}}) {
    auto* switchTab = new QAction(this);
    switchTab->setShortcut(keys);
    connect(switchTab, &QAction::triggered, this, [this, step] { StepTab(step); });
    addAction(switchTab);
  }

  const int buttonsX = kFrameX + kFrameWidth - 1560;
  connect(Button(layout_, QStringLiteral("&New Script"), "cmdNewScript", QRect(buttonsX, kFrameY + 120, 1440, 420),
                 central_),
          &QPushButton::clicked, this, &TessaryWindow::NewScript);
  connect(Button(layout_, QStringLiteral("&Save Script"), "cmdSaveScript", QRect(buttonsX, kFrameY + 660, 1440, 420),
                 central_),
          &QPushButton::clicked, this, [this] { SaveScript(false); });
  connect(Button(layout_, QStringLiteral("E&xit"), "cmdExit", QRect(buttonsX, kFrameY + kFrameHeight - 420, 1440, 420),
                 central_),
          &QPushButton::clicked, this, &QWidget::close);

  // The small box at the top right: name, version and build.
  auto* picAbout = layout_.Place(new QFrame(central_), QRect(5940, 60, 1560, 930));
  picAbout->setObjectName(QStringLiteral("picAbout"));
  picAbout->setFrameShape(QFrame::Panel);
  picAbout->setFrameShadow(QFrame::Sunken);
  auto* title = Label(layout_, QStringLiteral("Tessary"), QRect(60, 30, 1440, 300), picAbout, Qt::AlignCenter);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout_.ScaleFont(title);
  auto* lblAbout2 = Label(layout_, QString::fromStdString(VersionLabel(ThisProduct())), QRect(60, 330, 1440, 270),
                          picAbout, Qt::AlignCenter);
  lblAbout2->setObjectName(QStringLiteral("lblAbout2"));
  auto* lblAbout3 = Label(layout_, QString::fromStdString(BuildLabel(ThisProduct())), QRect(60, 600, 1440, 270),
                          picAbout, Qt::AlignCenter);
  lblAbout3->setObjectName(QStringLiteral("lblAbout3"));
}

void TessaryWindow::BuildAboutTab(QGroupBox* frame) {
  const Product& product = ThisProduct();
  Label(layout_, QStringLiteral("Number of uses:"), QRect(240, 300, 2400, 330), frame);
  lblNumUses_ = Label(layout_, QString(), QRect(2760, 300, 720, 330), frame, Qt::AlignRight | Qt::AlignVCenter);
  lblNumUses_->setObjectName(QStringLiteral("lblNumUses"));
  Label(layout_, QStringLiteral("Number of scripts saved:"), QRect(240, 720, 2400, 330), frame);
  lblNumScriptsSaved_ = Label(layout_, QString(), QRect(2760, 720, 720, 330), frame, Qt::AlignRight | Qt::AlignVCenter);
  lblNumScriptsSaved_->setObjectName(QStringLiteral("lblNumScriptsSaved"));
  for (QLabel* box : {lblNumUses_, lblNumScriptsSaved_}) {
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
  }
  connect(Button(layout_, QStringLiteral("The Tessary Web Page"), "cmdTSYWeb", QRect(240, 1200, 2400, 420), frame),
          &QPushButton::clicked, this, [&product] { OpenAddress(QString::fromUtf8(product.webPage)); });
  connect(Button(layout_, QStringLiteral("Mail the Author!"), "cmdMailAuthor", QRect(240, 1710, 2400, 420), frame),
          &QPushButton::clicked, this, [&product] { OpenAddress(QString::fromUtf8(product.mailAddress)); });

  picHomeLink_ = new GlyphBox(kDarkOlive, frame);
  picHomeLink_->setObjectName(QStringLiteral("picHomeLink"));
  picHomeLink_->setCursor(Qt::PointingHandCursor);
  picHomeLink_->setToolTip(QString::fromUtf8(product.homePage));
  ShowHomeLink(false);
  connect(picHomeLink_, &GlyphBox::pressed, this, [this] { ShowHomeLink(true); });
  connect(picHomeLink_, &GlyphBox::released, this, [this] { ShowHomeLink(false); });
  connect(picHomeLink_, &GlyphBox::clicked, this, [&product] { OpenAddress(QString::fromUtf8(product.homePage)); });
  picHomeLink_->setAccessibleName(QStringLiteral("Home page"));
  picHomeLink_->setFocusPolicy(Qt::TabFocus);
  connect(picHomeLink_, &GlyphBox::activated, this, [&product] { OpenAddress(QString::fromUtf8(product.homePage)); });

  auto* lblAbout1 = Label(layout_,
                          QStringLiteral("Compose your player name from every glyph of the game, "
                                         "the coloured and decorative ones included, and save it as a "
                                         "name script the game can run.\n\nWritten and drawn by the Tessary team."),
                          QRect(3720, 300, 2040, 2400), frame, Qt::AlignLeft | Qt::AlignTop);
  lblAbout1->setObjectName(QStringLiteral("lblAbout1"));
  lblAbout1->setWordWrap(true);
}

void TessaryWindow::SetFrameCaptions() {
  // Frames 0 and 6 got their titles in BuildControls; these are the five glyph tabs between them.
  for (int i = 1; i <= 5; ++i) frames_[i]->setTitle(QStringLiteral("Select your characters"));
}

void TessaryWindow::CreateNameSlots() {
  for (int i = 0; i < kSlotCount; ++i) {
    const int x = 240 + 360 * i;
    auto* number = Label(layout_, QString::number(i + 1), QRect(x, 120, 375, 240), slotArea_, Qt::AlignCenter);
    number->setObjectName(QStringLiteral("lblNumber_%1").arg(i));
    number->show();
    GlyphBox* slot = layout_.Place(new GlyphBox(Qt::black, slotArea_), QRect(x, 360, 375, 360));
    slot->setObjectName(QStringLiteral("Picture1_%1").arg(i));
    slot->SetEmptyLook(true);
    slot->show();
    slots_[i] = slot;
    slot->setAcceptDrops(true);
    slot->installEventFilter(this);
    connect(slot, &GlyphBox::dragged, this, [this, slot] { StartDrag(slot); });
    auto* underline = Shape(layout_, kGold, QRect(x, 720, 375, 60), slotArea_);
    underline->setObjectName(QStringLiteral("shpGoldUnder_%1").arg(i));
    underlines_[i] = underline;

    NameBuffer& buffer = composer_.Buffer();
    connect(slot, &GlyphBox::clicked, this, [this, &buffer, i] { Change([&buffer, i] { buffer.SelectSlot(i); }); });
    connect(slot, &GlyphBox::rightClicked, this,
            [this, &buffer, i] { Change([&buffer, i] { buffer.RightClickSlot(i); }); });
    connect(slot, &GlyphBox::doubleClicked, this, [this, &buffer, i] {
      Change([&buffer, i] {
        buffer.SelectSlot(i);
        buffer.Apply();
      });
    });
    // A slot with the focus is the current one, so the keyboard and the underline agree; Space
    // types a blank there as anywhere in the name.
    slot->SetKeysActivate(false);
    connect(slot, &GlyphBox::focused, this, [this, &buffer, i] {
      if (buffer.CurrentSlot() != i) Change([&buffer, i] { buffer.SelectSlot(i); });
    });
    connect(slot, &GlyphBox::stepped, this, [this, &buffer](int columns, int) {
      if (columns != 0)
        Change(
            [&buffer, columns] { buffer.MoveCursor(columns < 0 ? NameBuffer::Move::Left : NameBuffer::Move::Right); });
    });
  }
  // The separators stand over the slots, which overlap a little.
  for (int i = 0; i < kSlotCount - 1; ++i)
    Shape(layout_, kSeparator, QRect(240 + 360 * (i + 1), 360, 15, 360), slotArea_)->show();
  ShowBuffer();
}

void TessaryWindow::CreateTab(int tab) {
  const GlyphTab& glyphs = kGlyphTabs[tab];
  QGroupBox* frame = frames_[tab];
  for (int k = 0; k < glyphs.boxCount; ++k) {
    const int code = glyphs.firstCode + k;
    auto* box =
        layout_.Place(new GlyphBox(kDarkOlive, frame),
                      QRect(465 + 480 * (k % kBoxesPerRow), kCaptionSpace + 240 + 480 * (k / kBoxesPerRow), 405, 390));
    box->SetRimmed(true);
    box->setObjectName(QStringLiteral("pic%1s_%2").arg(glyphs.firstCode == 0 ? 1 : glyphs.firstCode).arg(k));
    box->setToolTip(QString::number(code));
    box->setAccessibleName(QString::fromStdString(GlyphName(code)));
    box->setAccessibleDescription(QString::fromStdString(GlyphDescription(code)));
    connect(box, &GlyphBox::activated, this, [this, code] { PickGlyph(code); });
    connect(box, &GlyphBox::stepped, this,
            [this, tab, k](int columns, int rows) { StepInGrid(tab, k, columns, rows); });
    // Tab comes back to the glyph picked or focused last.
    connect(box, &GlyphBox::focused, this, [this, tab, k] { SetTabStop(tab, k); });
    connect(box, &GlyphBox::pressed, this, [this, tab, k] { SetTabStop(tab, k); });
    // The first tab picks on any button press; the others on a click.
    if (tab == 0) {
      connect(box, &GlyphBox::pressed, this, [this, code] { PickGlyph(code); });
    } else {
      connect(box, &GlyphBox::clicked, this, [this, code] { PickGlyph(code); });
    }
    connect(box, &GlyphBox::doubleClicked, this, [this] { Change([this] { composer_.Buffer().Apply(); }); });
    connect(box, &GlyphBox::dragged, this, [this, box] { StartDrag(box); });
    glyphBoxes_[tab].push_back(box);
    box->show();
  }
  for (int row = 0; row * kBoxesPerRow < glyphs.boxCount; ++row) {
    auto* label = Label(layout_, QString::fromStdString(RowLabel(glyphs, row)),
                        QRect(0, kCaptionSpace + 240 + 480 * row, 450, 360), frame, Qt::AlignRight | Qt::AlignVCenter);
    layout_.ScaleFont(label, 0.8);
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
    // Code 0 is not drawn. A glyph that fails is counted by ShowChar and the loop goes on, so one
    // bad glyph does not stop the build.
    if (first + k != 0) ShowChar(glyphBoxes_[tab][k], first + static_cast<int>(k));
  }
}

void TessaryWindow::FinishGlyphs() {
  ShowBuffer();
  for (int tab = 0; tab < kGlyphTabCount; ++tab) {
    for (std::size_t k = 0; k < glyphBoxes_[tab].size(); ++k) {
      if (!IsHiddenCode(kGlyphTabs[tab].firstCode + static_cast<int>(k))) continue;
      GlyphBox* box = glyphBoxes_[tab][k];
      box->hide();
      box->setEnabled(false);
      box->ClearPicture();
    }
    SetTabStop(tab, IsHiddenCode(kGlyphTabs[tab].firstCode) ? 1 : 0);
  }
  SetTabOrder();
  central_->setFocus();
}

// From the window's inside: the current slot first, as the name reads, then the number field and its buttons, the tabs
// and their glyphs, the About tab, and the buttons beside the frames.
void TessaryWindow::SetTabOrder() {
  std::vector<QWidget*> order{central_};
  order.insert(order.end(), slots_.begin(), slots_.end());
  for (const char* name : {"txtCurrent", "cmdApply", "cmdClear", "TabStrip1"})
    order.push_back(findChild<QWidget*>(name));
  for (const auto& boxes : glyphBoxes_) order.insert(order.end(), boxes.begin(), boxes.end());
  for (const char* name : {"cmdTSYWeb", "cmdMailAuthor", "picHomeLink", "cmdNewScript", "cmdSaveScript", "cmdExit"})
    order.push_back(findChild<QWidget*>(name));
  // The chain takes only widgets that take focus now; the glyphs and slots that are no tab stop
  // yet must stand in it for when they become one.
  std::vector<Qt::FocusPolicy> policies;
  for (QWidget* widget : order) {
    policies.push_back(widget->focusPolicy());
    widget->setFocusPolicy(Qt::StrongFocus);
  }
  for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
  for (std::size_t i = 0; i < order.size(); ++i) order[i]->setFocusPolicy(policies[i]);
}

// Only Tab and the arrow keys put the keyboard on a glyph: after a click, typed glyphs and the
// blank still go into the name.
void TessaryWindow::SetTabStop(int tab, int box) {
  glyphBoxes_[tab][tabStops_[tab]]->setFocusPolicy(Qt::NoFocus);
  tabStops_[tab] = box;
  glyphBoxes_[tab][box]->setFocusPolicy(Qt::TabFocus);
}

void TessaryWindow::StepInGrid(int tab, int box, int columns, int rows) {
  const std::vector<GlyphBox*>& boxes = glyphBoxes_[tab];
  const int step = columns + rows * kBoxesPerRow;
  // Across a row the step stays in it; the hidden glyphs are stepped over.
  for (int next = box + step; next >= 0 && next < static_cast<int>(boxes.size()); next += step) {
    if (rows == 0 && next / kBoxesPerRow != box / kBoxesPerRow) return;
    if (!boxes[next]->isEnabled()) continue;
    SetTabStop(tab, next);
    boxes[next]->setFocus(Qt::OtherFocusReason);
    return;
  }
}

bool TessaryWindow::ShowChar(GlyphBox* target, int code) {
  // Lets the start-up window repaint between glyphs. Other handlers, clicks included, can run
  // inside this call, so callers must not count on the window's state staying the same across it.
  QCoreApplication::processEvents();
  if (!target->SetGlyph(sheet_, code)) {
    composer_.CountDrawingFailure();
    return false;
  }
  QCoreApplication::processEvents();
  return true;
}

bool TessaryWindow::FillBuffer(int code) { return ShowChar(picBuffer_, code); }

void TessaryWindow::SelectTab(int tab) {
  // The keyboard follows into the new tab when it was in the old one's grid.
  const QWidget* focus = QApplication::focusWidget();
  const bool inGrid = focus && std::any_of(frames_.begin(), frames_.end(),
                                           [focus](const QGroupBox* frame) { return frame->isAncestorOf(focus); });
  for (int i = 0; i < 7; ++i) frames_[i]->setVisible(i == tab);
  if (inGrid && tab < kGlyphTabCount && !glyphBoxes_[tab].empty()) glyphBoxes_[tab][tabStops_[tab]]->setFocus();
}

void TessaryWindow::StepTab(int step) {
  tabStrip_->setCurrentIndex((tabStrip_->currentIndex() + step + tabStrip_->count()) % tabStrip_->count());
}

void TessaryWindow::PickGlyph(int code) {
  // The preview is drawn first: if that fails, the buffer and the code label keep the previous
  // glyph.
  if (!FillBuffer(code)) return;
  composer_.Buffer().Pick(code);
  lblCode_->setText(QStringLiteral("Code %1").arg(code));
}

template <typename Action>
void TessaryWindow::Change(Action action) {
  // The template's body is in this source file, so only code here can use Change. The action must
  // be finished before ShowBuffer reads the result.
  action();
  ShowBuffer();
}

// Brings the slots, the underline, the slot number, the name preview and the Edit menu in
// line with the name buffer.
void TessaryWindow::ShowBuffer() {
  const NameBuffer& buffer = composer_.Buffer();
  for (int i = 0; i < kSlotCount; ++i) {
    if (!slots_[i]) continue;  // not built yet
    if (buffer.IsEmpty(i)) {
      slots_[i]->ClearPicture();
    } else {
      slots_[i]->SetGlyph(sheet_, buffer.Code(i));
    }
    const bool current = i == buffer.CurrentSlot();
    underlines_[i]->setVisible(current);
    slots_[i]->setAccessibleName(
        QStringLiteral("slot %1: %2")
            .arg(i + 1)
            .arg(buffer.IsEmpty(i) ? QStringLiteral("empty") : QString::fromStdString(GlyphName(buffer.Code(i)))));
    slots_[i]->setFocusPolicy(current ? Qt::TabFocus : Qt::NoFocus);
  }
  // The focus stays on the current slot as it moves.
  if (slots_[0] && std::any_of(slots_.begin(), slots_.end(), [](const GlyphBox* slot) { return slot->hasFocus(); }))
    slots_[buffer.CurrentSlot()]->setFocus(Qt::OtherFocusReason);
  if (SlotFromText(txtCurrent_->text().toStdString()) != buffer.CurrentSlot())
    txtCurrent_->setText(QString::number(buffer.CurrentSlot() + 1));
  picName_->SetName(buffer.ScriptCodes());
  QStringList glyphNames;
  for (int code : buffer.ScriptCodes()) glyphNames << QString::fromStdString(GlyphName(code));
  picName_->setAccessibleDescription(glyphNames.isEmpty() ? QStringLiteral("no name") : glyphNames.join(u", "));
  mnuUndo_->setEnabled(buffer.CanUndo());
  mnuRedo_->setEnabled(buffer.CanRedo());
  mnuInsertSlot_->setEnabled(buffer.IsEmpty(kSlotCount - 1));
  ShowTitle();
}

// "Tessary v1.1 - name.scr*": the file the name belongs to, and a star while it is changed.
void TessaryWindow::ShowTitle() {
  const std::string& file = composer_.ScriptFile();
  const QString shown = file.empty() ? QStringLiteral("Untitled")
                                     : QFileInfo(QFile::decodeName(QByteArray::fromStdString(file))).fileName();
  setWindowTitle(QString::fromStdString(WindowCaption(ThisProduct())) + QStringLiteral(" - ") + shown +
                 QStringLiteral("[*]"));
  setWindowModified(composer_.IsChanged());
}

void TessaryWindow::ShowRecentScripts() {
  mnuRecent_->clear();
  for (const std::string& file : composer_.RecentScripts()) {
    mnuRecent_->addAction(QFile::decodeName(QByteArray::fromStdString(file)), this,
                          [this, file] { OpenScriptFile(file); });
  }
  mnuRecent_->setEnabled(!composer_.RecentScripts().empty());
}

void TessaryWindow::RefuseFull() {
  QApplication::beep();
  dialogs_.Status(NameBuffer::kFullMessage);
}

void TessaryWindow::keyPressEvent(QKeyEvent* event) {
  // Keys the number field, a button or the tabs did not take: the name is typed as a text.
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  NameBuffer& buffer = composer_.Buffer();
  using Move = NameBuffer::Move;
  // Space on the tab bar belongs to the tabs, not to the name.
  if (focusWidget() == tabStrip_ && event->key() == Qt::Key_Space) return;
  const auto move = [&](Move to) { Change([&buffer, to] { buffer.MoveCursor(to); }); };
  if (plain) {
    switch (event->key()) {
      case Qt::Key_Backspace: Change([&buffer] { buffer.Backspace(); }); return;
      case Qt::Key_Left: move(Move::Left); return;
      case Qt::Key_Right: move(Move::Right); return;
      case Qt::Key_Home: move(Move::Home); return;
      case Qt::Key_End: move(Move::End); return;
      default: break;
    }
  }
  const QString text = event->text();
  if (plain && text.size() == 1) {
    if (const auto code = TypedGlyph(text.at(0).unicode())) {
      bool typed = false;
      Change([&] { typed = buffer.Type(*code); });
      if (!typed) RefuseFull();
      return;
    }
  }
  QMainWindow::keyPressEvent(event);
}

void TessaryWindow::SaveScript(bool askForFile) {
  if (askForFile) {
    composer_.SaveScriptAs();
  } else {
    composer_.SaveScript();
  }
  ShowCounters();
  ShowRecentScripts();
  ShowTitle();
}

void TessaryWindow::OpenScript() {
  Change([this] { composer_.OpenScript(); });
  ShowRecentScripts();
}

void TessaryWindow::OpenScriptFile(const std::string& file) {
  Change([this, &file] {
    if (composer_.MayDiscardName()) composer_.OpenScriptFile(file);
  });
  ShowRecentScripts();
}

void TessaryWindow::NewScript() {
  bool cleared = false;
  Change([this, &cleared] { cleared = composer_.NewScript(); });
  if (!cleared) return;
  picBuffer_->ClearPicture();
  lblCode_->clear();
  dialogs_.Status({});  // what was told spoke of the name thrown away
}

// The clipboard's text is the console command the player pastes into the game: each glyph is
// the character of its code, the game's own byte. Our own type keeps the script line.
void TessaryWindow::CopyName() {
  const std::vector<int> codes = composer_.Buffer().ScriptCodes();
  const QByteArray command = QByteArray::fromStdString(NameCommand(codes));
  auto* copied = new QMimeData;
  copied->setText(QString::fromLatin1(command));
  copied->setData(QStringLiteral("text/plain;charset=ISO-8859-1"), command);
  copied->setData(kScriptMimeType, QByteArray::fromStdString(NameScriptBytes(codes)));
  QGuiApplication::clipboard()->setMimeData(copied);
  dialogs_.Status("The name was copied to the clipboard.");
}

void TessaryWindow::PasteName() {
  const QMimeData* pasted = QGuiApplication::clipboard()->mimeData();
  if (!pasted) return;
  ReadScript script;
  if (pasted->hasFormat(kScriptMimeType)) {
    script = ParseNameScript(pasted->data(kScriptMimeType).toStdString());
  } else if (pasted->hasText()) {
    const QList<uint> characters = pasted->text().toUcs4();
    script = ParsePastedText(std::u32string(characters.begin(), characters.end()));
  } else {
    return;
  }
  if (!script.error.empty()) {
    dialogs_.Message("The clipboard holds no name: " + script.error + ".");
    return;
  }
  bool pastedAll = false;
  Change([&] { pastedAll = composer_.Buffer().Paste(script.codes); });
  if (!pastedAll) RefuseFull();
}

void TessaryWindow::ChooseDirectory() {
  ZentorDirDialog dialog(composer_, this);
  // exec() returns only when the dialog is closed, so the dialog can live on the stack.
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

bool TessaryWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == central_ && event->type() == QEvent::Resize) FollowWindowSize();
  const auto slot = std::find(slots_.begin(), slots_.end(), watched);
  const QEvent::Type type = event->type();
  if (slot != slots_.end() && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
    TakeDrop(static_cast<QDropEvent*>(event), static_cast<int>(slot - slots_.begin()));
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

QMimeData* TessaryWindow::DragData(GlyphBox* box) {
  const auto slot = std::find(slots_.begin(), slots_.end(), box);
  const int code =
      slot == slots_.end() ? box->Glyph() : composer_.Buffer().Code(static_cast<int>(slot - slots_.begin()));
  auto* carried = new QMimeData;
  if (slot == slots_.end()) {
    carried->setData(kGlyphMimeType, QByteArray::number(code));
  } else {
    // Only a drop on this window's slots, while the drag lasts, moves the slot.
    draggedSlot_ = static_cast<int>(slot - slots_.begin());
    carried->setData(kSlotMimeType, QByteArray::number(code));
  }
  return carried;
}

void TessaryWindow::StartDrag(GlyphBox* box) {
  if (box->Glyph() < 0 && std::find(slots_.begin(), slots_.end(), box) == slots_.end()) return;
  auto* drag = new QDrag(box);
  drag->setMimeData(DragData(box));
  drag->setPixmap(box->grab());
  drag->exec(Qt::CopyAction | Qt::MoveAction);
  draggedSlot_.reset();
}

void TessaryWindow::TakeDrop(QDropEvent* event, int slot) {
  const QMimeData& carried = *event->mimeData();
  const std::optional<QString> file = DroppedFile(carried);
  const int glyph = slot >= 0 ? DroppedGlyph(carried).value_or(-1) : -1;
  const int from = slot >= 0 && carried.hasFormat(kSlotMimeType) ? draggedSlot_.value_or(-1) : -1;
  if (!file && glyph < 0 && from < 0) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  if (event->type() != QEvent::Drop) return;
  NameBuffer& buffer = composer_.Buffer();
  if (file) {
    OpenScriptFile(QFile::encodeName(*file).toStdString());
  } else if (glyph >= 0) {
    Change([&] { buffer.Drop(slot, glyph); });
  } else {
    draggedSlot_.reset();  // the drop ends the drag
    Change([&] { buffer.MoveSlot(from, slot); });
  }
}

void TessaryWindow::dragEnterEvent(QDragEnterEvent* event) { TakeDrop(event, -1); }
void TessaryWindow::dragMoveEvent(QDragMoveEvent* event) { TakeDrop(event, -1); }
void TessaryWindow::dropEvent(QDropEvent* event) { TakeDrop(event, -1); }

// The layout takes the largest scale at which it fits the window's inside.
void TessaryWindow::FollowWindowSize() {
  const double scale = std::max(kSmallestScale, std::min(central_->width() / static_cast<double>(Px(kInsideWidth)),
                                                         central_->height() / static_cast<double>(Px(kInsideHeight))));
  if (std::abs(scale - layout_.Scale()) < 1e-3) return;
  layout_.SetScale(scale);
  FitTexts();
  ShowHomeLink(false);
}

void TessaryWindow::FitTexts() {
  ShrinkFontToFit(tabStrip_, [this] { return tabStrip_->sizeHint().height() <= tabStrip_->height(); });
  ShrinkFontToFit(lblCode_,
                  [this] { return lblCode_->fontMetrics().horizontalAdvance(kWidestCode) <= lblCode_->width(); });
}

// The home link is a picture of glyphs: it is drawn anew at whole pixels rather than stretched.
void TessaryWindow::ShowHomeLink(bool pressed) {
  // Rounds down to whole pixels: scale 1 gives 2, 1.5 gives 3, and 0.4 gives 0, which is raised to
  // 1. The small addition keeps a value just under a whole number, such as 2.9999999, from
  // dropping to 2.
  const int scale = std::max(1, static_cast<int>(2 * layout_.Scale() + 1e-6));
  const QPixmap picture = HomeLinkPicture(sheet_, pressed, scale);
  picHomeLink_->SetPicture(picture);
  picHomeLink_->setGeometry(QRect(QPoint(layout_.Px(240), layout_.Px(2250)), picture.size()));
}

void TessaryWindow::closeEvent(QCloseEvent* event) {
  if (!closing_ && !composer_.MayDiscardName()) {
    event->ignore();
    return;
  }
  if (!closing_) {
    closing_ = true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window != this && window->isVisible()) window->close();
    }
  }
  event->accept();
}

}  // namespace tessary
