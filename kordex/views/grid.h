#pragma once
// What a window's table shows, as plain data: cell texts, one fixed row and column,
// column widths in twips and column alignments. Windows only display a Grid; exports and
// the command line read the same cells.

#include <cstdint>
#include <iosfwd>
#include <optional>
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
  std::string Text(int row, int col) const;
  void SetText(int row, int col, std::string text);
  // A whole number, shown as its decimal text. Kept as a number, so a table of millions of
  // cells costs four bytes a cell and its texts are made only when read.
  void SetNumber(int row, int col, int32_t value) {
    if (value < 0) return SetText(row, col, std::to_string(value));
    Check(row, col);
    cells_[Index(row, col)] = value;
  }
  // The number a cell holds when SetNumber gave it one not below zero; empty for a text.
  std::optional<int32_t> Number(int row, int col) const {
    Check(row, col);
    const int32_t cell = cells_[Index(row, col)];
    if (cell < 0) return std::nullopt;
    return cell;
  }

  int ColWidth(int col) const;  // twips
  void SetColWidth(int col, int twips);
  Alignment ColAlignment(int col) const;
  void SetColAlignment(int col, Alignment alignment);

  // Current cell, as a click or a program selection leaves it.
  int Row = 0;
  int Col = 0;

  // Rows joined by '\n', cells by '\t' (row 0 first), each cell as TabCell writes it.
  std::string ToTabSeparated() const;
  // The same text written in pieces, so a table of millions of cells is never held whole.
  void WriteTabSeparated(std::ostream& out) const;

  // Same size, layout, current cell and texts, however the cells are kept.
  bool operator==(const Grid& other) const;

 private:
  void Check(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) OutOfRange();
  }
  [[noreturn]] static void OutOfRange();
  // Row r as ToTabSeparated writes it, added to out.
  void AppendRow(int r, std::string& out) const;
  size_t Index(int row, int col) const { return static_cast<size_t>(row) * static_cast<size_t>(cols_) + col; }

  int rows_ = 0;
  int cols_ = 0;
  int fixedRows_ = 1;
  int fixedCols_ = 1;
  // A cell is a number not below zero, or ~i for texts_[i]; texts_[0] is the empty text.
  std::vector<int32_t> cells_;
  std::vector<std::string> texts_{std::string()};
  std::vector<int> colWidth_;
  std::vector<Alignment> colAlignment_;
};

}  // namespace kordex
