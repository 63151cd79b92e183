/*
 * Checks the rows of database totals and the way edited options reach a running model. The options
 * tests share a fixture with one game, one map and two players: its view is filled from the model
 * and options, a test changes the view's texts, and Apply either takes them over or reports why
 * not. Questions and messages go to scripted dialogs, and new limits go to a callback that records
 * them. A test can thus tell a refused, a declined and a saved change apart without a real window
 * or file.
 */
#include <gtest/gtest.h>

#include "kordex/views/info_view.h"
#include "kordex/views/main_selection.h"
#include "kordex/views/options_view.h"
#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/views/model_fixture.h"

namespace kordex {
namespace {

using testing::AddLevel;
using testing::ViewsModelBuilder;

// In a frag pair the victim comes first, so R kills B twice and B kills R once. Three kills less
// B's one suicide give 2 frags, R's flag entry gives 15 CTF points, and 2 + 15 = 17.
TEST(DatabaseInfo, EmptyDatabaseShowsZeroAndTotalsSumFragsAndCtf) {
  ViewsModelBuilder b;
  StatisticsModel& model = b.model;
  using Rows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(UpDateInfo(model), (Rows{{"Games:", "0"},
                                     {"Maps:", "0"},
                                     {"Players:", "0"},
                                     {"Total Frags:", "0"},
                                     {"Total CTF:", "0"},
                                     {"Total Points:", "0"}}));
  const int g = b.AddGame("g");
  AddLevel(b, g, {"ctf1", {"R", "B"}, {{"B", "R"}, {"B", "R"}, {"R", "B"}}, {"B"}, {"R"}});
  EXPECT_EQ(UpDateInfo(model), (Rows{{"Games:", "1"},
                                     {"Maps:", "1"},
                                     {"Players:", "2"},
                                     {"Total Frags:", "2"},
                                     {"Total CTF:", "15"},
                                     {"Total Points:", "17"}}));
}

struct OptionsApply : ::testing::Test {
  // The level has to be in the model before the selection and the view are filled from it.
  void SetUp() override {
    const int g = b.AddGame("g");
    AddLevel(b, g, {"dm1", {"A", "B"}, {{"B", "A"}, {"B", "A"}, {"A", "B"}}, {"A", "A"}, {}});
    selection.UpdateChooseDate();
    view.Prepare(model, settings, options);
  }
  // The callback stands in for saving and restarting. It only notes the limits it is given, so
  // savedLimits still being {0, 0} means it never ran with real values.
  OptionsView::Outcome Apply() {
    return view.Apply(model, options, selection, dialogs, [&](int32_t maps, int32_t players) {
      savedLimits = {maps, players};
      return true;
    });
  }

  // The order of these members matters: model refers into b, and selection is built from model and
  // options, so each must be declared after what it uses.
  ViewsModelBuilder b;
  StatisticsModel& model = b.model;
  KordexSettings settings;
  DatabaseOptions options;
  MainSelection selection{model, options};
  OptionsView view;
  kordex::testing::ScriptedDialogs dialogs;
  std::pair<int, int> savedLimits{0, 0};
};

TEST_F(OptionsApply, SuicideRuleRecomputesEveryRecordAndBack) {
  const int a = model.FindSlot(1, "A");
  EXPECT_TRUE(view.SubtractSuicides);
  EXPECT_EQ(model.Stat(1, a, ColFrags), 0);  // 2 kills - 2 suicides

  // The factor changes as soon as the switch is set, before Apply is called.
  view.SetSubtractSuicides(model, false);
  EXPECT_EQ(model.SuicideFactor, 0);
  EXPECT_EQ(Apply(), OptionsView::Outcome::Applied);
  EXPECT_TRUE(dialogs.shown.empty());  // unchanged limits ask nothing
  // Record 0 must follow as well as the map's own record 1. With suicides ignored A has 2 kills
  // and 1 death, and 2 / 3 gives 66.667; the two suicides do not count as deaths.
  for (int m : {0, 1}) {
    EXPECT_EQ(model.Stat(m, a, ColFrags), model.Stat(m, a, ColKills)) << m;
    EXPECT_EQ(model.Stat(m, a, ColTotalPoints), 2) << m;
    EXPECT_FLOAT_EQ(model.Stat(m, a, ColEfficiency), 66.667f) << m;
  }
  const Grid& grid = selection.Players();
  // A may stand in column 1 or 2, so the header row decides which column is read.
  EXPECT_EQ(grid.Text(2 + ColFrags, grid.Text(0, 1) == "A" ? 1 : 2), "2");

  view.SetSubtractSuicides(model, true);
  Apply();
  EXPECT_EQ(model.Stat(1, a, ColFrags), 0);
  EXPECT_EQ(model.Stat(1, a, ColEfficiency), 0);
}

TEST_F(OptionsApply, ChangedLimitsAskAndSaveOrPutTheCurrentOnesBack) {
  view.MaxM = "300";
  view.MaxP = "64";
  dialogs.yesNoAnswers = {true};
  EXPECT_EQ(Apply(), OptionsView::Outcome::LimitsSaved);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0],
            "The new values of max maps or max players\rwill not take effect before\ryou save and reload the "
            "database!\rKordex is going to save your data and restart. Click 'No' if you do not want to restart or "
            "save!");
  EXPECT_EQ(savedLimits, std::make_pair(300, 64));
  // Saying Yes hands 300 and 64 to the callback but does not resize the model in memory.
  EXPECT_EQ(model.MaxMaps(), kDefaultMaxMaps);  // the running model keeps its limits

  view.MaxM = "120";
  dialogs.yesNoAnswers = {false};
  EXPECT_EQ(Apply(), OptionsView::Outcome::LimitsKept);
  // After No the fields show the limits the model runs with, not the refused 120 or the 300 saved
  // above.
  EXPECT_EQ(view.MaxM, std::to_string(kDefaultMaxMaps));
  EXPECT_EQ(view.MaxP, std::to_string(kDefaultMaxPlayers));
}

TEST_F(OptionsApply, LimitsTooSmallForTheStoredDataAreRefused) {
  // A limit is a whole number in digits: "1e3" and "2.5" are no limits.
  for (auto [maps, players] : {std::pair{"1", "50"}, std::pair{"100", "1"}, std::pair{"2147483648", "50"},
                               std::pair{"many", "50"}, std::pair{"1e3", "50"}, std::pair{"300", "2.5"}}) {
    // The pairs fail for different reasons: 1 is below the lower bound of 2, 2147483648 is one
    // above the largest 32-bit value, and the rest are not plain digits. One bad field is enough
    // to refuse both.
    view.MaxM = maps;
    view.MaxP = players;
    dialogs.messages.clear();
    EXPECT_EQ(Apply(), OptionsView::Outcome::LimitsRefused) << maps << " " << players;
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              "Max maps must be between 2 and 2147483647 and max players between 2 and 2147483647:\r"
              "the database holds 1 maps, 1 games and 2 players.\rThe current limits are kept.");
    EXPECT_EQ(view.MaxM, std::to_string(kDefaultMaxMaps));
    EXPECT_EQ(view.MaxP, std::to_string(kDefaultMaxPlayers));
  }
  // Refusal comes before the restart question, and nothing reaches the save callback.
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_EQ(savedLimits, std::make_pair(0, 0));
}

TEST_F(OptionsApply, StoresTheOptionTextsAndKeepsTheSelection) {
  selection.SelectGame(1);
  selection.SelectMap(1);
  view.ColWidth = "1440";
  view.MinFrag = "5";
  Apply();
  EXPECT_EQ(options.ColumnWidth, "1440");
  EXPECT_EQ(options.MinimumPoints, "5");
  EXPECT_EQ(selection.GameIndex(), 1);
  EXPECT_EQ(selection.MapIndex(), 1);
  // The stored text also reaches the grid, where it becomes the numeric width 1440.
  EXPECT_EQ(selection.Players().ColWidth(0), 1440);
}

TEST_F(OptionsApply, OptionTextsWithALineBreakAreRefusedAndNothingIsApplied) {
  for (auto [field, message] : {std::pair{&OptionsView::MinFrag, "The minimum points text cannot hold a line break."},
                                std::pair{&OptionsView::ColWidth, "The column width cannot hold a line break."}}) {
    // Refills the view from the options, so the bad text of the previous pass does not spoil this
    // one.
    view.Prepare(model, settings, options);
    const DatabaseOptions before = options;
    // A changed limit would raise the restart question. That no question appears shows that the
    // texts are checked before the limits are dealt with.
    view.MaxM = "200";
    view.*field = "5\n6";
    dialogs.messages.clear();
    EXPECT_EQ(Apply(), OptionsView::Outcome::TextRefused);
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{message});
    EXPECT_EQ(options.MinimumPoints, before.MinimumPoints);
    EXPECT_EQ(options.ColumnWidth, before.ColumnWidth);
    EXPECT_TRUE(dialogs.questions.empty());
  }
}

TEST_F(OptionsApply, ValuesOutsideWhatTheOptionStatesAreRefused) {
  struct Case {
    std::string OptionsView::*field;
    std::string value;
    bool taken;
  };
  // The values lie on both sides of the ranges: 50 and 20000 miss 100 to 10000, 0 and 6 just miss
  // 1 to 5, and 2.5 is no whole number.
  for (const Case& c :
       {Case{&OptionsView::ColWidth, "abc", false}, Case{&OptionsView::ColWidth, "50", false},
        Case{&OptionsView::ColWidth, "20000", false}, Case{&OptionsView::ColWidth, "1440", true},
        Case{&OptionsView::LineThickness, "0", false}, Case{&OptionsView::LineThickness, "6", false},
        Case{&OptionsView::LineThickness, "2.5", false}, Case{&OptionsView::LineThickness, "5", true}}) {
    view.Prepare(model, settings, options);
    // Taken again on each pass because options outlives the loop: once 1440 is accepted, the later
    // refusals must leave 1440 in place.
    const DatabaseOptions before = options;
    view.*c.field = c.value;
    dialogs.messages.clear();
    const OptionsView::Outcome outcome = Apply();
    EXPECT_EQ(outcome == OptionsView::Outcome::Applied, c.taken) << c.value;
    if (c.taken) continue;
    const std::string label = c.field == &OptionsView::ColWidth
                                  ? "Width of the Columns: takes a whole number from 100 to 10000"
                                  : "Thickness of lines in graphs in pixels (1-5): takes a whole number from 1 to 5";
    EXPECT_EQ(dialogs.messages,
              std::vector<std::string>{label + ", not \"" + c.value + "\".\rThe options are unchanged."});
    EXPECT_EQ(options.ColumnWidth, before.ColumnWidth);
  }
}

}  // namespace
}  // namespace kordex
