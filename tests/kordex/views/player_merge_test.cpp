#include "kordex/views/player_merge.h"

#include <gtest/gtest.h>

#include <fstream>

#include "kordex/store/database_file.h"
#include "kordex/views/alias_file.h"
#include "kordex/views/player_editor.h"
#include "tests/kordex/analysis/analysis_fixture.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex::testing {
namespace {

class PlayerMerge : public AnalysisTest {
 protected:
  // The database text of the log read with the alias rule from the start.
  std::string WithAlias(const LogBuilder& log, const std::string& rule) {
    std::ofstream(Dir() + "aliases.txt") << rule << "\n";
    model = StatisticsModel();
    EXPECT_EQ(Add(log), AddLogOutcome::Analysed);
    std::filesystem::remove(Dir() + "aliases.txt");
    return WriteDatabase(model, {});
  }
  // The log read as it is, then `from` merged into `into` through the editor.
  MergePlan Merged(const LogBuilder& log, const std::string& from, const std::string& into) {
    model = StatisticsModel();
    EXPECT_EQ(Add(log), AddLogOutcome::Analysed);
    DatabaseOptions shownOptions;
    MainSelection selection(model, shownOptions);
    PlayerEditor editor(selection, dialogs);
    editor.Load();
    const MergePlan plan = PlanMerge(model, model.FindSlot(0, from), model.FindSlot(0, into));
    editor.SetCurrentPlayer(plan.from - 1);
    dialogs.yesNoAnswers = {true};
    EXPECT_TRUE(editor.MergeInto(plan.into - 1));
    return plan;
  }
};

// A merge gives the database that an alias rule would have given from the start, whether
// the two never met (the merged player takes the earlier place) or played one level together
// (their slots become one, the frags between them are gone as a frag of oneself is).
TEST_F(PlayerMerge, GivesWhatAnAliasRuleWouldHaveGiven) {
  LogBuilder apart;
  apart.Level("dm1")
      .Frag("blade2", "Zed")
      .Frag("blade2", "Zed")
      .Frag("Zed", "blade2")
      .Suicide("blade2")
      .Level("dm2")
      .Frag("Blade", "Zed")
      .Frag("Ann", "Blade")
      .Frag("Ann", "Blade")
      .Level("dm3")
      .Frag("blade2", "Ann")
      .Frag("Zed", "Ann");
  LogBuilder together = apart;
  together.Level("dm4")
      .Frag("Zed", "Blade")
      .Frag("Blade", "blade2")
      .Frag("Blade", "blade2")
      .Frag("blade2", "Zed")
      .Suicide("blade2")
      .Frag("Ann", "blade2");
  for (const LogBuilder* log : {&apart, &together}) {
    const std::string expected = WithAlias(*log, "blade2 = Blade");
    const MergePlan plan = Merged(*log, "blade2", "Blade");
    EXPECT_EQ(WriteDatabase(model, {}), expected);
    EXPECT_EQ(plan.levels, log == &apart ? 2 : 3);
    EXPECT_EQ(plan.sharedLevels, log == &apart ? 0 : 1);
    EXPECT_EQ(plan.fragsBetween, log == &apart ? 0 : 2);
  }
  EXPECT_EQ(dialogs.questions.back(),
            "Merge blade2 into Blade?\rThe 3 levels of blade2 become Blade's; in the 1 levels both played, their rows "
            "become one and the 2 frags between them are dropped. blade2 leaves the roster; Blade keeps his clan.\r"
            "To undo it, load the backup player.bak after the next save.");
}

TEST_F(PlayerMerge, KeepsTheClanAndHiddenMarkAndRefusesHimself) {
  LogBuilder log;
  log.Level("dm1").Frag("Ann", "Bob").Frag("Cy", "Ann").Level("dm2").Frag("Bob", "Dee");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  model.SetClanCount(2);
  model.SetPlayerClan(1, 1);  // Ann
  model.SetPlayerClan(4, 2);  // Dee
  DatabaseOptions shownOptions;
  MainSelection selection(model, shownOptions);
  PlayerEditor editor(selection, dialogs);
  editor.Load();
  model.SetPlayerHidden(4, true);
  editor.SetCurrentPlayer(0);
  EXPECT_FALSE(editor.MergeInto(0));
  EXPECT_EQ(dialogs.messages.back(), "A player cannot be merged into himself!");
  dialogs.yesNoAnswers = {false, true};
  EXPECT_FALSE(editor.MergeInto(3));  // No
  EXPECT_EQ(model.PlayerCount(), 4);
  editor.SetCurrentPlayer(0);
  ASSERT_TRUE(editor.MergeInto(3));  // Ann into Dee: Dee takes Ann's place
  EXPECT_EQ(editor.Player(), (std::vector<std::string>{"Dee", "Bob", "Cy"}));
  EXPECT_EQ(model.PlayerClan(1), 2);
  EXPECT_TRUE(model.PlayerHidden(1));
  EXPECT_FALSE(model.PlayerHidden(2));
  EXPECT_EQ(model.SlotName(1, 1), "Dee");
  EXPECT_EQ(model.Stat(0, 1, ColKills), 2);  // of Cy as Ann, of Bob as Dee
}

// The alias rule a merge writes: appended when the names can stand in a rule as they are, not
// again when the rules already read FROM as INTO, never a cycle.
TEST_F(PlayerMerge, TheAliasOfAMergeIsWrittenOnlyWhereItReadsBack) {
  KordexSettings settings;
  settings.DataDir = Dir();
  const std::string path = Dir() + "aliases.txt";
  std::ofstream(path) << "# mine\nold = Older";
  EXPECT_EQ(AddMergeAlias(settings, "blade2", "Blade"),
            "Wrote \"blade2 = Blade\" into " + path + ": later logs give blade2's levels to Blade.");
  EXPECT_EQ(FileText(path), "# mine\nold = Older\nblade2 = Blade\n");
  EXPECT_EQ(AddMergeAlias(settings, "BLADE2", "blade"), path + " already reads BLADE2 as blade.");
  for (const char* from : {"bl*de", " lead", "hide: x", "a = b", "#x"})
    EXPECT_EQ(AddMergeAlias(settings, from, "Blade"),
              "No rule was written into " + path + ": the name " + from + " cannot stand in it as it is.");
  EXPECT_THROW(AddMergeAlias(settings, "Blade", "blade2"), AliasFileError);
  EXPECT_EQ(FileText(path), "# mine\nold = Older\nblade2 = Blade\n");
}

}  // namespace
}  // namespace kordex::testing
