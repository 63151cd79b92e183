/*
 * Builds the small controls and the base dialog of the analysis windows, whose Activated hook runs
 * both on opening and on each window activation.
 */
#include "kordex/ui/analysis_windows.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "kordex/ui/graph_window.h"
#include "kordex/ui/grid_view.h"
#include "kordex/ui/list_fill.h"
#include "kordex/ui/qt_text.h"
#include "kordex/ui/screen_units.h"
#include "kordex/views/alias_file.h"
#include "kordex/views/name_filter.h"

namespace kordex::ui {

QPushButton* Button(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

QLabel* Label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

AnalysisDialog::AnalysisDialog(QWidget* parent) : QDialog(parent) {
  // CustomizeWindowHint drops the default title bar hints, leaving just those listed here.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
}

// One opening can call Activated twice, here and through event, so an override must bear being
// repeated.
void AnalysisDialog::Open() {
  ShowCentredOnce(this, centred_);
  // Offscreen and under some window managers activation never comes; recompute anyway.
  Activated();
}

// The hook runs before QDialog handles the event, which is still passed on in every case.
bool AnalysisDialog::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) Activated();
  return QDialog::event(e);
}

}  // namespace kordex::ui
