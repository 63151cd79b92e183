/*
 * Covers name aliases in three stages: matching a name against a pattern with stars, parsing the
 * rule text with its error messages, and applying aliases.txt to a log. Parse either returns
 * usable rules or throws an AliasFileError whose text names the line. The last test writes the
 * file into the fixture's directory, where adding a log picks it up, and looks at the names and
 * counts in the model.
 */
#include "kordex/analysis/aliases.h"

#include <gtest/gtest.h>

#include <fstream>

#include "kordex/store/name_pattern.h"
#include "tests/kordex/analysis/analysis_fixture.h"

namespace kordex::testing {
namespace {

TEST(NamePattern, StarMatchesAnyRun) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A star may stand for nothing, as "blade*" on "blade" shows. Brackets are plain characters:
  // read as a set, "*[bot]*" would match "[bo]t" as well. Without a star the whole name must
  // agree, so "ann" does not match "anna".
  for (const Case& c : {Case{"blade*", "blade", true}, Case{"blade*", "blade2", true}, Case{"blade*", "xblade", false},
                        Case{"*[bot]*", "zed [bot] 3", true}, Case{"*[bot]*", "[bot]", true},
                        Case{"*[bot]*", "[bo]t", false}, Case{"a*b*c", "aXbYbZc", true}, Case{"a*b*c", "aXc", false},
                        Case{"*", "", true}, Case{"", "", true}, Case{"ann", "anna", false}})
    EXPECT_EQ(LowerNameMatches(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(AliasFile, RulesChainsPatternsAndHides) {
  // Mixes both line endings, blanks around names and an equals sign without blanks; none of these
  // may end up in a name.
  const AliasRules rules = AliasRules::Parse(
      "# one person\r\n"
      "blade2 = [OX]Blade\r\n"
      "\r\n"
      "  Blade* = [OX]Blade  \n"
      "sword=blade2\n"
      "hide: *[bot]*\n");
  EXPECT_EQ(rules.Canonical("BLADE2"), std::optional<std::string_view>("[OX]Blade"));
  EXPECT_EQ(rules.Canonical("bladerunner"), std::optional<std::string_view>("[OX]Blade"));
  EXPECT_EQ(rules.Canonical("Sword"), std::optional<std::string_view>("[OX]Blade"));  // through blade2
  // The real name has no rule of its own: "blade*" must match from the first character, and this
  // name starts with a bracket.
  EXPECT_EQ(rules.Canonical("[OX]Blade"), std::nullopt);
  EXPECT_EQ(rules.Canonical("Zed"), std::nullopt);
  ASSERT_NE(rules.HiddenBy("Zed [BOT]"), nullptr);
  EXPECT_EQ(rules.HiddenBy("Zed [BOT]")->line, 6);
  EXPECT_EQ(rules.HiddenBy("Zed"), nullptr);
  EXPECT_EQ(rules.Rules().at(1).line, 4);
}

TEST(AliasFile, FaultsNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // A rule maps onto itself also when just the case differs, or when its pattern covers its own
  // target, as "*blade" covers "[OX]Blade". The cycle of three is reported by two of its lines.
  for (const Case& c : {
           Case{"a = b\nno rule here\n", "aliases.txt, line 2: \"no rule here\" is not a rule (alias = name, or hide: pattern)"},
           Case{"= b\n", "aliases.txt, line 1: \"= b\" is not a rule (alias = name, or hide: pattern)"},
           Case{"# c\nBlade = blade\n", "aliases.txt, line 2: \"Blade = blade\" maps a name onto itself"},
           Case{"*blade = [OX]Blade\n", "aliases.txt, line 1: \"*blade = [OX]Blade\" maps a name onto itself"},
           Case{"a = b\nb = c\nc = a\n", "aliases.txt, line 1: \"a = b\" and the rule on line 2 form a cycle"},
           Case{"x = y*\n", "aliases.txt, line 1: the name a rule gives may not hold \"*\""},
           Case{"hide:\n", "aliases.txt, line 1: \"hide:\" needs a name or a pattern after it"},
       }) {
    try {
      AliasRules::Parse(c.text);
      ADD_FAILURE() << c.text;
    } catch (const AliasFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

using AliasedLog = AnalysisTest;

TEST_F(AliasedLog, AliasesNeverReachTheRosterAndAFaultyFileStopsTheLog) {
  std::ofstream(Dir() + "aliases.txt") << "blade* = [OX]Blade\nhide: bot*\n";
  LogBuilder log;
  log.Level("dm1").Frag("blade2", "Zed").Frag("Zed", "BLADE").Frag("[OX]Blade", "Bot [bot]x");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  // Five spellings make three players: blade2, BLADE and [OX]Blade share slot 1, Zed has slot 2
  // and the bot slot 3.
  EXPECT_EQ(model.PlayerCount(), 3);
  EXPECT_EQ(model.SlotName(0, 1), "[OX]Blade");
  EXPECT_EQ(model.SlotName(1, 1), "[OX]Blade");
  EXPECT_EQ(model.FragMatrix(1, 1, 2), 1);  // blade2 fragged by Zed
  EXPECT_EQ(model.FragMatrix(1, 2, 1), 1);  // Zed fragged by BLADE
  EXPECT_EQ(model.SlotName(0, 3), "Botx");  // the bot tag is cut as always
  EXPECT_TRUE(model.PlayerHidden(3));
  EXPECT_FALSE(model.PlayerHidden(1));

  std::ofstream(Dir() + "aliases.txt") << "a = b\n\nb = a\n";
  const StatisticsModel before = model;
  // Add lets the same log in again, so the refusal is due to the alias file and not to the repeat.
  EXPECT_EQ(Add(log), AddLogOutcome::Refused);
  EXPECT_EQ(dialogs.messages.back(),
            "aliases.txt, line 1: \"a = b\" and the rule on line 3 form a cycle\rThe log was not read.");
  EXPECT_EQ(model, before);
}

}  // namespace
}  // namespace kordex::testing
