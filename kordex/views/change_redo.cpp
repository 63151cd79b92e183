/*
 * Searches the given model by name and returns the number that model uses now, so numbers kept
 * from an earlier load need not be trusted. The model is const here, and a failed lookup throws
 * before its caller has a number to work with.
 */
#include "kordex/views/change_redo.h"

namespace kordex {

int GameNamed(const StatisticsModel& model, const std::string& name) {
  for (int g = 1; g <= model.GameCount(); ++g)
    if (model.GameName(g) == name) return g;
  throw ChangeConflict{"the game " + name + " is not there"};
}

int LevelOf(const StatisticsModel& model, const std::string& game, int k, const std::string& title) {
  const int g = GameNamed(model, game);
  // GameMaps(0, g) holds the number of levels, so k is checked against it before entry k is read.
  if (k < 1 || k > model.GameMaps(0, g) || model.MapName(model.GameMaps(k, g)) != title)
    throw ChangeConflict{"level " + std::to_string(k) + " of game " + game + " is no longer " + title};
  return model.GameMaps(k, g);
}

int PlayerNamed(const StatisticsModel& model, const std::string& name) {
  // FindSlot answers 0 when the name has no slot.
  const int p = model.FindSlot(AllDataRecord, name);
  if (p == 0) throw ChangeConflict{"the player " + name + " is not there"};
  return p;
}

int ClanAt(const StatisticsModel& model, int c, const std::string& name) {
  if (c != 0 && (c > model.ClanCount() || model.ClanName(c) != name))
    throw ChangeConflict{"the clan " + name + " is not there"};
  return c;
}

}  // namespace kordex
