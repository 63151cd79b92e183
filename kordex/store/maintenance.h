#pragma once
// Corrections of the database from the main window's menus: a new database, deleting a game,
// a map or a player of one map, renaming a game or a map. Every operation keeps the model's
// invariants (consecutive record numbers, game lists that point to existing records, event
// lists that point to existing slots); every refusal is a message and changes nothing.
//
// g is the index selected in the game selector (0 = "All Games"), k the one in the map
// selector (0 = "All Maps"); -1 means nothing is selected.

#include <functional>

#include "kordex/platform/dialogs.h"
#include "kordex/store/settings.h"
#include "kordex/store/statistics_model.h"

namespace kordex {

// The formulas that maintenance replays afterwards; they live in the analysis layer, which
// builds on this one, so the caller hands them in (CalcMapFinals and CalcSkillForAllMaps).
struct Recalculation {
  std::function<void(StatisticsModel&, int record)> calcMapFinals;
  std::function<void(StatisticsModel&)> calcSkillForAllMaps;
};

// "New": DatabaseFile becomes "xyz.dat", the ini file is written and the program is started
// again (startAgain returns its process id, 0 on failure). True when this program should now
// end without asking to save; false, after a message, when the ini file could not be written
// or the program could not be started.
bool NewDatabase(KordexSettings& settings, Dialogs& dialogs, const std::function<int()>& startAgain);

// Deletes game g when it has no maps; true when deleted.
bool DeleteGame(StatisticsModel& model, int g, Dialogs& dialogs);

// Deletes record GameMaps[k, g], replays the skills and shows "Map is deleted!".
bool DeleteMap(StatisticsModel& model, int g, int k, Dialogs& dialogs, const Recalculation& recalc);

// Deletes slot `slot` (0 when no player column is marked) from record GameMaps[k, g],
// recomputes the record and the skills, and shows "Player has been deleted!".
bool DeletePlayerFromMap(StatisticsModel& model, int g, int k, int slot, Dialogs& dialogs,
                         const Recalculation& recalc);

// Ask for a new name of game g or of record GameMaps[k, g]; true when renamed.
bool RenameGame(StatisticsModel& model, int g, Dialogs& dialogs);
bool RenameMap(StatisticsModel& model, int g, int k, Dialogs& dialogs);

// Removes record delMap: later records move down by one, the last one is cleared, the game
// lists are renumbered, then the skills are replayed. "All Data" keeps the level's totals.
void MapDelete(StatisticsModel& model, int delMap, const Recalculation& recalc);
// After record delMap was removed: MapRecordCount decreases, the game list that held delMap
// loses that entry, column 0 lists 1..MapRecordCount again and every later record number in
// every game list decreases by one.
void RemoveFromGameLists(StatisticsModel& model, int delMap);
// Removes slot s of record m: later slots move down (name, team, frag row and column,
// statistics) and the slot count decreases.
void FragTotMove(StatisticsModel& model, int m, int s);
// Removes every event of record m in which slot delP took part and renumbers the later slots
// in the remaining events, which keep their order.
void DelPlayerFromFragHis(StatisticsModel& model, int m, int delP);

}  // namespace kordex
