/*
 * Lets the user choose what the site export writes and starts it. The choices live twice, in the
 * controls and in view_: TakeChoices copies them from the controls, ShowView copies them back.
 * Ticking the ranking or clan box runs both around a call into view_, while the other controls are
 * read only at such a tick or when the export starts. Hiding the window leaves both copies alone;
 * closing it resets both.
 */
#include "kordex/ui/html_export_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kordex/ui/list_fill.h"
#include "kordex/ui/qt_text.h"
#include "kordex/ui/screen_units.h"

namespace kordex::ui {

namespace {

namespace text = html_export_text;

// Returns the widget it was given, with its own type, so that a control can be created, named and
// stored in one expression.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

// The session, the dialogs and the export windows are held by reference and must outlive this
// window. views is only stored here and not called until an export runs.
HtmlExportWindow::HtmlExportWindow(KordexSession& session, Dialogs& dialogs, std::function<ExportViews()> views,
                                   ExportWindows& windows, QWidget* parent)
    : QDialog(parent), session_(session), dialogs_(dialogs), views_(std::move(views)), windows_(windows) {
  setObjectName(QStringLiteral("HTMLExport"));
  setWindowTitle(QString::fromLatin1(text::kCaption));
  // CustomizeWindowHint switches off the default title bar hints, which leaves just the title and
  // the close button.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

  auto* frame = new QGroupBox(QString::fromLatin1(text::kFrame), this);
  auto* grid = new QGridLayout(frame);
  htmlRanking_ = Named(new QCheckBox(QString::fromLatin1(text::kHTMLRanking), frame), "HTMLRanking");
  rankingByWhat_ = Named(new QComboBox(frame), "RankingByWhat");
  normalMaps_ = Named(new QCheckBox(QString::fromLatin1(text::kNormalMaps), frame), "NormalMaps");
  ctfData_ = Named(new QCheckBox(QString::fromLatin1(text::kCTFData), frame), "CTFData");
  clanData_ = Named(new QCheckBox(QString::fromLatin1(text::kClanData), frame), "ClanData");
  whichClanLabel_ = new QLabel(QString::fromLatin1(text::kWhichClan), frame);
  whichClan_ = Named(new QComboBox(frame), "WhichClan");
  auto* webAddLabel = new QLabel(QString::fromLatin1(text::kWebAdd), frame);
  webAddLabel->setWordWrap(true);
  webAdd_ = Named(new QLineEdit(frame), "WebAdd");
  geocities_ = Named(new QCheckBox(QString::fromLatin1(text::kGeocities), frame), "Geocities");
  rankingByWhat_->setMinimumContentsLength(14);
  whichClan_->setMinimumContentsLength(14);
  grid->addWidget(htmlRanking_, 0, 0);
  grid->addWidget(rankingByWhat_, 0, 1);
  grid->addWidget(normalMaps_, 1, 0, 1, 2);
  grid->addWidget(ctfData_, 2, 0, 1, 2);
  grid->addWidget(clanData_, 3, 0, 1, 2);
  grid->addWidget(whichClanLabel_, 4, 0);
  grid->addWidget(whichClan_, 4, 1);
  grid->addWidget(webAddLabel, 5, 0, 1, 2);
  grid->addWidget(webAdd_, 6, 0, 1, 2);
  grid->addWidget(geocities_, 7, 0, 1, 2);

  ok_ = Named(new QPushButton(QString::fromLatin1(text::kOK), this), "OK");
  ok_->setDefault(true);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);

  // The other controls are read first, so showing the view again keeps what they show.
  connect(htmlRanking_, &QCheckBox::clicked, this, [this](bool ticked) {
    // The box has already toggled when clicked is emitted, so view_.HTMLRanking equals ticked
    // before HTMLRankingClick runs. ShowView sets the boxes with setChecked, which does not emit
    // clicked, so the handler is not entered again.
    TakeChoices();
    view_.HTMLRankingClick(ticked);
    ShowView();
  });
  connect(clanData_, &QCheckBox::clicked, this, [this](bool ticked) {
    TakeChoices();
    view_.ClanDataClick(ticked, session_.model, dialogs_);
    ShowView();
  });
  connect(ok_, &QPushButton::clicked, this, &HtmlExportWindow::RunExport);
  // Needs every control to exist, so it comes last; the window starts out showing the defaults of
  // view_.
  ShowView();
}

// No ShowView is needed here: after a hide the controls still hold the choices, and after a close
// they have already been reset.
void HtmlExportWindow::Open() { ShowCentredOnce(this, centred_); }

void HtmlExportWindow::ShowView() {
  htmlRanking_->setChecked(view_.HTMLRanking);
  FillCombo(rankingByWhat_, view_.RankingByWhat, view_.RankingIndex);
  normalMaps_->setChecked(view_.NormalMaps);
  ctfData_->setChecked(view_.CTFData);
  clanData_->setChecked(view_.ClanData);
  FillCombo(whichClan_, view_.WhichClan, view_.WhichClanIndex);
  whichClan_->setEnabled(view_.WhichClanEnabled);
  webAdd_->setText(FromBytes(view_.WebAdd));
  geocities_->setChecked(view_.Geocities);
}

// The combo box lists and WhichClanEnabled are not read back, since the user cannot change them
// here. An index is -1 when its combo box has no current entry. A choice added to ShowView needs
// its line here too, or the next tick of the ranking or clan box would overwrite what the user
// entered.
void HtmlExportWindow::TakeChoices() {
  view_.HTMLRanking = htmlRanking_->isChecked();
  view_.RankingIndex = rankingByWhat_->currentIndex();
  view_.NormalMaps = normalMaps_->isChecked();
  view_.CTFData = ctfData_->isChecked();
  view_.ClanData = clanData_->isChecked();
  view_.WhichClanIndex = whichClan_->currentIndex();
  view_.WebAdd = ToBytes(webAdd_->text());
  view_.Geocities = geocities_->isChecked();
}

void HtmlExportWindow::RunExport() {
  TakeChoices();
  DiskSink disk;
  // The callback hides the window instead of closing it: hide() sends no close event, so the
  // choices in view_ stay for another run.
  HtmlExportOK(
      view_, views_(), disk, dialogs_, windows_, [this] { hide(); }, true);
}

void HtmlExportWindow::closeEvent(QCloseEvent* event) {
  // Closing discards the choices: the next opening starts with every box clear.
  view_ = HtmlExportView();
  // Open does not refresh the controls, so without this they would show the old choices at the
  // next opening, and TakeChoices would read them back into view_.
  ShowView();
  QDialog::closeEvent(event);
}

}  // namespace kordex::ui
