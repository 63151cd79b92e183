/*
 * Checks ClanScores on hand-made games: which records count as clan matches, how one match is
 * scored, and how the All Maps summary adds matches up. The fixture holds the clans, players and
 * frags; Select(0, 0) fills the main window's selectors, and Activate then lists clans and
 * matches. ClanClick changes the chosen clan, MapClick the match, and the grid, labels and names
 * are read back. The view works on the fixture's selection, so scoring a match also moves the main
 * window.
 */
#include "kordex/views/clan_scores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/kordex/views/team_clan_fixture.h"

namespace kordex {
namespace {

using ::testing::ElementsAre;
using testing::ScoreFixture;

class ClanScoresTest : public ::testing::Test {
 protected:
  ClanScoresTest() {
    // Clan numbers follow the order of these calls and start at 1, with 0 for no clan. The
    // window's list counts from 0, so the tests click bravo - 1 to choose Bravo.
    alpha = f.AddClan("Alpha");
    bravo = f.AddClan("Bravo");
    delta = f.AddClan("Delta");
  }
  // A record of game 1 whose slots are the given players, with their clans.
  int Map(const std::string& title, const std::vector<std::pair<std::string, int>>& players) {
    std::vector<std::string> names;
    for (const auto& [name, clan] : players) {
      f.Member(name, clan);
      names.push_back(name);
    }
    return f.AddMap(game, title, names);
  }

  // Members are built in the order written. Both the game and the view need f, so it must stay
  // first.
  ScoreFixture f;
  int game = f.AddGame("Friday");
  int alpha = 0, bravo = 0, delta = 0;
  ClanScores clans{f.selection};
};

TEST_F(ClanScoresTest, MatchIsAnotherClanInALaterSlotThanTheChosenClansFirstPlayer) {
  struct Case {
    const char* what;
    std::vector<int> slotClans;  // clan of slot 1, 2, ... (0: none)
    bool match;
  };
  // The first slot of the chosen clan, Alpha (1), is the starting point. With {2, 1} that is slot
  // 2 and nothing follows, so there is no match; with {2, 1, 2} clan 2 follows in slot 3, so there
  // is one.
  for (const Case& c : std::vector<Case>{{"own and clanless only", {1, 0, 0}, false},
                                         {"other clan after own", {1, 0, 2}, true},
                                         {"other clan only before own", {2, 1}, false},
                                         {"one more of the other clan after", {2, 1, 2}, true},
                                         {"own clan alone", {1, 1}, false}}) {
    SCOPED_TRACE(c.what);
    ScoreFixture g;
    const int gm = g.AddGame("Game");
    g.AddClan("Alpha");
    g.AddClan("Bravo");
    std::vector<std::string> names;
    for (size_t i = 0; i < c.slotClans.size(); ++i) {
      names.push_back("P" + std::to_string(i + 1));
      g.Member(names.back(), c.slotClans[i]);
    }
    g.AddMap(gm, "dm1", names);
    g.AddMap(gm, "dm1", names);
    g.Select(0, 0);
    ClanScores view{g.selection};
    view.Activate();
    // The same level played twice is listed twice under its title.
    EXPECT_EQ(view.ClanMatchCount(), c.match ? 2 : 0);
    const std::vector<std::string> expected =
        c.match ? std::vector<std::string>{"All Maps", "dm1", "dm1"} : std::vector<std::string>{"All Maps"};
    EXPECT_EQ(view.MapList(), expected);
  }
}

TEST_F(ClanScoresTest, OneMatchSumsBothClansAndStatesTheResult) {
  const int r = Map("dm2", {{"Ann", alpha}, {"Bob", bravo}, {"Amy", alpha}, {"Zed", 0}});
  f.Frag(r, "Ann", "Bob", 20);
  f.Frag(r, "Amy", "Bob", 10);
  f.Frag(r, "Bob", "Ann", 25);
  f.Frag(r, "Zed", "Ann", 5);  // Zed, of no clan, counts for neither
  f.Select(0, 0);
  clans.Activate();
  EXPECT_THAT(clans.ClanList(), ElementsAre("Alpha", "Bravo", "Delta"));
  clans.MapClick(1);

  EXPECT_THAT(clans.ClanPlayerName(0), ElementsAre("Ann", "Amy"));
  EXPECT_THAT(clans.ClanPlayerName(1), ElementsAre("Bob"));
  EXPECT_THAT(clans.ClanPlayerName(2), ElementsAre("Zed"));
  EXPECT_EQ(clans.Label1(0), "Alpha won by 5 points!");
  EXPECT_EQ(clans.Label1(1), "Bravo lost by 5 points!");
  EXPECT_EQ(clans.Label1(2), "Players without or third Clan");
  EXPECT_TRUE(clans.Label1Visible(0) && clans.ClanPlayerNameVisible(2));

  const Grid& g = clans.ClanGrid();
  ASSERT_EQ(g.Rows(), 7);  // no CTF points: the six basic rows
  ASSERT_EQ(g.Cols(), 4);
  EXPECT_EQ(g.Text(0, 1), "Alpha");
  EXPECT_EQ(g.Text(0, 2), "Bravo");
  EXPECT_EQ(g.Text(0, 3), "Totals");
  EXPECT_EQ(g.Text(ColFrags, 0), "Frags");
  EXPECT_EQ(g.Text(ColKills, 1), "30");
  EXPECT_EQ(g.Text(ColKills, 2), "25");
  EXPECT_EQ(g.Text(ColKills, 3), "55");
  // Ann's deaths by Zed do count, although his frags do not: 25 + 5 = 30. Alpha's efficiency is
  // therefore 30 / (30 + 30) = 50.000, and Bravo's is 25 / (25 + 30) = 45.455.
  EXPECT_EQ(g.Text(ColDeaths, 1), "30");
  EXPECT_EQ(g.Text(ColEfficiency, 1), "50.000");
  EXPECT_EQ(g.Text(ColEfficiency, 2), "45.455");
  // The main window was moved to "All Games" and the match's record.
  EXPECT_EQ(f.selection.GameIndex(), 0);
  EXPECT_EQ(f.selection.MapIndex(), r);

  // The same match seen from the loser's side.
  clans.ClanClick(bravo - 1);
  // Bob holds slot 2, so Bravo has this match because Amy of Alpha sits behind him in slot 3; Ann
  // in slot 1 would not be enough.
  ASSERT_EQ(clans.ClanMatchCount(), 1);
  clans.MapClick(1);
  EXPECT_EQ(clans.Label1(0), "Bravo lost by 5 points!");
  EXPECT_EQ(clans.Label1(1), "Alpha won by 5 points!");
}

TEST_F(ClanScoresTest, DrawAndTheTwoDigitEfficiency) {
  const int r = Map("dm3", {{"Ann", alpha}, {"Bob", bravo}});
  f.Frag(r, "Ann", "Bob");
  f.Frag(r, "Bob", "Ann");
  f.Select(0, 0);
  clans.Activate();
  clans.MapClick(1);
  EXPECT_EQ(clans.Label1(0), "Alpha drew with 1 points!");
  EXPECT_EQ(clans.Label1(1), "Bravo drew with 1 points!");
  // One frag earns no efficiency.
  EXPECT_EQ(clans.ClanGrid().Text(ColEfficiency, 1), "00.000");
  EXPECT_EQ(clans.ClanGrid().Text(ColEfficiency, 3), "50.000");
}

TEST_F(ClanScoresTest, ThreeClansAndHiddenMembers) {
  const int r = Map("ctf1", {{"Ann", alpha}, {"Dan", delta}, {"Amy", alpha}, {"Bob", bravo}});
  f.Frag(r, "Ann", "Bob", 4);
  f.Frag(r, "Amy", "Bob", 6);  // Amy is hidden below
  f.Frag(r, "Dan", "Ann", 3);
  f.Frag(r, "Bob", "Ann", 9);
  f.Event(r, "Bob", 3);  // a flag capture
  f.model.SetPlayerHidden(f.model.FindSlot(AllDataRecord, "Amy"), true);
  f.Select(0, 0);
  clans.Activate();
  clans.MapClick(1);

  // The other clan of the slot found last is the opponent; Dan's clan is a third one.
  EXPECT_EQ(clans.OpponentClan(), bravo);
  EXPECT_THAT(clans.ClanPlayerName(1), ElementsAre("Bob"));
  EXPECT_THAT(clans.ClanPlayerName(2), ElementsAre("Dan"));
  const Grid& g = clans.ClanGrid();
  // One flag capture in the match is enough to bring in the CTF rows: 14 score rows and the
  // header.
  ASSERT_EQ(g.Rows(), 15);
  EXPECT_EQ(g.Text(ColKills, 1), "4");  // Amy is hidden: her frags count for no one
  EXPECT_EQ(g.Text(ColDeaths, 2), "4");
  EXPECT_EQ(g.Text(ColFlagCaptures, 2), "15");
  // Bob's 9 frags and 15 capture points make 24. Ann's 4 bring the totals to 28 and leave Alpha 20
  // behind; the 3 frags of Dan's clan are in neither figure.
  EXPECT_EQ(g.Text(ColTotalPoints, 2), "24");
  EXPECT_EQ(g.Text(ColTotalPoints, 3), "28");
  EXPECT_EQ(clans.Label1(1), "Bravo won by 20 points!");
  EXPECT_EQ(clans.Label1(0), "Alpha lost by 20 points!");
}

TEST_F(ClanScoresTest, SummaryAddsUpMatchesPerOpponentAndBalancesSumToZero) {
  const int won = Map("dm1", {{"Ann", alpha}, {"Bob", bravo}});
  f.Frag(won, "Ann", "Bob", 7);
  f.Frag(won, "Bob", "Ann", 2);
  const int lost = Map("dm2", {{"Ann", alpha}, {"Bob", bravo}});
  f.Frag(lost, "Ann", "Bob", 1);
  f.Frag(lost, "Bob", "Ann", 4);
  const int drawn = Map("dm3", {{"Amy", alpha}, {"Dan", delta}});
  f.Frag(drawn, "Amy", "Dan", 3);
  f.Frag(drawn, "Dan", "Amy", 3);
  Map("dm4", {{"Bob", bravo}, {"Dan", delta}});  // not Alpha's match
  f.Member("Cid", alpha);                        // a member who never played
  f.Select(0, 0);
  clans.Activate();

  EXPECT_EQ(clans.ClanMatchCount(), 3);
  // Row 0 of the map list is All Maps, so activation opens with the summary. That has no single
  // opponent, so the result label and the two other name lists are hidden.
  EXPECT_EQ(clans.MapIndex(), 0);
  EXPECT_FALSE(clans.Label1Visible(0) || clans.ClanPlayerNameVisible(1) || clans.ClanPlayerNameVisible(2));
  EXPECT_TRUE(clans.ClanPlayerNameVisible(0));
  // In the summary the names are the clan's members from the roster, so Cid is listed though no
  // record has him.
  EXPECT_THAT(clans.ClanPlayerName(0), ElementsAre("Ann", "Amy", "Cid"));
  const Grid& g = clans.ClanGrid();
  EXPECT_EQ(g.FixedCols(), 0);
  // Alpha's balance is (7 - 2) + (1 - 4) = 2, and Bravo's is the same with the sign turned. The 3
  // to 3 draw with Delta is neither a win nor a loss, yet Delta still gets its row.
  EXPECT_EQ(g.ToTabSeparated(),
            "\tWins\tLosses\tPoint-Balance\n"
            "Alpha\t1\t1\t2\n"
            "Bravo\t1\t1\t-2\n"
            "Delta\t0\t0\t0\n");
  // The main window is left on the last match.
  EXPECT_EQ(f.selection.MapIndex(), drawn);

  // Bravo met Alpha only in earlier slots; its one match is the scoreless one against Delta.
  clans.ClanClick(bravo - 1);
  EXPECT_EQ(clans.ClanGrid().ToTabSeparated(),
            "\tWins\tLosses\tPoint-Balance\n"
            "Bravo\t0\t0\t0\n"
            "Delta\t0\t0\t0\n");
}

TEST_F(ClanScoresTest, EveryActivationStartsAgainAtTheFirstClan) {
  // The slots Bravo, Alpha, Bravo give both clans a match, since each has the other behind its
  // first player.
  const int r = Map("dm1", {{"Bob", bravo}, {"Ann", alpha}, {"Ben", bravo}});
  f.Frag(r, "Bob", "Ann", 2);
  f.Select(0, 0);
  clans.Activate();
  clans.ClanClick(bravo - 1);
  EXPECT_EQ(clans.ChosenClan(), bravo);
  f.AddClan("Echo");
  clans.Activate();
  EXPECT_EQ(clans.ChosenClan(), alpha);
  EXPECT_EQ(clans.ClanIndex(), 0);
  EXPECT_EQ(clans.ClanList().size(), 4u);
  EXPECT_EQ(clans.ClanGrid().Text(1, 0), "Alpha");
}

TEST_F(ClanScoresTest, RefusesToScoreATableTheMainWindowCouldNotShow) {
  const int r = Map("dm1", {{"Ann", alpha}, {"Bob", bravo}});
  f.Frag(r, "Ann", "Bob");
  // The selectors were never filled, so "All Games" cannot be selected.
  EXPECT_THROW(clans.Activate(), KordexError);
}

TEST(ClanScoresNoClans, ShowsAnEmptyWindow) {
  testing::ScoreFixture f;
  ClanScores clans{f.selection};
  // No Select call comes first here either, yet nothing is thrown: without clans there is no match
  // to score.
  clans.Activate();
  EXPECT_TRUE(clans.ClanList().empty());
  EXPECT_TRUE(clans.MapList().empty());
  EXPECT_EQ(clans.ClanGrid().Rows(), 0);
}

}  // namespace
}  // namespace kordex
