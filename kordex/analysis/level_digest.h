#pragma once
// A short digest of what a level record holds, for telling its versions apart: the SQL sync
// keeps it with every level, the web site with the pages made from the level.

#include <string>

#include "kordex/store/statistics_model.h"

namespace kordex {

// The digest of record m: its slots, teams, frags, statistics and events (not its title).
std::string LevelDigest(const StatisticsModel& model, int m);

}  // namespace kordex
