/*
 * Deletes games, map records, player slots and events in place: what follows moves down over the
 * gap, the vacated end is cleared and the count lowered. Cell 0 of a game's map list and of a
 * record's event list holds its length, and game 0 lists all records. FragTotMove changes only the
 * slots of a record and DelPlayerFromFragHis only its events, so removing a player takes both.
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
    // The longer of the two lists sets the range, so a long list leaves no tail behind a shorter
    // one: lengths 5 and 2 copy cells 0 to 5.
    const int maps = std::max(model.GameMaps(0, i), model.GameMaps(0, i + 1));
    for (int k = 0; k <= maps; ++k) model.SetGameMaps(k, i, model.GameMaps(k, i + 1));
  }
  // The length is read once, before the loop clears it last, in cell 0.
  for (int k = model.GameMaps(0, games); k >= 0; --k) model.SetGameMaps(k, games, 0);
  model.SetGameName(games, "");
  model.SetGameCount(static_cast<int32_t>(games - 1));
}

// Games count from 1, so an `except` of 0 skips none; a rename passes its own game to be allowed
// its present name.
std::string GameNameRefusal(const StatisticsModel& model, const std::string& name, int except) {
  for (int g = 1; g <= model.GameCount(); ++g)
    if (g != except && SameName(model.GameName(g), name))
      return "There is already a game named " + model.GameName(g) + "!";
  return {};
}

void MapDelete(StatisticsModel& model, int delMap) { MapsDelete(model, {delMap}); }

void MapsDelete(StatisticsModel& model, std::vector<int> doomed) {
  const int records = model.MapRecordCount();
  for (const int m : doomed)
    if (m < 1 || m > records) throw KordexError(ErrorCode::SubscriptOutOfRange, "record");
  // The loop below walks doomed beside the records, so it needs ascending order without repeats:
  // with {2, 2, 4} the second 2 would never be passed and record 4 would stay.
  std::sort(doomed.begin(), doomed.end());
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  // renumbered[r]: the number record r takes, 0 for one removed.
  std::vector<int32_t> renumbered(static_cast<size_t>(records) + 1, 0);
  int32_t kept = 0;
  auto next = doomed.begin();
  for (int r = 1; r <= records; ++r) {
    if (next != doomed.end() && *next == r) {
      ++next;
      continue;
    }
    renumbered[static_cast<size_t>(r)] = ++kept;
    // kept never exceeds r, so a copy overwrites only records already handled. With 5 records and
    // doomed {2, 4}, record 3 becomes 2 and 5 becomes 3.
    if (kept != r) model.CopyRecord(r, kept);
  }
  for (int r = records; r > kept; --r) model.ZeroTheMap(r);
  for (int g = 1; g <= model.GameCount(); ++g) {
    const int maps = model.GameMaps(0, g);
    int left = 0;
    // Compacts the list in place, as left never passes k; a removed record maps to 0 and is
    // skipped. In the same example {2, 3, 5} becomes {2, 3}.
    for (int k = 1; k <= maps; ++k)
      if (const int32_t r = renumbered.at(static_cast<size_t>(model.GameMaps(k, g)))) model.SetGameMaps(++left, g, r);
    for (int k = left + 1; k <= maps; ++k) model.SetGameMaps(k, g, 0);
    model.SetGameMaps(0, g, static_cast<int32_t>(left));
  }
  for (int k = records; k > kept; --k) model.SetGameMaps(k, 0, 0);
  model.SetGameMaps(0, 0, kept);
  for (int k = 1; k <= kept; ++k) model.SetGameMaps(k, 0, static_cast<int32_t>(k));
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
    // Rows before s are rewritten too, because they lose column s: with n = 3 and s = 2, cell (1,
    // 2) takes (1, 3).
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

// delP is the slot's number before the removal, as the events still use the old numbering. With
// delP = 2 the events (1, 3), (2, 1), (3, 3) become (1, 2), (2, 2).
void DelPlayerFromFragHis(StatisticsModel& model, int m, int delP) {
  const int events = model.MapEvents(0, 0, m);
  int kept = 0;
  for (int i = 1; i <= events; ++i) {
    const int32_t subject = model.MapEvents(1, i, m);
    const int32_t second = model.MapEvents(2, i, m);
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
