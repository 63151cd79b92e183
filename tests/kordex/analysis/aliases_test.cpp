/*
 * Tests alias rules from a single pattern up to a log that is read with them. LowerNameMatches,
 * checked first on a small table, then serves as the yardstick for NamePatternSet, which must give
 * the same first match among 100,000 patterns. The AliasRules tests parse rules from text and ask
 * for a name's canonical form or for the rule that hides it. The last test puts aliases.txt in the
 * fixture's directory and reads a log.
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
  // Brackets are ordinary characters, not a set, which is why "[bo]t" fails; a star may stand for
  // nothing, and a pattern without one must cover the whole name.
  for (const Case& c : {Case{"blade*", "blade", true}, Case{"blade*", "blade2", true}, Case{"blade*", "xblade", false},
                        Case{"*[bot]*", "zed [bot] 3", true}, Case{"*[bot]*", "[bot]", true},
                        Case{"*[bot]*", "[bo]t", false}, Case{"a*b*c", "aXbYbZc", true}, Case{"a*b*c", "aXc", false},
                        Case{"*", "", true}, Case{"", "", true}, Case{"ann", "anna", false}})
    EXPECT_EQ(LowerNameMatches(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

// Names of the shapes a large alias file holds: literal names, prefixes, suffixes, infixes
// and patterns of several stars, many of them sharing their first characters.
std::string ManyPattern(int i) {
  const std::string n = std::to_string(i);
  // For 12340 to 12344: name12340, name12*, *12342x, *[12]* and n*2344*e. One-digit numbers give
  // the extremes, such as name* for 1 and n**e for 4.
  switch (i % 5) {
    case 0: return "name" + n;
    case 1: return "name" + n.substr(0, n.size() / 2) + "*";
    case 2: return "*" + n + "x";
    case 3: return "*[" + n.substr(0, 2) + "]*";
    default: return "n*" + n.substr(1) + "*e";
  }
}

TEST(NamePattern, ManyPatternsGiveTheFirstMatchAsOneByOne) {
  std::vector<std::string> patterns;
  for (int i = 0; i < 100000; ++i) patterns.push_back(ManyPattern(i));
  patterns.push_back("name5");  // a second literal: the first one stays first
  const NamePatternSet set(patterns);
  std::vector<std::string> names = {"",    "name", "name5",   "name0",  "name123456", "zz[12]zz",  "[99]",
                                    "n7e", "n**e", "nothing", "12345x", "x99997x",    "name99995", "nx9999e"};
  // The step of 331 spreads the 300 names over the patterns, from number 0 to 98969. Stars in
  // these names are plain characters, and each third name gets a tail that its own pattern may no
  // longer fit.
  for (int i = 0; i < 300; ++i) names.push_back(ManyPattern(i * 331 % 100000) + (i % 3 ? "" : "tail"));
  for (const std::string& name : names) {
    int expected = -1;
    for (size_t p = 0; p < patterns.size() && expected < 0; ++p)
      if (LowerNameMatches(patterns[p], name)) expected = static_cast<int>(p);
    EXPECT_EQ(set.FirstMatch(name), expected) << name;
  }
}

TEST(AliasFile, RulesChainsPatternsAndHides) {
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
  // Names compare without regard to case, so "Blade = blade" leads back to itself, and so does
  // "*blade", whose star takes in the [OX] of its own target.
  for (const Case& c : {
           Case{"a = b\nno rule here\n",
                "aliases.txt, line 2: \"no rule here\" is not a rule (alias = name, or hide: pattern)"},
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

// A file of 100,000 rules: the first matching rule wins, chains end where they did, hides and
// appended lines count on from the file's last line, and a cycle far down is named.
TEST(AliasFile, ManyRulesKeepTheirOrderAndChains) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "p" + std::to_string(i) + "* = c" + std::to_string(i) + "\n";
  for (int i = 0; i < 50000; ++i) text += "c" + std::to_string(i) + " = Final" + std::to_string(i % 7) + "\n";
  text += "p1* = Never\nhide: *bot*\nhide: final3\n";
  AliasRules rules = AliasRules::Parse(text);
  EXPECT_EQ(rules.Canonical("P1"), std::optional<std::string_view>("Final1"));
  EXPECT_EQ(rules.Canonical("p12x"), std::optional<std::string_view>("Final1"));  // p1* comes before p12*
  // p4* stands before p49999*, so the chain is c4, Final4; the rule of its own number would end at
  // Final5, as 49999 % 7 is 5.
  EXPECT_EQ(rules.Canonical("p49999"), std::optional<std::string_view>("Final4"));
  EXPECT_EQ(rules.Canonical("c3"), std::optional<std::string_view>("Final3"));
  EXPECT_EQ(rules.Canonical("q1"), std::nullopt);
  EXPECT_EQ(rules.Rules().at(100000).canonical, "Never");
  ASSERT_NE(rules.HiddenBy("Final3"), nullptr);
  EXPECT_EQ(rules.HiddenBy("Final3")->line, 100003);
  EXPECT_EQ(rules.HiddenBy("a bot b")->line, 100002);
  rules.Append("hide: final4\n");
  EXPECT_EQ(rules.HiddenBy("FINAL4")->line, 100004);

  try {
    AliasRules::Parse(text + "Final6 = c6\n");
    ADD_FAILURE() << "no cycle";
  } catch (const AliasFileError& e) {
    EXPECT_EQ(std::string(e.what()), "aliases.txt, line 7: \"p6* = c6\" and the rule on line 50007 form a cycle");
  }
}

using AliasedLog = AnalysisTest;

TEST_F(AliasedLog, AliasesNeverReachTheRosterAndAFaultyFileStopsTheLog) {
  std::ofstream(Dir() + "aliases.txt") << "blade* = [OX]Blade\nhide: bot*\n";
  LogBuilder log;
  // Six names but three players, as blade2 and BLADE both become [OX]Blade. Frag takes the fragged
  // player first, and so do the last two indexes of FragMatrix.
  log.Level("dm1").Frag("blade2", "Zed").Frag("Zed", "BLADE").Frag("[OX]Blade", "Bot [bot]x");
  ASSERT_EQ(Add(log), AddLogOutcome::Analysed);
  EXPECT_EQ(model.PlayerCount(), 3);
  EXPECT_EQ(model.SlotName(0, 1), "[OX]Blade");
  EXPECT_EQ(model.SlotName(1, 1), "[OX]Blade");
  EXPECT_EQ(model.FragMatrix(1, 1, 2), 1);  // blade2 fragged by Zed
  EXPECT_EQ(model.FragMatrix(1, 2, 1), 1);  // Zed fragged by BLADE
  EXPECT_EQ(model.SlotName(0, 3), "Botx");  // the bot tag is cut as always
  // Hiding just marks the player: Botx keeps its place in the roster and counts among the three.
  EXPECT_TRUE(model.PlayerHidden(3));
  EXPECT_FALSE(model.PlayerHidden(1));

  std::ofstream(Dir() + "aliases.txt") << "a = b\n\nb = a\n";
  const StatisticsModel before = model;
  EXPECT_EQ(Add(log), AddLogOutcome::Refused);
  EXPECT_EQ(dialogs.messages.back(),
            "aliases.txt, line 1: \"a = b\" and the rule on line 3 form a cycle\rThe log was not read.");
  EXPECT_EQ(model, before);
}

}  // namespace
}  // namespace kordex::testing
