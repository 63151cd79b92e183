#pragma once
// Joining two roster players into one: "Blade" and "[OX]Blade" are one person. Every level
// of the player merged away becomes the kept player's; where both played one level, their
// two slots become one and the frags between them are dropped. The kept player keeps his
// name, clan and hidden mark, and takes the earlier of the two places in the roster, so a
// merge gives what an alias rule would have given had it been there from the start.

#include <optional>
#include <string>

#include "kordex/store/statistics_model.h"
#include "kordex/views/main_selection.h"

namespace kordex {

struct MergePlan {
  int from = 0;  // roster players
  int into = 0;
  int levels = 0;         // levels of FROM
  int sharedLevels = 0;   // levels both played
  long fragsBetween = 0;  // dropped: frags of one of them by the other in those levels
};

// What merging roster player from into roster player into would do.
MergePlan PlanMerge(const StatisticsModel& model, int from, int into);

// The question the editor asks before a merge, naming both, what happens and the undo.
std::string MergeQuestion(const StatisticsModel& model, const MergePlan& plan);

// Merges as planned in the selection's model, then recomputes every derived column, "All Data"
// and the ratings. The hidden marks follow their players.
void MergePlayers(MainSelection& selection, const MergePlan& plan);

}  // namespace kordex
