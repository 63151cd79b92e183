/*
 * Checks that a Composer keeps its counts and options in the settings handed to it, and that
 * damaged settings do not stop it. The settings outlive the Composer here, so a second Composer
 * built on the same object plays the next run of the program. The tests read both the getters and
 * the raw strings in settings.values, so the stored keys and spellings such as "True" are fixed as
 * well.
 */
#include "tessary/composer.h"

#include <gtest/gtest.h>

#include "tessary/product.h"
#include "tests/tessary/support/fakes.h"

namespace tessary {
namespace {

TEST(Composer, CountsRunsFromFirstStartOn) {
  testing::MemorySettings settings;
  testing::ScriptedDialogs dialogs;
  {
    Composer first(settings, dialogs);
    EXPECT_EQ(first.NumUses(), 1);
    EXPECT_EQ(first.NumScriptsSaved(), 0);
    EXPECT_EQ(settings.values["TimesUsed"], "1");
    EXPECT_EQ(settings.values["NumScriptsSaved"], "0");
    EXPECT_FALSE(first.Buffer().autoAdvance);
    EXPECT_TRUE(first.Buffer().rightClickDelete);
    EXPECT_EQ(first.ScriptPath(), "");
  }
  Composer second(settings, dialogs);
  EXPECT_EQ(second.NumUses(), 2);
  EXPECT_EQ(settings.values["TimesUsed"], "2");  // stored at start: a run that is killed counts
}

TEST(Composer, StoresOptionsWhenTheyChange) {
  testing::MemorySettings settings;
  testing::ScriptedDialogs dialogs;
  {
    Composer first(settings, dialogs);
    // Both options move away from their defaults (off and on), so the second Composer can show
    // these values only by reading them from the settings.
    first.SetAutoAdvance(true);
    EXPECT_EQ(settings.values["AutoAdvance"], "True");
    first.SetRightClickDelete(false);
    EXPECT_EQ(settings.values["RightClickDelete"], "False");
    EXPECT_TRUE(first.Buffer().autoAdvance);
    EXPECT_FALSE(first.Buffer().rightClickDelete);
    first.SetScriptPath("/games/zentor/vor1");
  }  // never closed properly
  Composer second(settings, dialogs);
  EXPECT_TRUE(second.Buffer().autoAdvance);
  EXPECT_FALSE(second.Buffer().rightClickDelete);
  EXPECT_EQ(second.ScriptPath(), "/games/zentor/vor1");
}

TEST(Composer, ReadsDamagedSettingsAsAbsent) {
  testing::MemorySettings settings;
  // A damaged count reads as 0, so "lots" becomes 0 + 1 = 1 run. Damaged flags fall back to off
  // for AutoAdvance and on for RightClickDelete.
  settings.values = {{"TimesUsed", "lots"},
                     {"NumScriptsSaved", "-"},
                     {"AutoAdvance", "maybe"},
                     {"RightClickDelete", "0x"},
                     {"ScriptPath", "/games/zentor/vor1"}};
  testing::ScriptedDialogs dialogs;
  Composer composer(settings, dialogs);
  EXPECT_EQ(composer.NumUses(), 1);
  EXPECT_EQ(settings.values["TimesUsed"], "1");
  EXPECT_EQ(composer.NumScriptsSaved(), 0);
  EXPECT_FALSE(composer.Buffer().autoAdvance);
  EXPECT_TRUE(composer.Buffer().rightClickDelete);
  EXPECT_EQ(composer.ScriptPath(), "/games/zentor/vor1");
}

TEST(Composer, ErrorInformationAndLabels) {
  testing::MemorySettings settings;
  testing::ScriptedDialogs dialogs;
  Composer composer(settings, dialogs);
  composer.CountDrawingFailure();
  composer.CountDrawingFailure();
  EXPECT_EQ(composer.ErrorInformation(), "There have been 2 errors for this run of Tessary.");
  // The numbers 1, 1 and 2 end up as version 1.1 and build 2; the window caption leaves the build
  // out.
  const Product product{1, 1, 2, "", "", ""};
  EXPECT_EQ(VersionLabel(product), "Version 1.1");
  EXPECT_EQ(BuildLabel(product), "Build 2");
  EXPECT_EQ(WindowCaption(product), "Tessary v1.1");
}

}  // namespace
}  // namespace tessary
