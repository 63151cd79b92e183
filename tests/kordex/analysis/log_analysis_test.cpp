/*
 * Runs whole logs through AddLogFile and checks what they leave in the model, the dialogs, the
 * observer and logout.log. A level line opens a record, the lines after it fill that record's
 * slots, matrix and events, and the next level or the end of the log accepts or rejects it. An
 * accepted level is added into record 0, "All Data"; a rejected one gives its record back. The
 * fixture's model and observer live through a whole test, so tests that read several logs either
 * build on the earlier result or reset it themselves.
 */
#include "kordex/analysis/log_analysis.h"

#include <gtest/gtest.h>

#include <regex>

#include "kordex/analysis/formulas.h"
#include "tests/kordex/analysis/analysis_fixture.h"

namespace kordex::testing {
namespace {

using LogReader = AnalysisTest;

// The log mixes spellings on purpose: HERO and zed must land in the slots made for Hero and Zed,
// which is why two slots hold all four events.
TEST_F(LogReader, FragsMakeSlotsRosterPlayersMatrixAndEvents) {
  LogBuilder log;
  log.Line("Hero was split by Zed's arc rifle")  // before the first level: ignored
      .Level(Glyphs("Foundry"))
      .Frag("Hero", "Zed")
      .FragPlain("HERO", "zed")
      .Frag("Zed", "Hero")
      .Suicide("Zed");
  ASSERT_EQ(Add(log, "friday"), AddLogOutcome::Analysed);
  EXPECT_TRUE(dialogs.messages.empty());

  EXPECT_EQ(model.GameCount(), 1);
  EXPECT_EQ(model.GameName(1), "friday");
  EXPECT_EQ(model.MapRecordCount(), 1);
  // Entry 0 of a game's column is its number of levels, entry 1 the record of its first level.
  EXPECT_EQ(model.GameMaps(0, 1), 1);
  EXPECT_EQ(model.GameMaps(1, 1), 1);
  EXPECT_EQ(model.MapName(1), "Foundry");
  // Victim first, for the slots and for the roster.
  EXPECT_EQ(model.SlotName(1, 1), "Hero");
  EXPECT_EQ(model.SlotName(1, 2), "Zed");
  EXPECT_EQ(model.SlotName(0, 1), "Hero");
  EXPECT_EQ(model.SlotName(0, 2), "Zed");
  EXPECT_EQ(model.MapPlayerCount(1), 2);
  EXPECT_EQ(model.FragMatrix(1, 1, 2), 2);
  EXPECT_EQ(model.FragMatrix(1, 2, 1), 1);
  EXPECT_EQ(model.Stat(1, 2, ColKills), 2);
  EXPECT_EQ(model.Stat(1, 2, ColSuicides), 1);
  // Two kills less one suicide.
  EXPECT_EQ(model.Stat(1, 2, ColFrags), 1);
  EXPECT_EQ(model.Stat(0, 2, ColKills), 2);  // added into "All Data"
  ASSERT_EQ(model.MapEvents(0, 0, 1), 4);
  // Event 4 is the suicide: row 1 names the player's slot, and row 2 holds the negated kind where
  // a frag would have the killer's slot.
  EXPECT_EQ(model.MapEvents(1, 4, 1), 2);
  EXPECT_EQ(model.MapEvents(2, 4, 1), -KindSuicide);
  // Zed: 1000 +5 +5 = 1010, then loses 5 to Hero: 1005. Hero: 1000, floor, then +5.
  EXPECT_EQ(model.Stat(1, 1, ColSkill), 1005);
  // The suicide costs a point but no skill.
  EXPECT_EQ(model.LastSkill(2), 1005);
  EXPECT_EQ(observer.rosterChanges, 2);
  EXPECT_EQ(observer.finished, 1);
  // Three frags less one suicide, counted over both players.
  EXPECT_EQ(observer.last.Frags, "2");
  EXPECT_EQ(observer.last.Games, "1");
  EXPECT_TRUE(observer.last.OkEnabled);
  // The time taken differs from run to run, so only its form is checked: seconds with two
  // decimals.
  EXPECT_TRUE(std::regex_match(observer.last.ZeitAnzeige, std::regex("[0-9]+\\.[0-9]{2} s")))
      << observer.last.ZeitAnzeige;
}

TEST_F(LogReader, ANewLevelStartsFromLastSkill) {
  // The roster already knows this player, as after an earlier log. In the level the victim Rookie
  // takes slot 1, so the starting skill has to be found by name and not by slot number.
  model.SetSlotName(0, 1, "Veteran");
  model.SetMapPlayerCount(0, 1);
  model.SetLastSkill(1, 1240);
  LogBuilder log;
  log.Level("dm1").Frag("Rookie", "veteran");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  const int veteran = Slot(1, "Veteran");
  EXPECT_EQ(model.SlotName(1, veteran), "veteran");  // the slot keeps the log's spelling
  // 1240 from the roster plus 5 for the frag, not 1000 plus 5.
  EXPECT_EQ(model.Stat(1, veteran, ColSkill), 1245);
  EXPECT_EQ(model.LastSkill(1), 1245);
  // Only Rookie joined; "veteran" in small letters is the player already there.
  EXPECT_EQ(model.PlayerCount(), 2);
}

TEST_F(LogReader, LevelsAreAcceptedOrRejectedByPlayersAndMinimumPoints) {
  struct Case {
    double minimum;
    int frags, suicides;
    bool accepted;
  };
  // Every case has two players, so the points decide: 1 - 1 = 0 reaches a minimum of 0, 1 - 2 = -1
  // does not, and 3 reaches 3 but not 3.5.
  for (const Case& c : {Case{0, 1, 1, true}, Case{0, 1, 2, false}, Case{3, 3, 0, true}, Case{3.5, 3, 0, false}}) {
    // Each case needs an empty model, or the records and games of the case before would be counted
    // too.
    StatisticsModel fresh;
    model = fresh;
    options.MinimumPoints = c.minimum;
    LogBuilder log;
    log.Level("dm2");
    for (int i = 0; i < c.frags; ++i) log.Frag("A", "B");
    for (int i = 0; i < c.suicides; ++i) log.Suicide("B");
    ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
    EXPECT_EQ(model.MapRecordCount(), c.accepted ? 1 : 0) << c.minimum << " " << c.frags << " " << c.suicides;
    // The game is entered even when its only level is rejected.
    EXPECT_EQ(model.GameCount(), 1);
    // The count starts again with each log: the last case shows 1, although an earlier case was
    // rejected as well.
    EXPECT_EQ(observer.last.Rejected, c.accepted ? "0" : "1");
  }
}

TEST_F(LogReader, ARejectedLevelLeavesNoRecordAndItsRecordIsReused) {
  LogBuilder log;
  log.Level("solo")
      .Suicide("Loner")  // one player: rejected
      .Level("duel")
      .Frag("A", "B")  // accepted into the reused record
      .Level("tail")
      .Suicide("Loner");  // rejected at the end
  // "solo" opens record 1 and is rejected, "duel" takes record 1 again, and "tail" opens record 2,
  // which must be cleared when the log ends.
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  EXPECT_EQ(model.MapRecordCount(), 1);
  EXPECT_EQ(model.MapName(1), "duel");
  EXPECT_EQ(model.GameMaps(0, 1), 1);
  EXPECT_EQ(model.GameMaps(2, 0), 0);
  EXPECT_EQ(model.MapName(2), "");
  EXPECT_EQ(observer.last.Rejected, "2");
  EXPECT_EQ(observer.last.Games, "1");
  // The observer hears of accepted levels only, by record number.
  EXPECT_EQ(observer.accepted, std::vector<int>{1});
  // The rejected levels' players stay on the roster, as they joined it while reading.
  EXPECT_EQ(model.PlayerCount(), 3);
}

TEST_F(LogReader, ALogWithoutLevelsAddsNoGame) {
  LogBuilder log;
  log.Frag("A", "B").Suicide("A");
  // Lines before the first level are ignored, so A and B do not even join the roster.
  ASSERT_EQ(Add(log), AddLogOutcome::Refused);
  EXPECT_EQ(model.GameCount(), 0);
  EXPECT_EQ(model.GameName(1), "");
  EXPECT_EQ(model.PlayerCount(), 0);
}

TEST_F(LogReader, OnlyLevelWithOnePlayerLeavesAnEmptyGame) {
  LogBuilder log;
  log.Level("dm3").Suicide("Loner");
  // Unlike a log without any level, this one counts as analysed: its level was read and then
  // rejected, and the game stays with no records.
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  EXPECT_EQ(model.GameCount(), 1);
  EXPECT_EQ(model.GameMaps(0, 1), 0);
  EXPECT_EQ(model.MapRecordCount(), 0);
  EXPECT_EQ(observer.last.Rejected, "1");
}

TEST_F(LogReader, ShortTitlesBecomeUnknownMapNameAfterTheMessage) {
  LogBuilder log;
  // The second title is a single character and the third is empty; both are too short to be a
  // name.
  log.Level("dm4").Frag("A", "B").Level(std::string(1, '\xC1')).Frag("A", "B").Level("").Frag("B", "A");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  const std::string message =
      "The name of the map seems corrupted (happens with custom levels)\r"
      "Rename it later. It is logged as 'Unknown Map Name'";
  // One message for each of the two levels, and none for "dm4".
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{message, message}));
  EXPECT_EQ(model.MapName(2), "Unknown Map Name");
  EXPECT_EQ(model.MapName(3), "Unknown Map Name");
}

TEST_F(LogReader, ATitleEndsAtACommaAndTheRestIsTheNextLine) {
  LogBuilder log;
  log.Level("dm5, the rest").Frag("A", "B").Frag("B", "A");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  EXPECT_EQ(model.MapName(1), "dm5");
  // What follows the comma is treated as a line of its own. It fits no pattern, so it is written
  // out with its leading space.
  EXPECT_EQ(Logout(), " the rest\r\r\n");
}

TEST_F(LogReader, UnrecognisedLinesGoToLogoutLogExceptYouG) {
  {
    // A logout.log from an earlier run must be replaced, not added to.
    std::ofstream old(Dir() + "logout.log", std::ios::binary);
    old << "lines of the last analysis\r\n";
  }
  LogBuilder log;
  log.Level("dm6")
      .Line("Hero: You got lucky")
      .Line("You were split by Zed")  // the own player's line is skipped altogether
      .Line("Zed entered the game")
      .Got("Zed", Flag::Red)
      .Frag("A", "B");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  // Of the line with "You g" only the line end is left, which is the empty first line. The flag
  // line is no pattern of the table either, so it is written as well, its glyph codes unconverted.
  EXPECT_EQ(Logout(),
            "\r\r\nZed entered the game\r\r\nZed " + Glyphs("got") + " the " + Glyphs("RED") + " flag!\r\r\n");
}

TEST_F(LogReader, BotTagsAreCutBeforeMatchingAndClanTagsStay) {
  // A bracket is cut only when it is closed and has "bot" in it: "[robot 2]" goes, "[XY]" and
  // "[unclosed bot" stay.
  LogBuilder log;
  log.Level("dm7")
      .Frag("Drone [bot]", "Widget [bot]")
      .Frag("[XY]Hero", "Zed")          // a clan tag is part of the name
      .Frag("[XY]Hero [bot]", "Zed")    // the bot tag goes, the clan tag stays
      .Frag("Drone [bot]", "[XY]Hero")  // the other player's clan tag stays too
      .Frag("Widget [robot 2]", "Zed [XY]")
      .Frag("Crate [unclosed bot", "Zed");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  EXPECT_EQ(model.SlotName(1, 1), "Drone");
  EXPECT_EQ(model.SlotName(1, 2), "Widget");
  EXPECT_EQ(model.SlotName(1, 3), "[XY]Hero");
  EXPECT_EQ(model.SlotName(1, 4), "Zed");
  // The frags with and without the bot tag count for the same player.
  EXPECT_EQ(model.FragMatrix(1, 3, 4), 2);
  EXPECT_EQ(model.FragMatrix(1, 1, 3), 1);
  // Kept with its tag, this name is another player than the "Zed" in slot 4.
  EXPECT_EQ(model.SlotName(1, 5), "Zed [XY]");
  EXPECT_EQ(model.FragMatrix(1, 2, 5), 1);
  EXPECT_EQ(model.SlotName(1, 6), "Crate [unclosed bot");
  EXPECT_EQ(model.MapPlayerCount(1), 6);
  // Every line was recognised once its tags were cut, so nothing was written out.
  EXPECT_EQ(Logout(), "");
}

TEST_F(LogReader, GlyphNamesAreConvertedAndSameNamesChangeNothing) {
  LogBuilder log;
  log.Level("dm8")
      .Frag(Glyphs("Ace"), "Bob")
      .Frag("Ace", "bob")
      .Frag("Bob", "BOB")  // the same player twice: nothing
      .Frag("Ace", "Ace");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  // The glyph name is converted before the slot is looked up, so both spellings of Ace share slot
  // 1. Of the four lines only the first two are counted.
  EXPECT_EQ(model.MapPlayerCount(1), 2);
  EXPECT_EQ(model.SlotName(1, 1), "Ace");
  EXPECT_EQ(model.FragMatrix(1, 1, 2), 2);
  EXPECT_EQ(model.MapEvents(0, 0, 1), 2);
  EXPECT_EQ(observer.last.Frags, "2");
}

TEST_F(LogReader, KindsWithoutMeaningRecordAnEventWithoutPoints) {
  // Each row gives two texts and a kind. " was " also fits the line with " was split by ", so the
  // order of the last two rows matters.
  patterns = PatternTable::Parse(
      "\" waved\",\"\",0\r\n\" cheered\",\"\",11\r\n\" was split by \",\"\",1\r\n\" was \",\"\",2\r\n");
  LogBuilder log;
  log.Level("dm9").Line("A waved").Line("B cheered").Line("A was split by B").Line("B was here");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  ASSERT_EQ(model.MapEvents(0, 0, 1), 4);
  // Row 2 of an event is the killer's slot for a frag and the negated kind for the other lines, so
  // kind 0 is stored as 0.
  EXPECT_EQ(model.MapEvents(2, 1, 1), 0);
  EXPECT_EQ(model.MapEvents(2, 2, 1), -11);
  EXPECT_EQ(model.MapEvents(2, 3, 1), 2);  // the earlier row decides: a frag, killer to the line end
  EXPECT_EQ(model.MapEvents(2, 4, 1), -2);
  // The frag adds one point and the kind-2 line takes one away; kinds 0 and 11 count nothing.
  EXPECT_EQ(observer.last.Frags, "0");
}

TEST_F(LogReader, AFullModelEndsTheLogAtTheBoundaryAndSaysHowManyLevelsWereLeftOut) {
  // Record 0 is taken by "All Data", so three records hold two levels. The message below names
  // that limit of 2.
  model.SetArrays(3, 50);  // room for two levels
  LogBuilder log;
  log.Level("one").Frag("A", "B").Level("two").Frag("A", "B").Level("three").Frag("B", "A").Level("four").Frag("C",
                                                                                                               "A");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  EXPECT_EQ(dialogs.messages,
            std::vector<std::string>{"No more than 2 Games may be stored!\r2 levels of the log were left out."});
  EXPECT_EQ(model.MapRecordCount(), 2);
  EXPECT_EQ(model.GameMaps(0, 1), 2);
  EXPECT_EQ(model.MapName(2), "two");
  // Level two holds its own frag only, and nobody of the levels left out.
  EXPECT_EQ(model.MapPlayerCount(2), 2);
  // Only the frag of level two may be here. In level three A frags B, which would show in the
  // opposite cell checked next.
  EXPECT_EQ(model.FragMatrix(2, Slot(2, "A"), Slot(2, "B")), 1);
  EXPECT_EQ(model.FragMatrix(2, Slot(2, "B"), Slot(2, "A")), 0);
  // C appears only in level four, which was left out, and so must not have joined the roster.
  EXPECT_EQ(model.PlayerCount(), 2);
  EXPECT_EQ(model.Stat(0, Slot(0, "B"), ColKills), 2);
  EXPECT_EQ(observer.accepted, (std::vector<int>{1, 2}));

  dialogs.messages.clear();
  // With no record free at the start, the log is refused before a game is made, and the message
  // has no second sentence about levels left out.
  EXPECT_EQ(Add(log, "another"), AddLogOutcome::Refused);
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"No more than 2 Games may be stored!"});
  EXPECT_EQ(model.GameCount(), 1);
}

TEST_F(LogReader, ARejectedLevelAtAFullModelLeavesItsRecordToTheNextLevel) {
  model.SetArrays(3, 50);
  LogBuilder log;
  // Three levels fit into two records because "lonely" is rejected and its record is free again
  // when "three" begins.
  log.Level("one").Frag("A", "B").Level("lonely").Suicide("A").Level("three").Frag("B", "A");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(model.MapRecordCount(), 2);
  EXPECT_EQ(model.MapName(2), "three");
  EXPECT_EQ(observer.last.Rejected, "1");
}

TEST_F(LogReader, PointsShownAreWhatTheDatabaseGainsAndALogWithoutLevelsIsSaid) {
  LogBuilder log;
  log.Level("dm1").Frag("A", "B").Frag("B", "A").Level("lonely").Suicide("A").Suicide("A").Level("dm3").Frag("B", "A");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  // dm1 gives 2 points and dm3 gives 1. The two suicides of the rejected level would pull the sum
  // down to 1 if they stayed in it.
  EXPECT_EQ(observer.last.Frags, "3");
  EXPECT_EQ(observer.last.Rejected, "1");

  for (const std::string& text : {std::string(), std::string("\x89PNG\r\n\x1a\n\0\0"), std::string("just text\r\n")}) {
    const StatisticsModel before = model;
    dialogs.messages.clear();
    std::ofstream(Dir() + "nolevel.log", std::ios::binary) << text;
    // The file is written here and not by a LogBuilder, so the context is set up by hand, as the
    // fixture's Add does but without addAgain.
    AddLogContext context{model, patterns, options, dialogs, observer, Dir(), Dir() + "player.dat"};
    EXPECT_EQ(AddLogFile(context, Dir() + "nolevel.log", "empty"), AddLogOutcome::Refused);
    EXPECT_EQ(dialogs.messages,
              std::vector<std::string>{Dir() + "nolevel.log holds no level of a game: nothing was added."});
    // The whole model is compared: no game, no player and no record may be left behind.
    EXPECT_EQ(model, before);
    // The 3 shown for the log before must be gone.
    EXPECT_EQ(observer.last.Frags, "0");
    EXPECT_FALSE(observer.last.Visible);
  }
}

TEST_F(LogReader, ALogEndingWithASeparatorEndsLikeAnyOther) {
  const std::string separator = "\x1D" + std::string(35, '\x1E') + "\x1F";
  // The separator is followed in turn by nothing, a line end, a blank line and "#dm6". None of
  // these may open another record, bring the message about a corrupted map name or count as a
  // rejected level.
  for (const std::string& end : {separator, separator + "\r\n", separator + "\r\n \r\n", separator + "\r\n#dm6"}) {
    // Model and messages are shared by all four rounds, so both are emptied before each.
    model = StatisticsModel();
    dialogs.messages.clear();
    LogBuilder log;
    log.Level("dm5").Frag("A", "B").Line(end);
    ASSERT_EQ(Add(log), AddLogOutcome::Analysed) << end.size();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(model.MapRecordCount(), 1);
    EXPECT_EQ(model.MapName(1), "dm5");
    EXPECT_EQ(model.FragMatrix(1, 1, 2), 1);
    EXPECT_EQ(observer.last.Rejected, "0");
  }
}

TEST_F(LogReader, WithoutDeletionsTheAllGamesTotalsEqualAllData) {
  LogBuilder first;
  // The second level writes the names in small letters, so both ways of summing have to match them
  // to A and C.
  first.Level("dm1").Frag("A", "B").Frag("B", "C").Suicide("C").Level("ctf1").Frag("c", "a").Captured("a", Flag::Blue);
  LogBuilder second;
  second.Level("dm1").Frag("D", "A").Frag("A", "D").Suicide("a").Level("solo").Suicide("D");
  ASSERT_EQ(Add(first, "one"), AddLogOutcome::Analysed);
  ASSERT_EQ(Add(second, "two"), AddLogOutcome::Analysed);
  // Three of the four levels are stored. D's suicide in the rejected "solo" must be missing from
  // both sums, or the columns below would differ.
  ASSERT_EQ(model.MapRecordCount(), 3);

  // These totals are summed afresh from the stored records, while "All Data" grew as each level
  // was accepted. The two must agree player by player.
  CalcAllMapsTotals(model);
  const int scratch = model.ScratchRecord();
  ASSERT_EQ(model.MapPlayerCount(scratch), model.PlayerCount());
  for (int p = 1; p <= model.PlayerCount(); ++p) {
    EXPECT_EQ(model.SlotName(scratch, p), model.SlotName(0, p));
    for (int c = 1; c <= ColumnCount; ++c)
      if (c != ColSkill) {
        EXPECT_EQ(model.Stat(scratch, p, c), model.Stat(0, p, c)) << model.SlotName(0, p) << " " << c;
      }
    // Skill is no sum of levels, so it is left out above and compared with the roster's current
    // value.
    EXPECT_EQ(model.Stat(scratch, p, ColSkill), model.LastSkill(p));
    for (int k = 1; k <= model.PlayerCount(); ++k)
      EXPECT_EQ(model.FragMatrix(scratch, p, k), model.FragMatrix(0, p, k));
  }
}

}  // namespace
}  // namespace kordex::testing
