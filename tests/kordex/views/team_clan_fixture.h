#pragma once
// A small builder of games and map records for the team and clan score tests: players, their
// CTF teams and clans, frags (matrix, kills, deaths and events) and single-player events.

#include <string>
#include <utility>
#include <vector>

#include "kordex/analysis/formulas.h"
#include "kordex/store/statistics_model.h"
#include "kordex/views/main_selection.h"

namespace kordex::testing {

struct ScoreFixture {
  StatisticsModel model;
  DatabaseOptions options;
  MainSelection selection{model, options};

  int NewGame(const std::string& name) {
    const int g = model.GameCount() + 1;
    model.SetGameCount(static_cast<int16_t>(g));
    model.SetGameName(g, name);
    return g;
  }

  // Roster number of the player, added on first sight with skill 1000.
  int Player(const std::string& name, int16_t clan = 0) {
    int p = model.FindSlot(AllDataRecord, name);
    if (p == 0) {
      p = model.PlayerCount() + 1;
      model.SetSlotName(AllDataRecord, p, name);
      model.SetMapPlayerCount(AllDataRecord, static_cast<int16_t>(p));
      model.SetLastSkill(p, 1000);
    }
    if (clan) model.SetPlayerClan(p, clan);
    return p;
  }

  int Clan(const std::string& name) {
    const int c = model.ClanCount() + 1;
    model.SetClanCount(static_cast<int16_t>(c));
    model.SetClanName(c, name);
    return c;
  }

  // A new record appended to game g; slots are (name, team) in slot order.
  int NewMap(int g, const std::string& title, const std::vector<std::pair<std::string, int16_t>>& slots) {
    const int r = model.MapRecordCount() + 1;
    model.SetGameMaps(r, 0, static_cast<int16_t>(r));
    model.SetGameMaps(0, 0, static_cast<int16_t>(r));
    const int k = model.GameMaps(0, g) + 1;
    model.SetGameMaps(k, g, static_cast<int16_t>(r));
    model.SetGameMaps(0, g, static_cast<int16_t>(k));
    model.SetMapName(r, title);
    for (size_t i = 0; i < slots.size(); ++i) {
      const int s = static_cast<int>(i) + 1;
      model.SetSlotName(r, s, slots[i].first);
      model.SetSlotTeam(r, s, slots[i].second);
      model.SetStat(r, s, ColSkill, 1000);
      Player(slots[i].first);
    }
    model.SetMapPlayerCount(r, static_cast<int16_t>(slots.size()));
    return r;
  }

  void Event(int r, int subject, int second) {
    const int n = model.MapEvents(0, 0, r) + 1;
    model.SetMapEvents(1, n, r, static_cast<int16_t>(subject));
    model.SetMapEvents(2, n, r, static_cast<int16_t>(second));
    model.SetMapEvents(0, 0, r, static_cast<int16_t>(n));
  }

  // killer fragged victim `times` times in record r.
  void Frag(int r, int killer, int victim, int times = 1) {
    model.AddFragMatrix(r, victim, killer, times);
    model.AddStat(r, killer, ColKills, times);
    model.AddStat(r, victim, ColDeaths, times);
    for (int i = 0; i < times; ++i) Event(r, victim, killer);
    Finals(r);
  }

  // A single-player event of `kind` worth `points` in `column` (0: no column).
  void Single(int r, int slot, int kind, int column = 0, float points = 0) {
    Event(r, slot, -kind);
    if (column) model.AddStat(r, slot, column, points);
    Finals(r);
  }

  // The derived columns, as a finished level has them (Kills and Deaths as set).
  void Finals(int r) {
    for (int s = 1; s <= model.MapPlayerCount(r); ++s) {
      double ctf = 0;
      for (int c = ColFlagCaptures; c <= ColCarrierFrag; ++c) ctf += model.Stat(r, s, c);
      model.SetStat(r, s, ColTotalCTF, static_cast<float>(ctf));
      RecalcDerivedColumns(model, r, s);
    }
  }

  // Shows map k of game g (k = 0: the game's total) in the main window, as the user would.
  void Select(int g, int k) {
    selection.UpdateChooseDate();
    selection.SelectGame(g);
    if (k) selection.SelectMap(k);
  }
};

}  // namespace kordex::testing
