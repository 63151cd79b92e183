#pragma once
// How a change made in the window finds what it changed on a newer file of the database,
// which another writer (a follower adding levels) saved meanwhile: games, players and clans by
// their names, levels by their game, place and title. Each raises ChangeConflict when the
// newer file no longer holds it.

#include <string>

#include "kordex/store/statistics_model.h"
#include "kordex/views/main_selection.h"

namespace kordex {

// The game of that name.
int GameNamed(const StatisticsModel& model, const std::string& name);
// The record of level k of the game of that name, when its title is still title.
int LevelOf(const StatisticsModel& model, const std::string& game, int k, const std::string& title);
// The roster player of that name.
int PlayerNamed(const StatisticsModel& model, const std::string& name);
// Clan c, when it is still named name (0, "No Clan", always is).
int ClanAt(const StatisticsModel& model, int c, const std::string& name);

}  // namespace kordex
