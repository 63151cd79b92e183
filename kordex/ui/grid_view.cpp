#include "kordex/ui/grid_view.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <algorithm>
#include <bitset>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "kordex/ui/qt_text.h"
#include "kordex/ui/screen_units.h"

namespace kordex::ui {

namespace {

Qt::Alignment ToQt(Alignment a) {
  switch (a) {
    case Alignment::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case Alignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case Alignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case Alignment::General: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// For the view columns [first, last) of grid, the rows at which each of a column's texts
// first appears, found in one pass along the rows: a column at a time would read a year's
// main table across its rows, missing the processor's caches at every cell.
std::vector<std::vector<int>> FirstRowsOfTexts(const Grid& grid, int first, int last) {
  const int fixed = grid.FixedCols();
  const auto cols = static_cast<size_t>(std::max(0, last - first));
  std::vector<std::vector<int>> rows(cols);
  // Small numbers, most of a frag table, are marked in a bit table per column.
  constexpr int32_t kSmall = 256;
  std::vector<std::bitset<kSmall>> small(cols);
  std::vector<std::unordered_set<int32_t>> numbers(cols);
  std::vector<std::unordered_set<std::string>> texts(cols);
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
    for (size_t c = 0; c < cols; ++c) {
      const int col = first + static_cast<int>(c) + fixed;
      const std::optional<int32_t> n = grid.Number(r, col);
      bool fresh;
      if (n && *n < kSmall) {
        fresh = !small[c].test(static_cast<size_t>(*n));
        small[c].set(static_cast<size_t>(*n));
      } else {
        fresh = n ? numbers[c].insert(*n).second : texts[c].insert(grid.Text(r, col)).second;
      }
      if (fresh) rows[c].push_back(r);
    }
  }
  return rows;
}

}  // namespace

void GridTableModel::SetGrid(const Grid* grid) {
  beginResetModel();
  grid_ = grid;
  endResetModel();
}

void GridTableModel::Refresh() {
  beginResetModel();
  endResetModel();
}

int GridTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !grid_) return 0;
  return std::max(0, grid_->Rows() - grid_->FixedRows());
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !grid_) return 0;
  return std::max(0, grid_->Cols() - grid_->FixedCols());
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
  if (!grid_ || !index.isValid()) return {};
  const int row = index.row() + grid_->FixedRows();
  const int col = index.column() + grid_->FixedCols();
  if (role == Qt::DisplayRole) return FromBytes(grid_->Text(row, col));
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ToQt(grid_->ColAlignment(col)));
  return {};
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (!grid_) return {};
  if (orientation == Qt::Horizontal) {
    const int col = section + grid_->FixedCols();
    if (col >= grid_->Cols()) return {};
    // Narrow columns cut long names; the tooltip shows them whole.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
      return grid_->FixedRows() > 0 && grid_->Rows() > 0 ? FromBytes(grid_->Text(0, col)) : QString();
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ToQt(grid_->ColAlignment(col)));
  } else {
    const int row = section + grid_->FixedRows();
    if (row >= grid_->Rows()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
      return grid_->FixedCols() > 0 && grid_->Cols() > 0 ? FromBytes(grid_->Text(row, 0)) : QString();
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  }
  return {};
}

GridView::GridView(QWidget* parent) : QTableView(parent), model_(new GridTableModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows as tight as the text allows, so a full roster fits on the screen.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Every row counts when a column is fitted to its texts, not a sample of them.
  horizontalHeader()->setResizeContentsPrecision(-1);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { FollowSelection(); });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { FollowSelection(); });
}

void GridView::SetGrid(Grid* grid) {
  grid_ = grid;
  model_->SetGrid(grid);
  Refresh();
}

int GridView::TwipsToPixels(int twips) const { return ui::TwipsToPixels(this, twips); }

void GridView::Refresh() {
  model_->Refresh();
  if (!grid_) return;
  const int fixedCols = std::min(grid_->FixedCols(), grid_->Cols());
  verticalHeader()->setVisible(fixedCols > 0);
  horizontalHeader()->setVisible(grid_->FixedRows() > 0);
  // The grid's width is the least width; a column widens to its caption and longest text.
  textRows_ = FirstRowsOfTexts(*grid_, 0, model_->columnCount());
  for (int c = fixedCols; c < grid_->Cols(); ++c) {
    const int view = c - fixedCols;
    resizeColumnToContents(view);
    setColumnWidth(view, std::max(columnWidth(view), TwipsToPixels(grid_->ColWidth(c))));
  }
  textRows_.clear();
  textWidths_.clear();
  if (fixedCols > 0) verticalHeader()->setFixedWidth(std::max(RowNamesWidth(), TwipsToPixels(grid_->ColWidth(0))));
}

void GridView::ShowOnly(const std::vector<char>& rows, const std::vector<char>& cols) {
  if (!grid_) return;
  const auto shown = [](const std::vector<char>& marks, int i) {
    return i >= static_cast<int>(marks.size()) || marks[static_cast<size_t>(i)] != 0;
  };
  // Only the sections that change are touched: a year's table has thousands of them.
  for (int r = 0; r < model_->rowCount(); ++r)
    if (const bool hide = !shown(rows, r + grid_->FixedRows()); isRowHidden(r) != hide) setRowHidden(r, hide);
  for (int c = 0; c < model_->columnCount(); ++c)
    if (const bool hide = !shown(cols, c + grid_->FixedCols()); isColumnHidden(c) != hide) setColumnHidden(c, hide);
}

int GridView::sizeHintForColumn(int column) const {
  if (!grid_ || column < 0 || column >= model_->columnCount()) return QTableView::sizeHintForColumn(column);
  ensurePolished();
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // Within Refresh the rows of every column were found at once, and the widths measured are
  // kept from column to column.
  if (textRows_.empty()) textWidths_.clear();
  const std::vector<int> rows =
      textRows_.empty() ? FirstRowsOfTexts(*grid_, column, column + 1).front() : textRows_[static_cast<size_t>(column)];
  // A cell's size follows from its text and its column's alignment alone; within Refresh a
  // text measured in one column is not measured again in the next.
  const int col = column + grid_->FixedCols();
  const std::string prefix = std::to_string(static_cast<int>(grid_->ColAlignment(col))) + '\t';
  int hint = 0;
  for (int r : rows) {
    const std::string key = prefix + grid_->Text(r, col);
    auto known = textWidths_.find(key);
    if (known == textWidths_.end()) {
      const QModelIndex index = model_->index(r - grid_->FixedRows(), column);
      known = textWidths_.emplace(key, itemDelegateForIndex(index)->sizeHint(option, index).width()).first;
    }
    hint = std::max(hint, known->second);
  }
  return showGrid() ? hint + 1 : hint;
}

int GridView::RowNamesWidth() const {
  // Measured over every row: the header's own size hint looks at the first and last hundred.
  const QHeaderView* names = verticalHeader();
  const QFontMetrics metrics(names->font());
  int widest = 0;
  for (int r = grid_->FixedRows(); r < grid_->Rows(); ++r)
    widest = std::max(widest, metrics.horizontalAdvance(FromBytes(grid_->Text(r, 0))));
  const int margin = names->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, names);
  return widest + 4 * margin;
}

QString GridView::CellText(int row, int col) const { return grid_ ? FromBytes(grid_->Text(row, col)) : QString(); }

void GridView::MarkCell(int row, int col) {
  if (!grid_) return;
  const QModelIndex index = model_->index(row - grid_->FixedRows(), col - grid_->FixedCols());
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void GridView::FollowSelection() {
  if (!grid_) return;
  const QModelIndexList marked = selectionModel()->selectedIndexes();
  QModelIndex first = marked.isEmpty() ? selectionModel()->currentIndex() : marked.first();
  for (const QModelIndex& i : marked)
    if (i.column() < first.column()) first = i;
  if (!first.isValid()) {
    grid_->Row = grid_->Col = 0;
    return;
  }
  grid_->Row = first.row() + grid_->FixedRows();
  grid_->Col = first.column() + grid_->FixedCols();
}

}  // namespace kordex::ui
