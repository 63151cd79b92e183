#include "kordex/views/grid.h"

#include <algorithm>
#include <charconv>

#include "kordex/store/kordex_error.h"

namespace kordex {

namespace {
constexpr int kDefaultColWidth = 1000;
constexpr int32_t kEmptyText = ~0;
}  // namespace

void Grid::Resize(int rows, int cols) {
  if (rows < 0 || cols < 0) throw KordexError(ErrorCode::SubscriptOutOfRange);
  std::vector<int32_t> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols), kEmptyText);
  for (int r = 0; r < std::min(rows, rows_); ++r)
    std::copy_n(cells_.begin() + static_cast<ptrdiff_t>(Index(r, 0)), std::min(cols, cols_),
                cells.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(r) * static_cast<size_t>(cols)));
  cells_.swap(cells);
  // Texts of cells cut off stay until the grid is emptied.
  if (cells_.empty()) texts_.assign(1, std::string());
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

size_t Grid::Index(int row, int col) const { return static_cast<size_t>(row) * static_cast<size_t>(cols_) + col; }

std::string Grid::Text(int row, int col) const {
  Check(row, col);
  const int32_t cell = cells_[Index(row, col)];
  return cell >= 0 ? std::to_string(cell) : texts_[static_cast<size_t>(~cell)];
}

void Grid::SetText(int row, int col, std::string text) {
  Check(row, col);
  int32_t& cell = cells_[Index(row, col)];
  if (cell < kEmptyText) {  // the cell's own text is replaced in place
    texts_[static_cast<size_t>(~cell)] = std::move(text);
  } else if (text.empty()) {
    cell = kEmptyText;
  } else {
    cell = ~static_cast<int32_t>(texts_.size());
    texts_.push_back(std::move(text));
  }
}

void Grid::SetNumber(int row, int col, int32_t value) {
  if (value < 0) return SetText(row, col, std::to_string(value));
  Check(row, col);
  cells_[Index(row, col)] = value;
}

std::optional<int32_t> Grid::Number(int row, int col) const {
  Check(row, col);
  const int32_t cell = cells_[Index(row, col)];
  if (cell < 0) return std::nullopt;
  return cell;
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
  char digits[16];
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (c) out += '\t';
      const int32_t cell = cells_[Index(r, c)];
      if (cell >= 0)
        out.append(digits, std::to_chars(digits, digits + sizeof digits, cell).ptr);
      else
        out += texts_[static_cast<size_t>(~cell)];
    }
    out += '\n';
  }
  return out;
}

bool Grid::operator==(const Grid& other) const {
  if (rows_ != other.rows_ || cols_ != other.cols_ || fixedRows_ != other.fixedRows_ ||
      fixedCols_ != other.fixedCols_ || Row != other.Row || Col != other.Col || colWidth_ != other.colWidth_ ||
      colAlignment_ != other.colAlignment_)
    return false;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c)
      if (Text(r, c) != other.Text(r, c)) return false;
  return true;
}

}  // namespace kordex
