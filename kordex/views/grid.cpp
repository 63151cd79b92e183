#include "kordex/views/grid.h"

#include <algorithm>

#include "kordex/store/kordex_error.h"

namespace kordex {

namespace {
constexpr int kDefaultColWidth = 1000;
}

void Grid::Resize(int rows, int cols) {
  if (rows < 0 || cols < 0) throw KordexError(ErrorCode::SubscriptOutOfRange);
  std::vector<std::string> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols));
  for (int r = 0; r < std::min(rows, rows_); ++r)
    for (int c = 0; c < std::min(cols, cols_); ++c)
      cells[static_cast<size_t>(r) * cols + c] = std::move(cells_[static_cast<size_t>(r) * cols_ + c]);
  cells_.swap(cells);
  colWidth_.resize(static_cast<size_t>(cols), kDefaultColWidth);
  colAlignment_.resize(static_cast<size_t>(cols), Alignment::General);
  rows_ = rows;
  cols_ = cols;
}

void Grid::SetFixed(int fixedRows, int fixedCols) {
  fixedRows_ = fixedRows;
  fixedCols_ = fixedCols;
}

void Grid::Check(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) throw KordexError(ErrorCode::SubscriptOutOfRange);
}

const std::string& Grid::Text(int row, int col) const {
  Check(row, col);
  return cells_[static_cast<size_t>(row) * cols_ + col];
}

void Grid::SetText(int row, int col, std::string text) {
  Check(row, col);
  cells_[static_cast<size_t>(row) * cols_ + col] = std::move(text);
}

int Grid::ColWidth(int col) const {
  Check(0, col);
  return colWidth_[static_cast<size_t>(col)];
}

void Grid::SetColWidth(int col, int twips) {
  if (col < 0 || col >= cols_) throw KordexError(ErrorCode::SubscriptOutOfRange);
  colWidth_[static_cast<size_t>(col)] = twips;
}

Alignment Grid::ColAlignment(int col) const {
  if (col < 0 || col >= cols_) throw KordexError(ErrorCode::SubscriptOutOfRange);
  return colAlignment_[static_cast<size_t>(col)];
}

void Grid::SetColAlignment(int col, Alignment alignment) {
  if (col < 0 || col >= cols_) throw KordexError(ErrorCode::SubscriptOutOfRange);
  colAlignment_[static_cast<size_t>(col)] = alignment;
}

std::string Grid::ToTabSeparated() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (c) out += '\t';
      out += cells_[static_cast<size_t>(r) * cols_ + c];
    }
    out += '\n';
  }
  return out;
}

}  // namespace kordex
