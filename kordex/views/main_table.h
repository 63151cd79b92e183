#pragma once
// The main table of kordex: one record as a square table of players against players with
// the statistics rows below. Exports and other windows read the same grid.

#include <cstdint>
#include <vector>

#include "kordex/store/statistics_model.h"
#include "kordex/views/grid.h"

namespace kordex {

// Fills grid with record m (PunkteAnzeige): slots hidden in the editor and slots with
// neither kills nor deaths are left out in both directions; then TableTotals. The editor's
// marks are the model's, or with `hidden` hidden[p] for player p (a player past its end shows).
void PunkteAnzeige(const StatisticsModel& model, int m, int colWidthTwips, Grid& grid,
                   const std::vector<char>* hidden = nullptr);

// Recomputes Kills, Deaths, Frags, Efficiency (and Tot. Points in a CTF table) of every
// player column from the visible frag cells, so hiding a player removes his frags. The frag
// cells are read as the numbers they hold, not parsed from their texts.
void TableTotals(Grid& grid, int32_t suicideFactor);

}  // namespace kordex
