#pragma once
// What a window's table shows, as plain data: cell texts, one fixed row and column,
// column widths in twips and column alignments. Windows only display a Grid; exports and
// the command line read the same cells.

#include <string>
#include <vector>

namespace kordex {

enum class Alignment { General, Left, Center, Right };

class Grid {
 public:
  Grid() = default;
  Grid(int rows, int cols) { Resize(rows, cols); }

  // Sets the size; cells that stay keep their text, new cells are empty.
  void Resize(int rows, int cols);
  void Clear() { Resize(0, 0); }

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  int FixedRows() const { return fixedRows_; }
  int FixedCols() const { return fixedCols_; }
  void SetFixed(int fixedRows, int fixedCols);

  // Index out of range raises KordexError(SubscriptOutOfRange).
  const std::string& Text(int row, int col) const;
  void SetText(int row, int col, std::string text);

  int ColWidth(int col) const;           // twips
  void SetColWidth(int col, int twips);
  Alignment ColAlignment(int col) const;
  void SetColAlignment(int col, Alignment alignment);

  // Current cell, as a click or a program selection leaves it.
  int Row = 0;
  int Col = 0;

  // Rows joined by '\n', cells by '\t' (row 0 first), bytes as they are.
  std::string ToTabSeparated() const;

  bool operator==(const Grid&) const = default;

 private:
  void Check(int row, int col) const;

  int rows_ = 0;
  int cols_ = 0;
  int fixedRows_ = 1;
  int fixedCols_ = 1;
  std::vector<std::string> cells_;
  std::vector<int> colWidth_;
  std::vector<Alignment> colAlignment_;
};

}  // namespace kordex
