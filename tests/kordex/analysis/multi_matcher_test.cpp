/*
 * Needles are added, built once into the matcher and then looked for together in one pass over a
 * text; Hits tells which occurred and where each first began. Fixed words check overlaps, random
 * ones check against std::string::find.
 */
#include "kordex/analysis/multi_matcher.h"

#include <gtest/gtest.h>

#include <random>

namespace kordex {
namespace {

TEST(MultiMatcher, FindsOverlappingNeedlesAndTheirFirstStart) {
  MultiMatcher m;
  const int he = m.Add("he");
  const int she = m.Add("she");
  const int hers = m.Add("hers");
  const int his = m.Add("his");
  EXPECT_EQ(m.Add("she"), she);
  m.Build();
  MultiMatcher::Hits hits;
  m.Scan("ushers and she", hits);
  EXPECT_TRUE(hits.Any());
  EXPECT_TRUE(hits.Has(he));
  EXPECT_TRUE(hits.Has(she));
  EXPECT_TRUE(hits.Has(hers));
  EXPECT_FALSE(hits.Has(his));
  // "she" starts at 1 and holds "he" at 2, where "hers" starts too. The later "she" at 11 must not
  // replace these positions.
  EXPECT_EQ(hits.FirstPos(he), 2u);
  EXPECT_EQ(hits.FirstPos(she), 1u);
  EXPECT_EQ(hits.FirstPos(hers), 2u);
  // The same Hits is used again, so Scan has to clear what the last text left.
  m.Scan("nothing", hits);
  EXPECT_FALSE(hits.Any());
  EXPECT_FALSE(hits.Has(he));
}

TEST(MultiMatcher, AgreesWithPlainSearchOnRandomText) {
  // Many needles over a small alphabet, so that more than one word of hits and many
  // overlaps occur.
  std::mt19937 rng(7);
  auto randomText = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>("ab \xE7\xEF"[rng() % 5]);
    return s;
  };
  MultiMatcher m;
  std::vector<std::string> needles;
  for (int i = 0; i < 150; ++i) {
    needles.push_back(randomText(1 + rng() % 6));
    EXPECT_LT(m.Add(needles.back()), 150);
  }
  m.Build();
  MultiMatcher::Hits hits;
  for (int round = 0; round < 200; ++round) {
    const std::string text = randomText(rng() % 40);
    m.Scan(text, hits);
    for (const std::string& n : needles) {
      // Build is not repeated, so looking up an id must leave the matcher fit for the next Scan.
      const int id = m.Add(n);  // an existing needle: returns its id
      const size_t pos = text.find(n);
      ASSERT_EQ(hits.Has(id), pos != std::string::npos) << text << " / " << n;
      if (pos != std::string::npos) {
        EXPECT_EQ(hits.FirstPos(id), pos);
      }
    }
  }
}

}  // namespace
}  // namespace kordex
