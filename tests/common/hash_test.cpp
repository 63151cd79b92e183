#include "common/hash.h"

#include <gtest/gtest.h>

namespace {

// The published test values of 64-bit FNV-1a, and a unit mixed whole, as the word-wise digests
// of the programs mix theirs.
TEST(Fnv1a, GivesTheKnownValues) {
  EXPECT_EQ(common::Fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(common::Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(common::Fnv1a64("foobar"), 0x85944171f73967e8ull);
  common::Fnv1a word;
  word.Mix(0x6261);  // "ab" as one unit: one multiply, not two
  EXPECT_NE(word.Value(), common::Fnv1a64("ab"));
  EXPECT_EQ(word.Value(), (0xcbf29ce484222325ull ^ 0x6261) * 1099511628211ull);
  // Words: eight bytes a unit, the last filled up with zeros.
  common::Fnv1a words;
  words.Words("ab");
  EXPECT_EQ(words.Value(), word.Value());
}

}  // namespace
