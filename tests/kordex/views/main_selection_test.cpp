#include "kordex/views/main_selection.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "kordex/store/database_file.h"
#include "kordex/views/main_menu.h"
#include "tests/kordex/views/model_fixture.h"

namespace kordex {
namespace {

using testing::AddLevel;
using testing::ViewsModelBuilder;

// Two games: "mon" plays dm1 twice and e1m1, "tue" plays dm1 and DM1.
struct TwoGames : ::testing::Test {
  void SetUp() override {
    const int mon = b.AddGame("mon");
    AddLevel(b, mon, {"dm1", {"A", "B"}, {{"A", "B"}, {"A", "B"}}, {}, {}});
    AddLevel(b, mon, {"e1m1", {"A", "C"}, {{"A", "C"}}, {}, {}});
    AddLevel(b, mon, {"dm1", {"A", "B"}, {{"B", "A"}}, {}, {}});
    const int tue = b.AddGame("tue");
    AddLevel(b, tue, {"dm1", {"B", "C"}, {{"B", "C"}, {"B", "C"}, {"B", "C"}}, {}, {}});
    AddLevel(b, tue, {"DM1", {"A", "C"}, {{"C", "A"}}, {}, {}});
    selection.UpdateChooseDate();
  }
  // The shown value of a statistics row for a player's column.
  std::string Shown(const std::string& player, int column) const {
    const Grid& g = selection.Players();
    const int v = g.Cols() - 1;
    for (int c = 1; c <= v; ++c)
      if (g.Text(0, c) == player) return g.Text(v + column, c);
    return "absent";
  }

  ViewsModelBuilder b;
  StatisticsModel& model = b.model;
  DatabaseOptions options;
  MainSelection selection{model, options};
};

TEST_F(TwoGames, SelectorsListGamesAndTheSelectedGamesMaps) {
  EXPECT_EQ(selection.GameEntries(), (std::vector<std::string>{"All Games", "mon", "tue"}));
  EXPECT_EQ(selection.GameIndex(), 0);
  EXPECT_EQ(selection.MapIndex(), 0);
  EXPECT_EQ(selection.MapEntries(), (std::vector<std::string>{"All Maps", "dm1", "e1m1", "dm1", "dm1", "DM1"}));
  EXPECT_EQ(selection.CurrentMap(), model.ScratchRecord());

  selection.SelectGame(2);
  EXPECT_EQ(selection.CurrentGame(), 2);
  EXPECT_EQ(selection.MapEntries(), (std::vector<std::string>{"All Maps", "dm1", "DM1"}));
  selection.SelectMap(2);
  EXPECT_EQ(selection.CurrentMap(), 5);
  EXPECT_EQ(selection.SelectedRecord(), 5);
  EXPECT_EQ(selection.Players().Text(0, 1), "A");

  selection.UpdateChooseMap();  // no map selected: selecting nothing leaves the table alone
  EXPECT_EQ(selection.MapIndex(), kNoSelection);
  EXPECT_EQ(selection.SelectedRecord(), 0);
}

TEST_F(TwoGames, TotalsShowLastSkillForAllGamesAndReplayedSkillForOneGame) {
  for (int p = 1; p <= model.PlayerCount(); ++p)
    EXPECT_EQ(Shown(model.SlotName(0, p), ColSkill), std::to_string(model.LastSkill(p))) << p;
  EXPECT_EQ(Shown("C", ColKills), "4");

  selection.SelectGame(2);  // "tue" alone: C fragged B three times and was fragged by A once
  EXPECT_EQ(Shown("C", ColKills), "3");
  EXPECT_EQ(Shown("C", ColSkill), "1010");  // 1015 - 5, replayed from 1000 over this game only
  EXPECT_EQ(Shown("A", ColSkill), "1005");
}

TEST_F(TwoGames, ScoresByMapsTotalsOneTitleAcrossGames) {
  const std::string before = WriteDatabase(model, options);
  selection.SwitchMapsPlayed();
  ASSERT_TRUE(selection.ScoresByMaps());
  EXPECT_EQ(selection.TitleEntries(), (std::vector<std::string>{"DM1", "dm1", "e1m1"}));
  EXPECT_EQ(selection.TitleIndex(), 0);
  EXPECT_EQ(selection.TimesPlayed(), 1);
  EXPECT_EQ(Shown("A", ColKills), "1");

  selection.SelectTitle(1);
  EXPECT_EQ(selection.TimesPlayed(), 3);
  EXPECT_EQ(Shown("B", ColKills), "2");  // dm1 twice in "mon" and once in "tue"
  EXPECT_EQ(Shown("C", ColKills), "3");
  EXPECT_EQ(Shown("A", ColKills), "1");
  // Skill from 1000 over just these records: B +5 +5, then A +5 (B 1010 -> 1005), C +5 +5 +5.
  EXPECT_EQ(Shown("C", ColSkill), "1015");
  EXPECT_EQ(Shown("A", ColSkill), "1005");
  EXPECT_EQ(WriteDatabase(model, options), before);  // no stored record changed

  selection.UpdateChooseDate();  // a refill (after a load or a log) keeps the mode's table
  EXPECT_EQ(selection.TitleIndex(), 0);
  EXPECT_EQ(selection.TimesPlayed(), 1);

  selection.SelectGame(2);
  selection.SwitchMapsPlayed();
  EXPECT_FALSE(selection.ScoresByMaps());
  EXPECT_EQ(selection.GameIndex(), 0);
  EXPECT_EQ(selection.MapIndex(), 0);
  EXPECT_EQ(selection.MapEntries().size(), 6u);
}

TEST_F(TwoGames, TotalsAndTableAreMadeWhenFirstReadAsTheyWereChosen) {
  const int scratch = model.ScratchRecord();
  selection.SelectGame(1);                      // "mon": C's kills of this game only
  EXPECT_EQ(model.MapPlayerCount(scratch), 0);  // nothing made yet
  // Whatever record a view works on meanwhile, the totals are those chosen and the record
  // stays as it is.
  selection.SetCurrentMap(3);
  selection.MakeTotals();
  EXPECT_EQ(selection.CurrentGame(), 1);
  EXPECT_EQ(selection.CurrentMap(), 3);
  EXPECT_EQ(model.Stat(scratch, model.FindSlot(scratch, "C"), ColKills), 1);  // "tue" would give 3
  selection.SetCurrentMap(scratch);

  selection.SelectGame(0);
  selection.SetPlayerHidden(model.FindSlot(0, "A"), true);  // after the choice: A still shows
  EXPECT_EQ(Shown("A", ColKills), "2");
  EXPECT_EQ(Shown("C", ColKills), "4");
  selection.Redraw();
  EXPECT_EQ(Shown("A", ColKills), "absent");
}

TEST_F(TwoGames, ListenerHearsSelectionsMadeByCode) {
  int calls = 0;
  selection.SetListener([&] { ++calls; });
  selection.SelectMap(3);
  EXPECT_GT(calls, 0);
}

TEST(MnControl, EnablesByDataSelectionCtfAndClans) {
  ViewsModelBuilder b;
  StatisticsModel& model = b.model;
  DatabaseOptions options;
  MainSelection selection(model, options);
  selection.UpdateChooseDate();
  auto enabled = MnControl(model, selection);
  for (const char* name : {"MnLiga", "MnHistory", "MnDelete", "MnSave", "MnRanking", "MnRename", "MnPvP", "MnInfo",
                           "MnGraphs", "MnScoresbyMaps", "MnEdit", "MnCTFTeamScores", "MnClanTeamScores"})
    EXPECT_FALSE(enabled.at(name)) << name;
  model.SetClanCount(1);
  EXPECT_TRUE(MnControl(model, selection).at("MnClanTeamScores"));

  const int g = b.AddGame("ctf");
  AddLevel(b, g, {"ctf1", {"R", "B"}, {{"B", "R"}}, {}, {"R"}});
  AddLevel(b, g, {"dm1", {"R", "B"}, {{"B", "R"}}, {}, {}});
  selection.UpdateChooseDate();
  enabled = MnControl(model, selection);
  EXPECT_TRUE(enabled.at("MnSave"));
  EXPECT_TRUE(enabled.at("MnEdit"));
  EXPECT_FALSE(enabled.at("MnCTFTeamScores"));  // not for "All Games" with "All Maps"
  selection.SelectGame(1);
  EXPECT_TRUE(MnControl(model, selection).at("MnCTFTeamScores"));
  selection.SelectMap(2);
  EXPECT_FALSE(MnControl(model, selection).at("MnCTFTeamScores"));
}

TEST(MainMenu, EveryEntryHasAUniqueNameAndAKnownParent) {
  std::set<std::string> names;
  for (const MenuEntry& e : MainMenu()) {
    if (e.IsSeparator()) continue;
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    if (!e.parent.empty()) {
      EXPECT_TRUE(MainMenuEntry(e.parent).IsMenu()) << e.name;
    }
  }
  EXPECT_EQ(MainMenuEntry("MnDeletePlayer").caption, "This Player (only selected map)");
  EXPECT_EQ(MainMenuEntry("MnAddLog").caption, "Add a Zentor Log");
  EXPECT_THROW(MainMenuEntry("MnNothing"), KordexError);
}

TEST(MainMenu, EveryEntryHasAMnemonicOfItsCaptionUniqueInItsMenu) {
  std::map<std::string, std::set<char>> keysOfMenu;
  for (const MenuEntry& e : MainMenu()) {
    if (e.IsSeparator()) continue;
    EXPECT_NE(e.caption.find(e.key), std::string::npos) << e.name;
    const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(e.key)));
    EXPECT_TRUE(keysOfMenu[e.parent].insert(key).second) << e.name << " repeats " << key;
  }
  EXPECT_EQ(MainMenuEntry("MnFile").key, 'F');
}

}  // namespace
}  // namespace kordex
