/*
 * Holds a table as one row-major vector of cells, with the strings in a side vector, and makes
 * decimal text from numbers only on reading. Resize sets the dimensions that the cell and column
 * methods check their arguments against. AppendRow builds one line of output and is shared by both
 * tab-separated writers, one returning a single string, the other sending pieces to a stream.
 */
#include "kordex/views/grid.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "kordex/store/kordex_error.h"
#include "kordex/views/tab_cell.h"

namespace kordex {

namespace {
constexpr int kDefaultColWidth = 1000;
// The value is -1, so a cell below it has an entry of its own in texts_.
constexpr int32_t kEmptyText = ~0;
}  // namespace

void Grid::Resize(int rows, int cols) {
  if (rows < 0 || cols < 0) throw KordexError(ErrorCode::SubscriptOutOfRange);
  // Filled apart from cells_, because another column count moves the cells: row 1 starts at 3 in a
  // grid 3 wide, at 5 in one 5 wide. Index works with the old cols_, so rows_ and cols_ change
  // last.
  std::vector<int32_t> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols), kEmptyText);
  for (int r = 0; r < std::min(rows, rows_); ++r)
    std::copy_n(cells_.begin() + static_cast<ptrdiff_t>(Index(r, 0)), std::min(cols, cols_),
                cells.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(r) * static_cast<size_t>(cols)));
  cells_.swap(cells);
  // Texts of cells cut off stay until the grid is emptied.
  if (cells_.empty()) texts_.assign(1, std::string());
  // Columns that stay keep width and alignment. After Clear none are left, so the next Resize
  // starts from the defaults.
  colWidth_.resize(static_cast<size_t>(cols), kDefaultColWidth);
  colAlignment_.resize(static_cast<size_t>(cols), Alignment::General);
  rows_ = rows;
  cols_ = cols;
}

void Grid::SetFixed(int fixedRows, int fixedCols) {
  fixedRows_ = fixedRows;
  fixedCols_ = fixedCols;
}

void Grid::OutOfRange() { throw KordexError(ErrorCode::SubscriptOutOfRange); }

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
    // Taken before the push, while size() is still the index the text will get: with one entry
    // stored, the cell becomes ~1, or -2.
    cell = ~static_cast<int32_t>(texts_.size());
    texts_.push_back(std::move(text));
  }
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

void Grid::AppendRow(int r, std::string& out) const {
  const int32_t* row = cells_.data() + Index(r, 0);
  // Room for the row first, so the cells are written without a check each: a table of
  // millions of cells is mostly one-digit numbers.
  size_t room = 1;
  // A number takes at most ten digits and a tab. Cells 7 and 12 reserve 1 + 11 + 11 = 23 bytes and
  // fill 5; the resize at the end drops the rest.
  for (int c = 0; c < cols_; ++c) room += row[c] >= 0 ? 11 : texts_[static_cast<size_t>(~row[c])].size() + 2;
  const size_t start = out.size();
  out.resize(start + room);
  char* at = out.data() + start;
  for (int c = 0; c < cols_; ++c) {
    if (c) *at++ = '\t';
    const int32_t cell = row[c];
    if (cell >= 0 && cell < 10) {
      *at++ = static_cast<char>('0' + cell);
    } else if (cell >= 0) {
      at = std::to_chars(at, at + 10, cell).ptr;
    } else {
      at = WriteTabCell(at, texts_[static_cast<size_t>(~cell)]);
    }
  }
  *at++ = '\n';
  out.resize(static_cast<size_t>(at - out.data()));
}

std::string Grid::ToTabSeparated() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) AppendRow(r, out);
  return out;
}

void Grid::WriteTabSeparated(std::ostream& out) const {
  std::string piece;
  for (int r = 0; r < rows_; ++r) {
    AppendRow(r, piece);
    // Sent from 64 KiB on; the last row flushes what remains.
    if (piece.size() >= (size_t{1} << 16) || r + 1 == rows_) {
      out << piece;
      piece.clear();
    }
  }
}

bool Grid::operator==(const Grid& other) const {
  if (rows_ != other.rows_ || cols_ != other.cols_ || fixedRows_ != other.fixedRows_ ||
      fixedCols_ != other.fixedCols_ || Row != other.Row || Col != other.Col || colWidth_ != other.colWidth_ ||
      colAlignment_ != other.colAlignment_)
    return false;
  // Compared as text, so the number 5 equals the text "5".
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c)
      if (Text(r, c) != other.Text(r, c)) return false;
  return true;
}

}  // namespace kordex
