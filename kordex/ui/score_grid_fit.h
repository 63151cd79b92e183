#pragma once
// The score windows keep the column width option as the least width of every column, but
// widen a column whose texts would otherwise be cut ("Flag Captures", "Point-Balance", clan
// names): the option was chosen for the main table's numbers, not for these captions.

namespace kordex::ui {

class GridView;

// Call after every GridView::Refresh.
void WidenColumnsToTexts(GridView& grid);

}  // namespace kordex::ui
