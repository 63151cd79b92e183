/*
 * Checks the in-memory model of games, map records, players and clans. Record 0 holds the overall
 * roster, map records are numbered from 1, and a scratch record has an index of its own; slots
 * within a record also count from 1. Bad indexes and overflow raise KordexError instead of
 * touching data. Frag cells and events are packed by width, but reading and comparing go by value.
 * A change point is kept before a change and then either restored, which undoes it, or dropped,
 * which lets it stand.
 */
#include "kordex/store/statistics_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace kordex {
namespace {

TEST(StatisticsModel, StartsEmptyWithDefaultLimits) {
  StatisticsModel model;
  // Years of a busy server, within the file's 32-bit fields.
  EXPECT_EQ(model.MaxMaps(), 1'000'000);
  EXPECT_EQ(model.MaxPlayers(), 100'000);
  EXPECT_EQ(model.GameCount(), 0);
  EXPECT_EQ(model.MapRecordCount(), 0);
  EXPECT_EQ(model.PlayerCount(), 0);
  EXPECT_EQ(model.ClanCount(), 0);
  EXPECT_EQ(model.ScratchRecord(), 1'000'000);
}

TEST(StatisticsModel, IndexOutOfRangeIsAnErrorNotPerformed) {
  StatisticsModel model;
  // Small limits bring the bounds within reach: with 10 maps and 4 players, record 11 and slot 5
  // lie just past them.
  model.SetArrays(10, 4);
  // Runs one call and fails if it throws nothing or throws another error number. An exception of
  // another type is not caught here and fails the whole test.
  auto expectSubscript = [](auto&& action) {
    try {
      action();
      ADD_FAILURE() << "no error";
    } catch (const KordexError& e) {
      EXPECT_EQ(e.number(), 9);
      EXPECT_EQ(GeneralErrorMessage(e), "Something went wrong: 9 Subscript out of range");
    }
  };
  expectSubscript([&] { model.SetSlotName(11, 1, "x"); });
  expectSubscript([&] { model.SetStat(1, 5, 1, 1.0f); });
  expectSubscript([&] { model.SetStat(1, 1, 16, 1.0f); });
  expectSubscript([&] { (void)model.FragMatrix(1, -1, 0); });
  expectSubscript([&] { model.SetMapEvents(1, -1, 1, 2); });
  expectSubscript([&] { model.SetMapEvents(3, 1, 1, 2); });
  expectSubscript([&] { (void)model.GameMaps(11, 0); });
  expectSubscript([&] { model.SetClanName(101, "x"); });
}

TEST(StatisticsModel, FragMatrixAndOverflow) {
  StatisticsModel model;
  model.SetFragMatrix(1, 1, 2, 100);
  EXPECT_EQ(model.FragMatrix(1, 1, 2), 100);
  EXPECT_EQ(model.FragMatrix(1, 2, 1), 0);
  // Cells never written read as 0, even far beyond those stored so far; reading them is no error.
  EXPECT_EQ(model.FragMatrix(1, 50, 50), 0);
  model.SetFragMatrix(1, 40, 3, 7);  // growing keeps earlier cells
  EXPECT_EQ(model.FragMatrix(1, 1, 2), 100);
  EXPECT_EQ(model.FragMatrix(1, 40, 3), 7);
  model.SetFragMatrix(1, 1, 1, INT32_MAX);  // far past the old 16-bit ceiling
  try {
    // INT32_MAX + 1 does not fit the cell, so the add must raise error 6 and leave the old value,
    // neither wrapping nor storing a partial result.
    model.AddFragMatrix(1, 1, 1, 1);
    ADD_FAILURE() << "no overflow";
  } catch (const KordexError& e) {
    EXPECT_EQ(e.number(), 6);
  }
  EXPECT_EQ(model.FragMatrix(1, 1, 1), INT32_MAX);
}

TEST(StatisticsModel, SlotLookupAndSlotMapIgnoreCase) {
  StatisticsModel model;
  model.SetSlotName(0, 1, "Alpha");
  model.SetSlotName(0, 2, "bravo");
  model.SetMapPlayerCount(0, 2);
  model.SetSlotName(3, 1, "BRAVO");
  model.SetSlotName(3, 2, "charlie");
  model.SetSlotName(3, 3, "alpha");
  model.SetMapPlayerCount(3, 3);
  EXPECT_EQ(model.FindSlot(0, "ALPHA"), 1);
  EXPECT_EQ(model.FindSlot(0, "delta"), 0);
  // Gives, for each slot of record 3, the slot of the same name in record 0. BRAVO is roster slot
  // 2, charlie is not in the roster and gets 0, alpha is slot 1. Element 0 is only filler, since
  // slots count from 1.
  EXPECT_EQ(model.SlotMapOf(3, 0), (std::vector<int32_t>{0, 2, 0, 1}));
  EXPECT_TRUE(SameName("\xC4gir", "\xE4GIR"));  // Latin-1 capitals too
}

TEST(StatisticsModel, ZeroTheMapClearsEverythingButSlotNames) {
  StatisticsModel model;
  model.SetMapPlayerCount(0, 2);
  model.SetMapName(2, "dm4");
  model.SetMapPlayerCount(2, 2);
  model.SetSlotName(2, 1, "a");
  model.SetStat(2, 1, ColSkill, 1000);
  model.SetSlotTeam(2, 2, kTeamRed);
  model.SetFragMatrix(2, 1, 2, 3);
  model.SetMapEvents(1, 1, 2, 1);
  model.SetMapEvents(2, 1, 2, 2);
  model.SetMapEvents(0, 0, 2, 1);
  model.SetStat(2, 1, ColTotalCTF, 15);
  EXPECT_TRUE(model.IsCTF(2));
  model.ZeroTheMap(2);
  EXPECT_EQ(model.MapName(2), "");
  EXPECT_EQ(model.MapPlayerCount(2), 0);
  EXPECT_EQ(model.Stat(2, 1, ColSkill), 0);
  EXPECT_EQ(model.SlotTeam(2, 2), 0);
  EXPECT_EQ(model.FragMatrix(2, 1, 2), 0);
  EXPECT_EQ(model.MapEvents(0, 0, 2), 0);
  EXPECT_EQ(model.MapEvents(1, 1, 2), 0);
  // The player count went to 0 but the name stays, so a slot beyond the count can still hold text.
  EXPECT_EQ(model.SlotName(2, 1), "a");
  EXPECT_FALSE(model.IsCTF(2));
}

// Frag cells and events are stored in the width their values need: every value of the 32-bit
// range comes back as written, however the values before it were stored.
TEST(StatisticsModel, PackedCellsKeepEveryValueAcrossWidths) {
  // Values on both sides of the 8-bit and 16-bit limits: 127 fits a signed byte, 128 does not. The
  // closing 5 checks a small value written after the widest ones.
  const std::vector<int32_t> values = {0,     1,      -1,    127,    -128,      128,       -129,
                                       32767, -32768, 32768, -32769, INT32_MAX, INT32_MIN, 5};
  StatisticsModel model;
  model.SetArrays(10, 20);
  const int n = static_cast<int>(values.size());
  // Cell by cell, each write possibly widening the ones before it.
  for (int k = 1; k <= n; ++k) model.SetFragMatrix(1, 2, k, values[static_cast<size_t>(k - 1)]);
  std::vector<int32_t> row(static_cast<size_t>(n));
  model.FragRow(1, 2, n, row.data());
  EXPECT_EQ(row, values);
  // Whole rows, narrow ones after a wide one.
  model.SetFragRow(2, 1, values.data() + 9, 5);
  // Writes 0, 1 and -1, which fit the narrowest width, after a row that needed 32 bits. Both rows
  // must still read back correctly.
  model.SetFragRow(2, 2, values.data(), 3);
  model.FragRow(2, 1, 5, row.data());
  // Only the first five elements were read anew; the rest of row is left from the read before, so
  // just those five are compared with the last five values.
  EXPECT_EQ(std::vector<int32_t>(row.begin(), row.begin() + 5), std::vector<int32_t>(values.begin() + 9, values.end()));
  EXPECT_EQ(model.FragMatrix(2, 2, 3), -1);
  // Events, as a list and one value at a time.
  std::vector<StatisticsModel::EventPair> events;
  // Pairs each value with the one before it, 13 pairs from 14 values, so both halves of an event
  // meet every width.
  for (size_t k = 0; k + 1 < values.size(); ++k) events.push_back({values[k + 1], values[k]});
  model.SetEventList(3, events);
  EXPECT_EQ(model.EventList(3), events);
  model.SetMapEvents(0, 0, 4, 2);
  model.SetMapEvents(1, 1, 4, 3);
  model.SetMapEvents(2, 2, 4, INT32_MIN);
  EXPECT_EQ(model.MapEvents(1, 1, 4), 3);
  // Event 1 was given only its first half, 3, so its second half reads as 0. The first argument
  // picks the half, the second the event, the third the record.
  EXPECT_EQ(model.MapEvents(2, 1, 4), 0);
  EXPECT_EQ(model.MapEvents(2, 2, 4), INT32_MIN);
  // The same values stored narrow and wide are the same model.
  StatisticsModel narrow = model, wide = model;
  narrow.SetEventList(5, {{1, -2}});
  wide.SetEventList(5, {{1, INT32_MIN}});
  // Replaces INT32_MIN by -2 in the second half of event 1, so both models now hold the pair 1, -2
  // in record 5, reached by different routes. Equality must not depend on the width left behind.
  wide.SetMapEvents(2, 1, 5, -2);
  EXPECT_TRUE(narrow == wide);
}

// Whatever changes after a change point, restoring it gives the model exactly as it was, and
// dropping it keeps the change.
TEST(StatisticsModel, ChangePointPutsTheModelBackExactly) {
  StatisticsModel start;
  start.SetArrays(10, 6);
  start.SetMapPlayerCount(0, 2);
  start.SetSlotName(0, 1, "Ann");
  start.SetSlotName(0, 2, "Bob");
  start.SetLastSkill(1, 1200);
  for (int m = 1; m <= 2; ++m) {
    start.SetMapName(m, "dm" + std::to_string(m));
    start.SetMapPlayerCount(m, 2);
    start.SetFragMatrix(m, 1, 2, 40 * m);
    start.SetEventList(m, {{1, 2}, {2, -3}});
  }
  start.SetGameMaps(0, 0, 2);
  start.SetGameCount(1);
  start.SetGameName(1, "friday");
  // The scratch record gets data too, so that clearing it is a real change to undo.
  start.SetMapPlayerCount(start.ScratchRecord(), 2);
  start.SetStat(start.ScratchRecord(), 1, ColKills, 4);

  const std::vector<std::pair<const char*, std::function<void(StatisticsModel&)>>> changes = {
      {"an old record", [](StatisticsModel& m) { m.SetFragMatrix(1, 2, 1, 70000); }},
      {"a new record",
       [](StatisticsModel& m) {
         m.SetMapName(5, "dm5");
         m.SetGameMaps(0, 0, 5);
       }},
      {"all data and the roster",
       [](StatisticsModel& m) {
         m.SetSlotName(0, 3, "Cy");
         m.SetMapPlayerCount(0, 3);
         m.SetLastSkill(3, 900);
       }},
      {"the scratch record", [](StatisticsModel& m) { m.ZeroTheMap(m.ScratchRecord()); }},
      {"games and clans",
       [](StatisticsModel& m) {
         m.SetGameName(2, "saturday");
         m.SetGameCount(2);
         m.SetClanName(1, "reds");
       }},
      {"a cleared and a copied record",
       [](StatisticsModel& m) {
         m.ClearRecord(2);
         m.CopyRecord(1, 2);
         m.SetEventList(1, {});
       }},
      {"new limits",
       [](StatisticsModel& m) {
         m.SetMapName(1, "x");
         // Restoring must bring back the limits of 10 and 6 as well as the records.
         m.SetArrays(20, 8);
         m.SetMapName(3, "y");
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    StatisticsModel model = start;
    // Has to come before the change: restoring returns to the state at this call.
    model.KeepChangePoint();
    change(model);
    model.SetMapName(1, "renamed");  // a second write to a record already kept
    model.RestoreChangePoint();
    EXPECT_TRUE(model == start);
    // In the "new limits" case record 1 went from dm1 to x to renamed. The restore must give dm1,
    // the name at the change point, not the x that stood before the last write.
    EXPECT_EQ(model.MapName(1), "dm1");

    // Makes the same change with and without a change point. After the drop the two must be equal,
    // so keeping one leaves no trace in the data.
    StatisticsModel kept = start, changed = start;
    kept.KeepChangePoint();
    change(kept);
    kept.DropChangePoint();
    change(changed);
    EXPECT_TRUE(kept == changed);
    kept.RestoreChangePoint();  // none kept: nothing happens
    EXPECT_TRUE(kept == changed);
  }
}

}  // namespace
}  // namespace kordex
