#pragma once
// The model's side of the corrections from the main window's menus (deleting a game, a map
// or a player of one map). Every operation keeps the model's invariants (consecutive record
// numbers, game lists that point to existing records, event lists that point to existing
// slots); an index out of range raises KordexError and changes nothing. The questions and
// messages are the main window actions' (kordex/views/main_actions.h).

#include <string>
#include <vector>

#include "kordex/store/statistics_model.h"

namespace kordex {

// Removes game g, which holds no maps: the later games move down by one.
void RemoveGame(StatisticsModel& model, int g);

// "There is already a game named NAME!" when another game than `except` (0: none) has that
// name, without regard to case; else empty. Two such games could not be told apart in the
// selectors and on the command line.
std::string GameNameRefusal(const StatisticsModel& model, const std::string& name, int except = 0);

// Removes record delMap: later records move down by one, the last one is cleared, the game
// lists are renumbered. "All Data" keeps the level's totals; the skills are the caller's to
// replay. MapRecordCount decreases, the game list that held delMap loses that entry, column 0
// lists 1..MapRecordCount again and every later record number in every game list decreases.
void MapDelete(StatisticsModel& model, int delMap);
// MapDelete of every record of doomed (in any order) in one pass over the records.
void MapsDelete(StatisticsModel& model, std::vector<int> doomed);
// Removes slot s of record m: later slots move down (name, team, frag row and column,
// statistics) and the slot count decreases.
void FragTotMove(StatisticsModel& model, int m, int s);
// Removes every event of record m in which slot delP took part and renumbers the later slots
// in the remaining events, which keep their order.
void DelPlayerFromFragHis(StatisticsModel& model, int m, int delP);

}  // namespace kordex
