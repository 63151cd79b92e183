/*
 * Checks the skill, efficiency and totals arithmetic on models filled by hand, with no log read.
 * OneRecord gives a model a roster in record 0 and one level in record 1, and TwoGames builds on
 * it to book frags in two games with the calls analysis would make. The tests go from single
 * formulas, through the derived columns of a level and its addition into "All Data", to totals
 * written into the scratch record and the replay of skill from the event lists. Copies taken
 * beforehand show what a call must leave unchanged.
 */
#include "kordex/analysis/formulas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kordex {
namespace {

TEST(Efficiency, FollowsTheFormulaAndItsOneFragRule) {
  struct Case {
    double frags, deaths, expected;
  };
  // Three frags and one death give 100 * 3 / (3 + 1) = 75. A single frag gives 0 even without a
  // death, and so do zero or negative frags.
  for (const Case& c : {Case{1, 0, 0}, Case{2, 0, 100}, Case{3, 1, 75}, Case{1, 2, 0}, Case{0, 0, 0}, Case{-3, 1, 0}}) {
    EXPECT_DOUBLE_EQ(Efficiency(c.frags, c.deaths), c.expected) << c.frags << "/" << c.deaths;
  }
  EXPECT_NEAR(Efficiency(2, 1), 66.6667, 1e-4);
  // The stored value is rounded to three decimals. EXPECT_FLOAT_EQ tolerates only about 0.00003 at
  // this size, so an unrounded 66.66667 would fail.
  EXPECT_FLOAT_EQ(StoredEfficiency(2, 1), 66.667f);
}

// A model with one record in which the given slots exist.
StatisticsModel OneRecord(std::initializer_list<const char*> names) {
  StatisticsModel model;
  int s = 0;
  for (const char* name : names) {
    ++s;
    // The level and the roster get the same name in the same slot, so slot s is also roster player
    // s until a test renames one of them.
    model.SetSlotName(1, s, name);
    model.SetSlotName(0, s, name);
    model.SetLastSkill(s, kStartSkill);
    model.SetStat(1, s, ColSkill, kStartSkill);
  }
  model.SetMapPlayerCount(1, static_cast<int32_t>(s));
  model.SetMapPlayerCount(0, static_cast<int32_t>(s));
  // Column 0 lists the records of all games together: entry 0 is their number, the entries from 1
  // on are record numbers.
  model.SetGameMaps(0, 0, 1);
  model.SetGameMaps(1, 0, 1);
  return model;
}

TEST(UpdateSkill, MovesTheTargetsShareAndKeepsTheFloor) {
  struct Case {
    float attacker, target, attackerAfter, targetAfter;
  };
  // The attacker gains 5 against an equal target, 6 against 1200 and 10 against 2050, and the
  // target loses as much. The floor of 1000 shortens only the loss: the target at 1003 drops by 3
  // while its attacker still gains the full 5.
  for (const Case& c : {Case{1000, 1000, 1005, 1000}, Case{1000, 2050, 1010, 2040}, Case{1300, 1003, 1305, 1000},
                        Case{1000, 1200, 1006, 1194}}) {
    StatisticsModel model = OneRecord({"att", "targ"});
    model.SetStat(1, 1, ColSkill, c.attacker);
    model.SetStat(1, 2, ColSkill, c.target);
    UpdateSkill(model, 1, 1, 2);
    EXPECT_EQ(model.Stat(1, 1, ColSkill), c.attackerAfter) << c.target;
    EXPECT_EQ(model.Stat(1, 2, ColSkill), c.targetAfter) << c.target;
  }
}

TEST(CalcMapFinals, DerivesKillsDeathsFragsAndPoints) {
  StatisticsModel model = OneRecord({"a", "b"});
  model.SetFragMatrix(1, 2, 1, 10);  // a fragged b ten times
  // The matrix takes the victim before the killer, so this cell becomes a's one death and b's one
  // kill.
  model.SetFragMatrix(1, 1, 2, 1);
  model.SetStat(1, 1, ColSuicides, 3);
  model.SetStat(1, 1, ColFlagCaptures, 15);
  model.SetStat(1, 1, ColCarrierFrag, 2);

  CalcMapFinals(model, 1);
  EXPECT_EQ(model.Stat(1, 1, ColKills), 10);
  EXPECT_EQ(model.Stat(1, 1, ColDeaths), 1);
  // 10 kills less 3 suicides are 7 frags. With 15 + 2 CTF points that makes 24 points, and the
  // efficiency is 7 / (7 + 1) = 87.5, from frags and not from kills.
  EXPECT_EQ(model.Stat(1, 1, ColFrags), 7);
  EXPECT_EQ(model.Stat(1, 1, ColTotalCTF), 17);
  EXPECT_EQ(model.Stat(1, 1, ColTotalPoints), 24);
  EXPECT_FLOAT_EQ(model.Stat(1, 1, ColEfficiency), 87.5f);
  EXPECT_EQ(model.Stat(1, 2, ColKills), 1);
  EXPECT_EQ(model.Stat(1, 2, ColEfficiency), 0);  // one frag earns nothing

  // The factor weighs suicides. At 0 the frags are the 10 kills, the points 10 + 17 = 27 and the
  // efficiency 10 / 11 = 90.909, so values derived earlier must be overwritten.
  model.SuicideFactor = 0;
  RecomputeDerivedColumns(model);
  EXPECT_EQ(model.Stat(1, 1, ColFrags), 10);
  EXPECT_EQ(model.Stat(1, 1, ColTotalPoints), 27);
  EXPECT_FLOAT_EQ(model.Stat(1, 1, ColEfficiency), 90.909f);
}

TEST(AddMapFinals, AddsALevelByNameAndRemovalTakesItOutAgain) {
  StatisticsModel model = OneRecord({"Alpha", "Beta"});
  // The level names its players in another order and case than the roster.
  model.SetSlotName(1, 1, "beta");
  model.SetSlotName(1, 2, "ALPHA");
  model.SetFragMatrix(1, 1, 2, 4);  // ALPHA fragged beta 4 times
  model.SetStat(1, 1, ColSuicides, 1);
  const StatisticsModel before = model;

  // CalcMapFinals is not called first: the kills and deaths expected below have to come from the
  // level's matrix during the addition.
  AddMapFinals(model, AllDataRecord, 1);
  EXPECT_EQ(model.FragMatrix(0, 2, 1), 4);  // roster: Beta (2) fragged by Alpha (1)
  EXPECT_EQ(model.Stat(0, 1, ColKills), 4);
  EXPECT_EQ(model.Stat(0, 2, ColDeaths), 4);
  // Beta has no kills and one suicide, so the frags go below zero.
  EXPECT_EQ(model.Stat(0, 2, ColFrags), -1);
  EXPECT_FLOAT_EQ(model.Stat(0, 1, ColEfficiency), 100);

  // Removal has to match slots to roster players by name just as the addition did. The derived
  // columns are compared too, so Beta's frags must return from -1 to their old value.
  MapAusZeroEntfernen(model, 1);
  for (int s = 1; s <= 2; ++s)
    for (int c = 1; c <= ColumnCount; ++c) EXPECT_EQ(model.Stat(0, s, c), before.Stat(0, s, c)) << s << "," << c;
  EXPECT_EQ(model.FragMatrix(0, 2, 1), 0);
}

TEST(UpDateLastSkill, RoundsHalvesToEven) {
  StatisticsModel model = OneRecord({"a", "b", "c"});
  // Both halves are exact as floats, so the rounding rule alone decides: 1004.5 goes down to 1004
  // and 1005.5 up to 1006.
  model.SetStat(1, 1, ColSkill, 1004.5f);
  model.SetStat(1, 2, ColSkill, 1005.5f);
  model.SetStat(1, 3, ColSkill, 1240.4f);
  UpDateLastSkill(model, 1);
  EXPECT_EQ(model.LastSkill(1), 1004);
  EXPECT_EQ(model.LastSkill(2), 1006);
  EXPECT_EQ(model.LastSkill(3), 1240);
}

// Two records of two games: a fragged b twice in record 1 (game 1), b fragged a in record 2
// (game 2), each with its event list and finals added into "All Data" as analysis does.
StatisticsModel TwoGames() {
  StatisticsModel model = OneRecord({"a", "b"});
  // Books one frag in all three places that later steps read: the matrix for kills and deaths, the
  // skill column, and the event list from which skill is replayed. Entry 0 of the list is its
  // length; event n holds the victim in row 1 and the killer in row 2.
  auto addFrag = [&](int m, int victim, int killer) {
    model.AddFragMatrix(m, victim, killer, 1);
    // The killer comes first here, while the matrix call above takes the victim first.
    UpdateSkill(model, m, killer, victim);
    const int n = model.MapEvents(0, 0, m) + 1;
    model.SetMapEvents(0, 0, m, static_cast<int32_t>(n));
    model.SetMapEvents(1, n, m, static_cast<int32_t>(victim));
    model.SetMapEvents(2, n, m, static_cast<int32_t>(killer));
  };
  addFrag(1, 2, 1);
  addFrag(1, 2, 1);
  AddMapFinals(model, AllDataRecord, 1);
  // This has to precede the setup of record 2, whose starting skills are read from LastSkill.
  UpDateLastSkill(model, 1);
  // The slots are in the reverse order of the roster, so anything that matched by slot number
  // instead of name would swap the two players.
  model.SetSlotName(2, 1, "b");
  model.SetSlotName(2, 2, "a");
  model.SetMapPlayerCount(2, 2);
  // LastSkill is indexed by roster player: slot 1 is b, who is player 2.
  model.SetStat(2, 1, ColSkill, model.LastSkill(2));
  model.SetStat(2, 2, ColSkill, model.LastSkill(1));
  addFrag(2, 2, 1);
  AddMapFinals(model, AllDataRecord, 2);
  UpDateLastSkill(model, 2);
  model.SetGameCount(2);
  // For a game g, entry 0 of its column is its number of records and entry 1 its first record.
  // Column 0 then gets both records.
  model.SetGameMaps(0, 1, 1);
  model.SetGameMaps(1, 1, 1);
  model.SetGameMaps(0, 2, 1);
  model.SetGameMaps(1, 2, 2);
  model.SetGameMaps(0, 0, 2);
  model.SetGameMaps(2, 0, 2);
  return model;
}

TEST(Totals, AllGamesShowLastSkillAndAGameReplaysFromTheStart) {
  StatisticsModel model = TwoGames();
  // a: 1000 -> 1005 -> 1010, then loses 5 to b (1000 -> 1005).
  EXPECT_EQ(model.LastSkill(1), 1005);
  EXPECT_EQ(model.LastSkill(2), 1005);
  const StatisticsModel stored = model;

  CalcAllMapsTotals(model);
  const int scratch = model.ScratchRecord();
  EXPECT_EQ(model.MapPlayerCount(scratch), 2);
  EXPECT_EQ(model.Stat(scratch, 1, ColKills), 2);
  EXPECT_EQ(model.Stat(scratch, 2, ColKills), 1);
  EXPECT_EQ(model.FragMatrix(scratch, 1, 2), 1);
  // Over all games the skill is the current LastSkill, not a sum and not a replay.
  EXPECT_EQ(model.Stat(scratch, 1, ColSkill), 1005);
  EXPECT_EQ(model.Stat(scratch, 2, ColSkill), 1005);

  CalcGameTotals(model, 2);
  EXPECT_EQ(model.Stat(scratch, 1, ColKills), 0);
  EXPECT_EQ(model.Stat(scratch, 2, ColKills), 1);
  EXPECT_EQ(model.Stat(scratch, 2, ColSkill), 1005);  // replayed from 1000 over game 2 only
  // Starting again from 1000, a has nothing to lose to b because of the floor.
  EXPECT_EQ(model.Stat(scratch, 1, ColSkill), 1000);

  // Totals never touch a stored record.
  for (int m = 0; m <= 2; ++m)
    for (int s = 1; s <= 2; ++s)
      for (int c = 1; c <= ColumnCount; ++c) EXPECT_EQ(model.Stat(m, s, c), stored.Stat(m, s, c));
}

// A year in small: more records and players than one thread or one block of rows takes, so
// the totals split over threads and blocks. They must equal the sums of record after record,
// column values added in order (as floats, whose sums depend on it).
TEST(Totals, ALargeTotalEqualsTheSumsOfRecordAfterRecord) {
  constexpr int kPlayers = 2100, kRecords = 2600, kSlots = 9;
  StatisticsModel model;
  // Record 0 holds the roster, so one record more than the levels is needed.
  model.SetArrays(kRecords + 1, kPlayers + 1);
  for (int p = 1; p <= kPlayers; ++p) {
    model.SetSlotName(AllDataRecord, p, "p" + std::to_string(p));
    // A different skill for each player lets a mixed-up row show in the skill column as well.
    model.SetLastSkill(p, 1000 + p);
  }
  model.SetMapPlayerCount(AllDataRecord, kPlayers);
  uint32_t seed = 12345;
  auto random = [&](uint32_t below) {
    // The fixed seed makes every run the same. The low bits of such a generator repeat quickly, so
    // the result is taken from the higher ones.
    seed = seed * 1103515245 + 12345;
    return (seed >> 8) % below;
  };
  // Expected sums, one row per victim and one column per killer. Index 0 collects whoever is not
  // on the roster.
  std::vector<int64_t> frags(static_cast<size_t>(kPlayers + 1) * (kPlayers + 1), 0);
  std::vector<std::array<float, 16>> columns(kPlayers + 1, std::array<float, 16>{});
  for (int r = 1; r <= kRecords; ++r) {
    std::vector<int> player(kSlots + 1, 0);
    for (int s = 1; s <= kSlots; ++s) {
      // Now and then a name the roster lacks (summed into slot 0) or one in capitals.
      if (r % 50 == 0 && s == 1) {
        model.SetSlotName(r, s, "stranger");
        continue;
      }
      int p;
      // Draws again until the player is new to this record, so one level never names a player
      // twice.
      do p = static_cast<int>(random(kPlayers)) + 1;
      while (std::find(player.begin(), player.end(), p) != player.end());
      player[static_cast<size_t>(s)] = p;
      // Every seventh record writes the names in capitals, which must still find the same roster
      // players.
      model.SetSlotName(r, s, (r % 7 == 0 ? "P" : "p") + std::to_string(p));
    }
    model.SetMapPlayerCount(r, kSlots);
    for (int v = 1; v <= kSlots; ++v) {
      for (int k = 1; k <= kSlots; ++k) {
        const auto f = static_cast<int32_t>(random(5));
        model.SetFragMatrix(r, v, k, f);
        frags[static_cast<size_t>(player[static_cast<size_t>(v)]) * (kPlayers + 1) + player[static_cast<size_t>(k)]] +=
            f;
      }
      for (int c = 1; c <= ColumnCount; ++c) {
        const float value = static_cast<float>(random(1000)) / 10.0f;
        model.SetStat(r, v, c, value);
        float& sum = columns[static_cast<size_t>(player[static_cast<size_t>(v)])][static_cast<size_t>(c)];
        // Added in double and rounded back to float after each record. Keeping the sum in double
        // throughout could end in a different last digit.
        sum = static_cast<float>(static_cast<double>(sum) + value);
      }
    }
  }
  model.SetGameMaps(0, 0, kRecords);

  CalcAllMapsTotals(model);
  const int scratch = model.ScratchRecord();
  ASSERT_EQ(model.MapPlayerCount(scratch), kPlayers);
  int wrongCells = 0, wrongColumns = 0;
  std::vector<int32_t> row(kPlayers);
  for (int d = 0; d <= kPlayers; ++d) {
    // The row holds killers 1 to kPlayers from index 0 on, so killer 0 is read separately and
    // killer k is at k - 1.
    model.FragRow(scratch, d, kPlayers, row.data());
    const int64_t* expected = frags.data() + static_cast<size_t>(d) * (kPlayers + 1);
    wrongCells += model.FragMatrix(scratch, d, 0) != expected[0];
    for (int k = 1; k <= kPlayers; ++k) wrongCells += row[static_cast<size_t>(k) - 1] != expected[k];
    for (int c = 1; c <= ColumnCount; ++c) {
      if (c == ColEfficiency || c == ColFrags || c == ColTotalPoints) continue;  // derived from the sums
      const float want =
          c == ColSkill ? static_cast<float>(1000 + d) : columns[static_cast<size_t>(d)][static_cast<size_t>(c)];
      // Slot 0 is no player and has no LastSkill, so its skill is left out while its other sums
      // are checked.
      if (d > 0 || c != ColSkill) wrongColumns += model.Stat(scratch, d, c) != want;
    }
  }
  // Mismatches are counted, so a failure gives one message instead of up to 4.4 million.
  EXPECT_EQ(wrongCells, 0);
  EXPECT_EQ(wrongColumns, 0);
}

TEST(CalcSkillForAllMaps, ReplaysEveryRecordAndRestartsWithoutRecords) {
  StatisticsModel model = TwoGames();
  const StatisticsModel analysed = model;
  // Both the roster's skill and a stored level's skill are spoilt. Comparing whole models shows
  // that the replay restores them and changes nothing else.
  model.SetLastSkill(1, 1700);
  model.SetStat(2, 1, ColSkill, 3000);
  CalcSkillForAllMaps(model);
  EXPECT_EQ(model, analysed);

  model.SetGameMaps(0, 0, 0);  // every record deleted
  CalcSkillForAllMaps(model);
  EXPECT_EQ(model.LastSkill(1), kStartSkill);
  EXPECT_EQ(model.LastSkill(2), kStartSkill);
}

}  // namespace
}  // namespace kordex
