#pragma once
// Small models for the analysis view tests: games, records with named slots, frags and
// single-player events written straight into the model, and the raw and derived columns a
// level carries after analysis, so each test states only what it is about.

#include <string>
#include <vector>

#include "kordex/store/statistics_model.h"

namespace kordex::testing {

class ViewsModelBuilder {
 public:
  StatisticsModel model;

  ViewsModelBuilder() { model.SetMapName(AllDataRecord, "All Data"); }

  int AddPlayer(const std::string& name) {
    const int found = model.FindSlot(AllDataRecord, name);
    if (found) return found;
    const int p = model.PlayerCount() + 1;
    model.SetMapPlayerCount(AllDataRecord, static_cast<int32_t>(p));
    model.SetSlotName(AllDataRecord, p, name);
    model.SetLastSkill(p, 1000);
    return p;
  }

  int AddGame(const std::string& name) {
    const int g = model.GameCount() + 1;
    model.SetGameCount(static_cast<int32_t>(g));
    model.SetGameName(g, name);
    return g;
  }

  // Appends a record to game g with the given slots (roster players are added as needed).
  int AddMap(int g, const std::string& title, const std::vector<std::string>& players) {
    const int m = model.MapRecordCount() + 1;
    model.SetGameMaps(0, 0, static_cast<int32_t>(m));
    model.SetGameMaps(m, 0, static_cast<int32_t>(m));
    const int k = model.GameMaps(0, g) + 1;
    model.SetGameMaps(0, g, static_cast<int32_t>(k));
    model.SetGameMaps(k, g, static_cast<int32_t>(m));
    model.SetMapName(m, title);
    model.SetMapPlayerCount(m, static_cast<int32_t>(players.size()));
    for (size_t s = 0; s < players.size(); ++s) {
      model.SetSlotName(m, static_cast<int>(s) + 1, players[s]);
      model.SetStat(m, static_cast<int>(s) + 1, ColSkill, 1000);
      AddPlayer(players[s]);
    }
    return m;
  }

  // killer fragged victim `times` times: events, frag matrix, Kills, Deaths, Frags, Tot. Points.
  void Frag(int m, const std::string& killer, const std::string& victim, int times = 1) {
    const int k = Slot(m, killer);
    const int v = Slot(m, victim);
    for (int i = 0; i < times; ++i) AddEvent(m, v, k);
    model.AddFragMatrix(m, v, k, times);
    model.AddStat(m, k, ColKills, times);
    model.AddStat(m, k, ColFrags, times);
    model.AddStat(m, k, ColTotalPoints, times);
    model.AddStat(m, v, ColDeaths, times);
  }

  // A single-player event of the given kind (2 suicide, 3 capture, 4..10 the other CTF
  // events) with the column it books.
  void Event(int m, const std::string& player, int kind) {
    const int s = Slot(m, player);
    AddEvent(m, s, -kind);
    static const int column[] = {0,
                                 0,
                                 ColSuicides,
                                 ColFlagCaptures,
                                 ColFlagDefences,
                                 ColFlagReturns,
                                 ColCarrierDefences,
                                 ColCaptureAssists,
                                 ColCaptureAssists,
                                 ColCarrierFrag,
                                 ColCarrierFrag};
    static const int points[] = {0, 0, 1, 15, 1, 1, 2, 1, 2, 2, 2};
    model.AddStat(m, s, column[kind], points[kind]);
    if (kind == 2) {
      model.AddStat(m, s, ColFrags, model.SuicideFactor);
      model.AddStat(m, s, ColTotalPoints, model.SuicideFactor);
    } else {
      model.AddStat(m, s, ColTotalCTF, points[kind]);
      model.AddStat(m, s, ColTotalPoints, points[kind]);
    }
  }

  void SetTeam(int m, const std::string& player, int32_t team) { model.SetSlotTeam(m, Slot(m, player), team); }

  int AddClan(const std::string& name) {
    const int c = model.ClanCount() + 1;
    model.SetClanCount(static_cast<int32_t>(c));
    model.SetClanName(c, name);
    return c;
  }

  int Slot(int m, const std::string& name) const { return model.FindSlot(m, name); }

 private:
  void AddEvent(int m, int subject, int second) {
    const int i = model.MapEvents(0, 0, m) + 1;
    model.SetMapEvents(0, 0, m, static_cast<int32_t>(i));
    model.SetMapEvents(1, i, m, static_cast<int32_t>(subject));
    model.SetMapEvents(2, i, m, static_cast<int32_t>(second));
  }
};

}  // namespace kordex::testing
