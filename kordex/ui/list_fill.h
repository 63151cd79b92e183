#pragma once
// Filling a selector or a list from a view's entries. Signals are held back while it is
// filled, so a refill is never taken for the user's choice.

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <string>
#include <vector>

namespace kordex::ui {

// The entries, then entry index selected (-1 for none).
void FillCombo(QComboBox* box, const std::vector<std::string>& entries, int index);
void FillList(QListWidget* list, const std::vector<std::string>& entries);
// The box above a long list of names in which one types a part of a name to narrow it.
QLineEdit* NameFilterBox(const QString& placeholder, QWidget* parent);

}  // namespace kordex::ui
