#include "kordex/analysis/ctf_events.h"

#include <gtest/gtest.h>

#include "tests/kordex/analysis/analysis_fixture.h"

namespace kordex::testing {
namespace {

using Ctf = AnalysisTest;

TEST_F(Ctf, CarrierFragGoesToThePreviousKillerWhenUnpatched) {
  LogBuilder log;
  log.Level("ctf1")
      .Frag("Carrier", "Hunter")
      .Lost("Carrier", Flag::Blue)  // credited to Hunter
      .Lost("Carrier", Flag::Blue)  // a second one in a row earns nothing
      .Suicide("Carrier")
      .Lost("Carrier", Flag::Blue)  // after a suicide: nobody
      .Award(10, "Hunter");         // the patched server's sentence counts for nothing here
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  const int hunter = Slot(1, "Hunter");
  const int carrier = Slot(1, "Carrier");
  EXPECT_EQ(model.Stat(1, hunter, ColCarrierFrag), 2);
  EXPECT_EQ(model.Stat(1, carrier, ColCarrierFrag), 0);
  // Events: frag, (Hunter, -9), suicide, (Hunter, -10).
  ASSERT_EQ(model.MapEvents(0, 0, 1), 4);
  EXPECT_EQ(model.MapEvents(1, 2, 1), hunter);
  EXPECT_EQ(model.MapEvents(2, 2, 1), -9);
  EXPECT_EQ(model.MapEvents(2, 4, 1), -10);
  EXPECT_EQ(observer.last.Frags, "2");  // 1 + 2 - 1 + 0
  EXPECT_TRUE(model.IsCTF(1));
}

TEST_F(Ctf, PatchedServerCreditsTheNamedFraggerOnly) {
  options.PatchCTF = true;
  LogBuilder log;
  log.Level("ctf2").Frag("Carrier", "Hunter").Lost("Carrier", Flag::Red).Award(10, "Hunter");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  const int hunter = Slot(1, "Hunter");
  EXPECT_EQ(model.Stat(1, hunter, ColCarrierFrag), 2);
  ASSERT_EQ(model.MapEvents(0, 0, 1), 2);  // the kind-9 line recorded nothing
  EXPECT_EQ(model.MapEvents(1, 2, 1), hunter);
  EXPECT_EQ(model.MapEvents(2, 2, 1), -10);
  EXPECT_EQ(observer.last.Frags, "3");
}

TEST_F(Ctf, EveryKindBooksItsColumnAndPoints) {
  LogBuilder log;
  log.Level("ctf3").Frag("Red1", "Blue1");
  for (int i = 0; i < 3; ++i) log.Captured("Red1", Flag::Blue);
  log.Award(4, "Red1").Returned("Red1", Flag::Red).Award(6, "Red1").Award(7, "Red1").Award(8, "Red1");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  const int red = Slot(1, "Red1");
  EXPECT_EQ(model.Stat(1, red, ColFlagCaptures), 45);
  EXPECT_EQ(model.Stat(1, red, ColFlagDefences), 1);
  EXPECT_EQ(model.Stat(1, red, ColFlagReturns), 1);
  EXPECT_EQ(model.Stat(1, red, ColCarrierDefences), 2);
  EXPECT_EQ(model.Stat(1, red, ColCaptureAssists), 3);
  EXPECT_EQ(model.Stat(1, red, ColTotalCTF), 52);
  EXPECT_EQ(model.Stat(1, red, ColTotalPoints), 52);
  EXPECT_EQ(model.Stat(0, 1, ColTotalCTF), 52);  // Red1 is roster player 1
  EXPECT_EQ(observer.last.Frags, "53");
  for (int j = 2; j <= 4; ++j) EXPECT_EQ(model.MapEvents(2, j, 1), -3);
}

TEST_F(Ctf, DefencesAndReturnsAloneMakeACTFRecord) {
  LogBuilder log;
  log.Level("ctf4").Award(4, "A").Frag("B", "A").Line("B " + Glyphs("returned") + " the flag");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  EXPECT_TRUE(model.IsCTF(1));
  EXPECT_EQ(model.Stat(1, Slot(1, "B"), ColFlagReturns), 1);
}

TEST_F(Ctf, FlagWordsSetTheTeams) {
  LogBuilder log;
  log.Level("ctf5")
      .Frag("Taker", "Keeper")
      .Frag("Loser", "Returner")
      .Got("Taker", Flag::Blue)         // takes the blue flag: red
      .Returned("Keeper", Flag::Blue)   // returns the blue flag: blue
      .Returned("Returner", Flag::Red)  // returns the red flag: red
      .Lost("Loser", Flag::Red)         // loses the red flag: blue
      .Got("taker", Flag::Red)          // another spelling is another name here
      .Frag(Glyphs("Frost") + "01", "Keeper")
      .Got(Glyphs("Frost") + "01", Flag::Blue);  // stored converted, found all the same
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  EXPECT_EQ(model.SlotTeam(1, Slot(1, "Frost01")), kTeamRed);
  EXPECT_EQ(model.SlotTeam(1, Slot(1, "Taker")), kTeamRed);
  EXPECT_EQ(model.SlotTeam(1, Slot(1, "Keeper")), kTeamBlue);
  EXPECT_EQ(model.SlotTeam(1, Slot(1, "Returner")), kTeamRed);
  EXPECT_EQ(model.SlotTeam(1, Slot(1, "Loser")), kTeamBlue);
}

TEST(SpielerTeamZuordnen, TheLastFlagWordNamesThePlayerAndAWordAtTheStartFails) {
  StatisticsModel model;
  model.SetSlotName(1, 1, "Ann");
  model.SetSlotName(1, 2, "Ann " + Glyphs("lost"));
  model.SetMapPlayerCount(1, 2);
  // lost is searched first, got later: the text before got is the player.
  const std::string line = "Ann " + Glyphs("lost") + " " + Glyphs("got") + " the " + Glyphs("BLUE");
  SpielerTeamZuordnen(model, 1, line);
  EXPECT_EQ(model.SlotTeam(1, 1), kTeamBlue);
  EXPECT_EQ(model.SlotTeam(1, 2), kTeamRed);
  try {
    SpielerTeamZuordnen(model, 1, Glyphs("got") + " the flag");
    FAIL();
  } catch (const KordexError& e) {
    EXPECT_EQ(GeneralErrorMessage(e), "Something went wrong: 5 Invalid procedure call or argument");
  }
}

}  // namespace
}  // namespace kordex::testing
