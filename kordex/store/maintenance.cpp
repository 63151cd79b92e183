/*
 * Takes a game, a map record or one player's slot out of the model by moving later entries down
 * over it and clearing the end. MapDelete shifts the records and then calls RemoveFromGameLists,
 * which still needs the old record count and lowers it last. FragTotMove does not touch the event
 * list, so removing a player also takes DelPlayerFromFragHis with the same slot number.
 */
#include "kordex/store/maintenance.h"

#include <algorithm>

#include "kordex/store/kordex_error.h"

namespace kordex {

void RemoveGame(StatisticsModel& model, int g) {
  const int games = model.GameCount();
  if (g < 1 || g > games) throw KordexError(ErrorCode::SubscriptOutOfRange, "game");
  for (int i = g; i < games; ++i) {
    model.SetGameName(i, model.GameName(i + 1));
    // The longer of the two lists sets the range: with 5 maps here and 2 in the next game, cells 3
    // to 5 are overwritten too. Cell 0 carries the count along.
    const int maps = std::max(model.GameMaps(0, i), model.GameMaps(0, i + 1));
    for (int k = 0; k <= maps; ++k) model.SetGameMaps(k, i, model.GameMaps(k, i + 1));
  }
  for (int k = model.GameMaps(0, games); k >= 0; --k) model.SetGameMaps(k, games, 0);
  model.SetGameName(games, "");
  model.SetGameCount(static_cast<int32_t>(games - 1));
}

void MapDelete(StatisticsModel& model, int delMap) {
  const int records = model.MapRecordCount();
  if (delMap < 1 || delMap > records) throw KordexError(ErrorCode::SubscriptOutOfRange, "record");
  // Ascending order matters, as each record must be copied down before its own place is
  // overwritten.
  for (int i = delMap; i < records; ++i) model.CopyRecord(i + 1, i);
  model.ZeroTheMap(records);
  RemoveFromGameLists(model, delMap);
}

void RemoveFromGameLists(StatisticsModel& model, int delMap) {
  const int records = model.MapRecordCount();
  for (int g = 1; g <= model.GameCount(); ++g) {
    const int maps = model.GameMaps(0, g);
    int kept = 0;
    for (int k = 1; k <= maps; ++k) {
      const int32_t r = model.GameMaps(k, g);
      if (r == delMap) continue;
      // kept never passes k, so no unread entry is overwritten. With delMap 3, the list 2, 3, 5
      // becomes 2, 4, and the loop below zeroes the third cell.
      model.SetGameMaps(++kept, g, static_cast<int32_t>(r > delMap ? r - 1 : r));
    }
    for (int k = kept + 1; k <= maps; ++k) model.SetGameMaps(k, g, 0);
    model.SetGameMaps(0, g, static_cast<int32_t>(kept));
  }
  model.SetGameMaps(records, 0, 0);
  model.SetGameMaps(0, 0, static_cast<int32_t>(records - 1));
  for (int k = 1; k < records; ++k) model.SetGameMaps(k, 0, static_cast<int32_t>(k));
}

void FragTotMove(StatisticsModel& model, int m, int s) {
  const int n = model.MapPlayerCount(m);
  if (s < 1 || s > n) throw KordexError(ErrorCode::SubscriptOutOfRange, "slot");
  // Slot x of the result is slot from(x) of the record; reading ahead of the writes is safe
  // because from(x) >= x.
  const auto from = [s](int x) { return x < s ? x : x + 1; };
  for (int v = 1; v < n; ++v) {
    if (v >= s) {
      model.SetSlotName(m, v, model.SlotName(m, v + 1));
      model.SetSlotTeam(m, v, model.SlotTeam(m, v + 1));
      for (int c = 1; c <= ColumnCount; ++c) model.SetStat(m, v, c, model.Stat(m, v + 1, c));
    }
    // Rows before s stay in place but still lose column s. With n = 4 and s = 2, new row 1 takes
    // columns 1, 3, 4 of old row 1, and new row 2 takes them from old row 3.
    for (int k = 1; k < n; ++k) model.SetFragMatrix(m, v, k, model.FragMatrix(m, from(v), from(k)));
  }
  // The vacated last slot keeps nothing.
  for (int x = 1; x <= n; ++x) {
    model.SetFragMatrix(m, n, x, 0);
    model.SetFragMatrix(m, x, n, 0);
  }
  for (int c = 1; c <= ColumnCount; ++c) model.SetStat(m, n, c, 0);
  model.SetSlotTeam(m, n, 0);
  model.SetSlotName(m, n, "");
  model.SetMapPlayerCount(m, static_cast<int32_t>(n - 1));
}

void DelPlayerFromFragHis(StatisticsModel& model, int m, int delP) {
  const int events = model.MapEvents(0, 0, m);
  int kept = 0;
  for (int i = 1; i <= events; ++i) {
    const int32_t subject = model.MapEvents(1, i, m);
    const int32_t second = model.MapEvents(2, i, m);
    // An event goes if the slot is on either side. With delP 2, the pair (2, 3) is dropped and (1,
    // 3) becomes (1, 2).
    if (subject == delP || second == delP) continue;
    ++kept;
    model.SetMapEvents(1, kept, m, static_cast<int32_t>(subject > delP ? subject - 1 : subject));
    model.SetMapEvents(2, kept, m, static_cast<int32_t>(second > delP ? second - 1 : second));
  }
  for (int i = kept + 1; i <= events; ++i) {
    model.SetMapEvents(1, i, m, 0);
    model.SetMapEvents(2, i, m, 0);
  }
  model.SetMapEvents(0, 0, m, static_cast<int32_t>(kept));
}

}  // namespace kordex
