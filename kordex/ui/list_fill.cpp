/*
 * Replaces the entries of a combo box or a list in one call with the widget's signals blocked, and
 * makes the text box for filtering names.
 */
#include "kordex/ui/list_fill.h"

#include <QSignalBlocker>
#include <QStringList>

#include "kordex/ui/qt_text.h"

namespace kordex::ui {

namespace {

// All at once: a database may hold thousands of maps.
QStringList Items(const std::vector<std::string>& entries) {
  QStringList items;
  items.reserve(static_cast<qsizetype>(entries.size()));
  for (const std::string& e : entries) items << FromBytes(e);
  return items;
}

}  // namespace

void FillCombo(QComboBox* box, const std::vector<std::string>& entries, int index) {
  QSignalBlocker block(box);
  box->clear();
  box->addItems(Items(entries));
  // Set after the entries are in, because adding to an empty box makes Qt select the first one; an
  // index of -1 takes that selection away again.
  box->setCurrentIndex(index);
}

void FillList(QListWidget* list, const std::vector<std::string>& entries) {
  QSignalBlocker block(list);
  list->clear();
  list->addItems(Items(entries));
}

QLineEdit* NameFilterBox(const QString& placeholder, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QStringLiteral("PlayerFilter"));
  box->setPlaceholderText(placeholder);
  box->setClearButtonEnabled(true);
  return box;
}

}  // namespace kordex::ui
