/*
 * Fits each column to its texts after a refresh, taking the width it finds as the lower limit.
 */
#include "kordex/ui/score_grid_fit.h"

#include <QHeaderView>
#include <algorithm>

#include "kordex/ui/grid_view.h"

namespace kordex::ui {

void WidenColumnsToTexts(GridView& grid) {
  QHeaderView* rows = grid.verticalHeader();
  if (rows->isVisible()) rows->setFixedWidth(std::max(rows->width(), rows->sizeHint().width()));
  for (int c = 0; c < grid.model()->columnCount(); ++c) {
    const int least = grid.columnWidth(c);
    grid.resizeColumnToContents(c);  // cells and caption
    // Fitting can also narrow: a column of 80 pixels fitted to 50 returns to 80.
    if (grid.columnWidth(c) < least) grid.setColumnWidth(c, least);
  }
}

}  // namespace kordex::ui
