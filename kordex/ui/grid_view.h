#pragma once
// Shows a kordex Grid in a Qt table: the fixed row and column become the headers, widths in
// twips become pixels at the screen's resolution (the least width of a column, which widens
// to its caption and longest text), and the current cell follows the user's clicks back into
// the Grid (the first marked column wins when several are marked).

#include <QAbstractTableModel>
#include <QTableView>
#include <string>
#include <unordered_map>
#include <vector>

#include "kordex/views/grid.h"

namespace kordex::ui {

class GridTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // The grid must outlive the model; Refresh after every change of it.
  void SetGrid(const Grid* grid);
  void Refresh();
  const Grid* grid() const { return grid_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const Grid* grid_ = nullptr;
};

class GridView : public QTableView {
  Q_OBJECT
 public:
  explicit GridView(QWidget* parent = nullptr);

  // Shows grid (which the view may mark: Row and Col follow the current cell).
  void SetGrid(Grid* grid);
  // Re-reads cells, widths and alignments after the grid changed.
  void Refresh();
  // Twips to pixels at this screen's logical resolution.
  int TwipsToPixels(int twips) const;
  // The text of a grid cell as shown (row and column in grid numbering).
  QString CellText(int row, int col) const;
  // Marks the cell (grid numbering), as a click does.
  void MarkCell(int row, int col);
  // Shows only the rows and columns (grid numbering) marked in rows and cols, until the next
  // Refresh; an entry past their end stays in sight.
  void ShowOnly(const std::vector<char>& rows, const std::vector<char>& cols);
  // The size the view asks for in its window; it shrinks below it to fit a small screen.
  void SetPreferredSize(QSize size) { preferred_ = size; }
  QSize sizeHint() const override { return preferred_.isValid() ? preferred_ : QTableView::sizeHint(); }

 protected:
  // The widest text of the column over every row, as the table measures it, with each text
  // measured once: a year's main table holds millions of cells but few texts per column.
  int sizeHintForColumn(int column) const override;

 private:
  void FollowSelection();
  // The width the fixed column's texts need in the row header.
  int RowNamesWidth() const;

  Grid* grid_ = nullptr;
  GridTableModel* model_;
  QSize preferred_;
  // While Refresh fits the columns: for each column the rows of its distinct texts.
  std::vector<std::vector<int>> textRows_;
  // ... and the widths of the texts measured so far, by column alignment and text.
  mutable std::unordered_map<std::string, int> textWidths_;
};

}  // namespace kordex::ui
