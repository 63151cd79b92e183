/*
 * Lets the user edit the session's options and either applies the edits or takes them back
 * together. Prepare fills the options view and keeps a copy in opened_; OK moves the fields into
 * the view and applies it, while Cancel and Escape put the copy back. Prepare has to run before
 * each showing, or Cancel would restore an older state.
 */
#include "kordex/ui/options_dialog.h"

#include <QGridLayout>
#include <QPushButton>

#include "kordex/ui/qt_text.h"
#include "kordex/views/external_programs.h"
#include "kordex/views/main_actions.h"

namespace kordex::ui {

namespace {

QLineEdit* NamedField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

}  // namespace

OptionsDialog::OptionsDialog(KordexSession& session, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), session_(session), dialogs_(dialogs) {
  namespace t = options_text;
  setObjectName(QStringLiteral("Options"));
  setWindowTitle(QString::fromLatin1(t::kCaption));

  subtractSuicides_ = new QCheckBox(QString::fromLatin1(t::kSubtractSuicides), this);
  subtractSuicides_->setObjectName(QStringLiteral("SubtractSuicides"));
  patchCTF_ = new QCheckBox(QString::fromLatin1(t::kPatchCTF), this);
  patchCTF_->setObjectName(QStringLiteral("PatchCTF"));
  maxP_ = NamedField("MaxP", this);
  maxM_ = NamedField("MaxM", this);
  minFrag_ = NamedField("MinFrag", this);
  minFrag_->setAlignment(Qt::AlignRight);
  colWidth_ = NamedField("ColWidth", this);
  lineThickness_ = NamedField("LineThickness", this);
  locNet_ = new QLabel(this);
  locNet_->setObjectName(QStringLiteral("LocNet"));
  dataDir_ = new QLabel(this);
  dataDir_->setObjectName(QStringLiteral("DataDirLabel"));
  for (QLabel* l : {locNet_, dataDir_}) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  for (QLineEdit* f : {maxP_, maxM_, minFrag_, colWidth_, lineThickness_}) f->setMaximumWidth(90);

  auto* layout = new QGridLayout(this);
  int row = 0;
  layout->addWidget(subtractSuicides_, row++, 0, 1, 2);
  layout->addWidget(patchCTF_, row++, 0, 1, 2);
  // The texts wrap, so the dialog fits a small screen at a large display scale.
  auto wrapped = [this](const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setWordWrap(true);
    return label;
  };
  auto addRow = [&](const char* label, QWidget* control) {
    layout->addWidget(wrapped(label), row, 0);
    // row moves on only here, after the label was placed, so label and control share one row.
    layout->addWidget(control, row++, 1);
  };
  addRow(t::kMaxP, maxP_);
  addRow(t::kMaxM, maxM_);
  layout->addWidget(wrapped(t::kSaveHint), row++, 0, 1, 2);
  addRow(t::kMinFrag, minFrag_);
  addRow(t::kColWidth, colWidth_);
  addRow(t::kLocNet, locNet_);
  addRow(t::kDataDir, dataDir_);
  addRow(t::kLineThickness, lineThickness_);

  auto* locate = new QPushButton(QString::fromLatin1(t::kLocateNets), this);
  locate->setObjectName(QStringLiteral("LocateNets"));
  auto* ok = new QPushButton(QString::fromLatin1(t::kOK), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QString::fromLatin1(t::kCancel), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(locate);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons, row, 0, 1, 2);
  // Ties the dialog to the size its layout asks for: the user cannot resize it, and it grows by
  // itself when a longer path is shown.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // clicked comes only from the user, so the setChecked in ShowView does not reach the model
  // through this slot.
  connect(subtractSuicides_, &QCheckBox::clicked, this,
          [this](bool ticked) { session_.optionsView.SetSubtractSuicides(session_.model, ticked); });
  connect(locate, &QPushButton::clicked, this, [this] {
    LocateBrowser(session_, dialogs_);
    session_.optionsView.LocNet = session_.options.BrowserLocation;
    locNet_->setText(FromPath(session_.optionsView.LocNet));
  });
  connect(ok, &QPushButton::clicked, this, &OptionsDialog::ApplyOptions);
  connect(cancel, &QPushButton::clicked, this, &OptionsDialog::reject);
}

void OptionsDialog::reject() {
  // The check box acted at once; Cancel and Escape take it back with the rest.
  session_.optionsView = opened_;
  // Putting back the view alone would leave the model changed. The factor follows from the box as
  // it was at opening: ticked gives -1, unticked 0.
  session_.model.SuicideFactor = opened_.SubtractSuicides ? -1 : 0;
  QDialog::reject();
}

// Finds line edits only: an unknown name, or that of a label such as LocNet, gives nullptr.
QLineEdit* OptionsDialog::Field(const QString& objectName) const { return findChild<QLineEdit*>(objectName); }

void OptionsDialog::Prepare() {
  session_.optionsView.Prepare(session_.model, session_.settings, session_.options);
  // The dialog shows the browser that would be started.
  session_.optionsView.LocNet = BrowserToStart(session_);
  // Copied after LocNet is set, so that Cancel restores just what the dialog showed at opening.
  opened_ = session_.optionsView;
  ShowView();
}

void OptionsDialog::ShowView() {
  const OptionsView& v = session_.optionsView;
  subtractSuicides_->setChecked(v.SubtractSuicides);
  patchCTF_->setChecked(v.PatchCTF);
  maxP_->setText(FromBytes(v.MaxP));
  maxM_->setText(FromBytes(v.MaxM));
  minFrag_->setText(FromBytes(v.MinFrag));
  colWidth_->setText(FromBytes(v.ColWidth));
  locNet_->setText(FromPath(v.LocNet));
  dataDir_->setText(FromPath(v.DataDirLabel));
  lineThickness_->setText(FromBytes(v.LineThickness));
}

// The suicide box is left out because its click has already written to the view, and the two paths
// because they are labels. Numbers are taken over as typed text, which Apply may refuse.
void OptionsDialog::TakeFields() {
  OptionsView& v = session_.optionsView;
  v.PatchCTF = patchCTF_->isChecked();
  v.MaxP = ToBytes(maxP_->text());
  v.MaxM = ToBytes(maxM_->text());
  v.MinFrag = ToBytes(minFrag_->text());
  v.ColWidth = ToBytes(colWidth_->text());
  v.LineThickness = ToBytes(lineThickness_->text());
}

void OptionsDialog::ApplyOptions() {
  // Needed because TakeFields overwrites the view before Apply can refuse it. Unlike opened_, this
  // copy keeps a suicide tick or a browser located during this visit.
  const OptionsView before = session_.optionsView;
  TakeFields();
  const auto outcome = session_.optionsView.Apply(
      session_.model, session_.options, session_.selection, dialogs_,
      [this](int32_t maps, int32_t players) { return SaveWithLimits(session_, dialogs_, maps, players); });
  if (outcome == OptionsView::Outcome::TextRefused) {
    // The typed fields stay for mending; the options keep nothing of them.
    session_.optionsView = before;
    return;
  }
  // The applied state is now the one reject goes back to, so a later Cancel cannot undo it.
  opened_ = session_.optionsView;
  ShowView();
  hide();
  emit Applied();
  // Comes last because the main window's callback may end the program.
  if (outcome == OptionsView::Outcome::LimitsSaved && afterLimitsSaved_) afterLimitsSaved_();
}

}  // namespace kordex::ui
