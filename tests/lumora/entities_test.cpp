// Entities: tokens, records, switchable styles, targets, the rebuilt text, and refusal of
// text that does not fit its fields.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "lumora/entities.h"

namespace lumora {
namespace {

// Runs entity text through LoadEntities and BuildEntityText and checks the records, the printed
// lines and the rebuilt lump. Parse does both steps on the same tables: loading fills an
// EntityTable from the lump, and building writes that table back over the lump, so the load has to
// come first. ParseFailure is for text that must be refused and returns the message of the fatal
// error. ParseToken and SetPairValue are also tested by themselves.
struct Parsed {
  EntityTable table;
  std::string printed;  // what LoadEntities printed
  std::string rebuilt;  // the entities lump after BuildEntityText, without its NUL
  int rebuiltSize = 0;
  std::string buildPrinted;
};

// The recorded size counts the NUL, so "{ }" gives a lump of four bytes with it and three without.
// Leaving it out serves the tests of a lump that must be refused.
std::unique_ptr<BspTables> TablesWithText(const std::string& text, bool withNul = true) {
  auto tables = AllocateBspTables();
  tables->entdata.assign(text.begin(), text.end());
  if (withNul) tables->entdata.push_back(0);
  tables->entdatasize = static_cast<int32_t>(tables->entdata.size());
  return tables;
}

// Loading and building are captured separately, so warnings about the text and the count of
// switchable styles can be checked apart. This is meant for text that loads, as fatal errors are
// not caught here.
Parsed Parse(const std::string& text) {
  Parsed p;
  auto tables = TablesWithText(text);
  ::testing::internal::CaptureStdout();
  LoadEntities(*tables, p.table);
  std::fflush(stdout);
  p.printed = ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
  BuildEntityText(p.table, *tables);
  std::fflush(stdout);
  p.buildPrinted = ::testing::internal::GetCapturedStdout();
  p.rebuiltSize = tables->entdatasize;
  // The size less one leaves out the NUL, so a lump of a single byte gives an empty string.
  p.rebuilt.assign(reinterpret_cast<const char*>(tables->entdata.data()), static_cast<size_t>(tables->entdatasize - 1));
  return p;
}

// What is printed before the fatal error is captured and dropped. The capture ends after the
// catch, so an action that stops early does not leave standard output redirected.
std::string FatalMessageOf(const std::function<void()>& action) {
  ScopedFatalErrorThrows throws;
  ::testing::internal::CaptureStdout();
  std::string message = "(no fatal error)";
  try {
    action();
  } catch (const FatalErrorException& error) {
    message = error.what();
  }
  std::fflush(stdout);
  ::testing::internal::GetCapturedStdout();
  return message;
}

std::string ParseFailure(const std::string& text) {
  return FatalMessageOf([&] {
    auto tables = TablesWithText(text);
    EntityTable table;
    LoadEntities(*tables, table);
  });
}

// Two slashes start a comment only where a token could begin: inside a word or a quoted text they
// are kept. A quote in the middle of a word likewise belongs to the word. Braces, parentheses, the
// apostrophe and the colon are tokens of one byte, and bytes from 0x80 up are ordinary characters
// of a word.
TEST(ParseToken, SplitsWordsQuotesSingleBytesAndSkipsComments) {
  const std::string text =
      "  // a comment \"not a token\"\n word\"with//quote {}()':\"quoted // text\n x\" "
      "\x80\xff// end";
  const char* position = text.c_str();
  // The end lies one past the NUL of the string, so here the loop stops at the NUL and not at the
  // end pointer.
  const char* end = position + text.size() + 1;
  std::vector<std::string> tokens;
  std::string token;
  while (ParseToken(position, end, token) == TokenResult::Token) tokens.push_back(token);
  const std::vector<std::string> expected = {"word\"with//quote",  "{",          "}",  "(", ")", "'", ":",
                                             "quoted // text\n x", "\x80\xff//", "end"};
  EXPECT_EQ(tokens, expected);
}

// The end pointer bounds the reading: the word stops at three bytes although more text follows in
// memory. An open quote gets a result of its own, so the caller can tell it from text that is
// simply used up.
TEST(ParseToken, StopsAtTheEndOfTheTextEvenWithoutANul) {
  const std::string text = "abc\"open";
  const char* position = text.data();
  std::string token;
  EXPECT_EQ(ParseToken(position, text.data() + 3, token), TokenResult::Token);
  EXPECT_EQ(token, "abc");
  EXPECT_EQ(ParseToken(position, text.data() + 3, token), TokenResult::EndOfText);
  position = text.data() + 3;
  EXPECT_EQ(ParseToken(position, text.data() + text.size(), token), TokenResult::UnterminatedQuote);
  // A token may have 1023 bytes. Both sides of that limit are tried, each in a text that ends with
  // the word and has no space after it.
  const std::string longWord(1024, 'a');
  position = longWord.data();
  EXPECT_EQ(ParseToken(position, longWord.data() + longWord.size(), token), TokenResult::TooLong);
  const std::string longestWord(1023, 'a');
  position = longestWord.data();
  EXPECT_EQ(ParseToken(position, longestWord.data() + longestWord.size(), token), TokenResult::Token);
}

// The single NUL matters, because LoadEntities refuses a lump without one and the rebuilt map has
// to load again.
TEST(LoadEntities, EmptyTextGivesNoEntitiesAndALumpOfOneNul) {
  const Parsed p = Parse("");
  EXPECT_EQ(p.printed, "0 entities read\n");
  EXPECT_EQ(p.buildPrinted, "0 switchable light styles\n");
  EXPECT_EQ(p.rebuiltSize, 1);
}

// The empty entity is counted as read and keeps its place in the table, which is why the light is
// at index 2. It has no pairs to write, so it disappears from the rebuilt text.
TEST(LoadEntities, RebuiltTextKeepsPairsInOrderWithDuplicatesAndDropsEmptyEntities) {
  const Parsed p = Parse(
      "// the world\n"
      "{\n\"classname\" \"worldspawn\"\n\"wad\" \"a//b\" // not part of the value\n}\n"
      "{ }\n"
      "{\n\"classname\" \"light\"\n\"light\" \"100\"\n\"origin\" \"0 0 64\"\n\"light\" \"200\"\n}\n"
      "{ \"speed\" \"100\" \"classname\" \"func_door\" \"speed\" \"400\" }\n");
  EXPECT_EQ(p.printed, "4 entities read\n");
  EXPECT_EQ(p.rebuilt,
            "{\n\"classname\" \"worldspawn\"\n\"wad\" \"a//b\"\n}\n"
            "{\n\"classname\" \"light\"\n\"light\" \"100\"\n\"origin\" \"0 0 64\"\n\"light\" \"200\"\n}\n"
            "{\n\"speed\" \"100\"\n\"classname\" \"func_door\"\n\"speed\" \"400\"\n}\n");
  EXPECT_EQ(p.rebuiltSize, static_cast<int>(p.rebuilt.size()) + 1);
  // The last of duplicate keys is the one read.
  const EntityRecord& light = p.table.entities[2];
  EXPECT_EQ(light.light, 200);
  EXPECT_EQ(light.origin[2], 64);
  // Read again, the rebuilt text comes out the same.
  EXPECT_EQ(Parse(p.rebuilt).rebuilt, p.rebuilt);
}

// Styles are handed out from 32 upward as new targetnames of lights appear: "a" gets 32, its
// second light shares it, and "b" gets 33. The light_fluoro entity has a targetname too but keeps
// style 0.
TEST(LoadEntities, TargetedLightsShareSwitchableStylesByTargetname) {
  const Parsed p = Parse(
      "{ \"classname\" \"light\" \"targetname\" \"a\" }"
      "{ \"classname\" \"light\" \"targetname\" \"a\" }"
      "{ \"classname\" \"light\" \"targetname\" \"b\" }"
      "{ \"classname\" \"func_button\" \"target\" \"a\" }"
      "{ \"classname\" \"light_fluoro\" \"targetname\" \"c\" }"
      "{ \"classname\" \"trigger_relay\" \"targetname\" \"r\" \"target\" \"b\" }"
      "{ \"classname\" \"light\" \"target\" \"b\" }");
  const auto& e = p.table.entities;
  EXPECT_EQ(e[0].style, 32);
  EXPECT_EQ(e[1].style, 32);
  EXPECT_EQ(e[2].style, 33);
  // Two entities are named "a", and the target points to the first of them.
  EXPECT_EQ(e[3].targetEntity, 0);
  EXPECT_EQ(e[4].style, 0);
  EXPECT_EQ(e[4].light, 300);
  EXPECT_EQ(e[5].targetEntity, 2);
  // A light aimed at a switchable light switches with it; entities that give no light keep
  // their text.
  EXPECT_EQ(e[6].style, 33);
  // This counts names, not lights: four lights carry one of the two styles.
  EXPECT_EQ(p.buildPrinted, "2 switchable light styles\n");
  EXPECT_EQ(p.rebuilt,
            "{\n\"classname\" \"light\"\n\"targetname\" \"a\"\n\"style\" \"32\"\n}\n"
            "{\n\"classname\" \"light\"\n\"targetname\" \"a\"\n\"style\" \"32\"\n}\n"
            "{\n\"classname\" \"light\"\n\"targetname\" \"b\"\n\"style\" \"33\"\n}\n"
            "{\n\"classname\" \"func_button\"\n\"target\" \"a\"\n}\n"
            "{\n\"classname\" \"light_fluoro\"\n\"targetname\" \"c\"\n}\n"
            "{\n\"classname\" \"trigger_relay\"\n\"targetname\" \"r\"\n\"target\" \"b\"\n}\n"
            "{\n\"classname\" \"light\"\n\"target\" \"b\"\n\"style\" \"33\"\n}\n");
}

// Of two style pairs the last is the one read, so it is the one replaced: "0" becomes "32" and the
// earlier "7" stays. The info entity aims at the switchable light but gives no light itself, so it
// keeps style 5.
TEST(LoadEntities, TheStyleThatIsReadIsTheOneChangedAndOtherEntitiesKeepTheirs) {
  const Parsed p = Parse(
      "{ \"classname\" \"light\" \"style\" \"7\" \"targetname\" \"t\" \"style\" \"0\" }"
      "{ \"style\" \"5\" \"target\" \"t\" \"classname\" \"info\" }");
  EXPECT_EQ(p.table.entities[0].style, 32);
  EXPECT_EQ(p.table.entities[1].style, 5);
  EXPECT_EQ(p.rebuilt,
            "{\n\"classname\" \"light\"\n\"style\" \"7\"\n\"targetname\" \"t\"\n\"style\" \"32\"\n}\n"
            "{\n\"style\" \"5\"\n\"target\" \"t\"\n\"classname\" \"info\"\n}\n");
}

struct KeyCase {
  std::string pairs;
  int32_t light;
  int32_t style;
};

// Values are read from the front up to the first character that does not fit and then cut toward
// zero, so "150.9" gives 150, "-20.7" gives -20 and "0x40" gives 0. A light class whose level
// comes out as 0 gets 300, the same as one without the key.
TEST(LoadEntities, KeysSetTheLightFieldsCaseSensitively) {
  const std::vector<KeyCase> cases = {
      {"\"classname\" \"info\" \"lightlevel\" \"120\"", 120, 0},
      {"\"classname\" \"info\" \"Light\" \"120\"", 0, 0},
      {"\"classname\" \"info\" \"_light\" \"120\"", 0, 0},
      {"\"classname\" \"info\" \"light\" \"150.9\"", 150, 0},
      {"\"classname\" \"info\" \"light\" \"-20.7\"", -20, 0},
      {"\"classname\" \"info\" \"light\" \"0x40\"", 0, 0},
      {"\"classname\" \"light_torch\"", 300, 0},
      {"\"classname\" \"light\" \"light\" \"0\"", 300, 0},
      {"\"classname\" \"lamp\" \"style\" \"254\"", 0, 254},
  };
  for (const KeyCase& c : cases) {
    const Parsed p = Parse("{ " + c.pairs + " }");
    ASSERT_EQ(p.table.EntityCount(), 1) << c.pairs;
    EXPECT_EQ(p.table.entities[0].light, c.light) << c.pairs;
    EXPECT_EQ(p.table.entities[0].style, c.style) << c.pairs;
  }
  const Parsed spot = Parse("{ \"classname\" \"light\" \"angle\" \"37.5\" \"wait\" \"2.9\" }");
  EXPECT_EQ(spot.table.entities[0].angle, 37.5f);
  // The value 2.9 has no exact binary form, so this equality needs falloffScale to keep double
  // precision. The 37.5 above is exact in a float as well.
  EXPECT_EQ(spot.table.entities[0].falloffScale, 2.9);
}

// Rounding down would turn -3.7 into -4, so the negative number tells the two ways apart. The
// warning follows the count, since a target can be matched only when all entities have been read.
TEST(LoadEntities, AnUnmatchedTargetWarnsWithTheOriginTruncatedTowardZero) {
  const Parsed p = Parse("{ \"classname\" \"trigger\" \"origin\" \"-3.7 0.2 12.9\" \"target\" \"nowhere\" }");
  EXPECT_EQ(p.printed,
            "1 entities read\n"
            "WARNING: entity at (-3,0,12) (trigger) has unmatched target\n");
  // No match is marked by -1, because 0 is the index of a real entity.
  EXPECT_EQ(p.table.entities[0].targetEntity, -1);
}

struct FailureCase {
  std::string text;
  std::string message;
};

// Every light gets a targetname of its own and so asks for a style of its own: 32 lights take
// styles 32 to 63, and one more would need 64.
std::string SwitchableLights(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "{ \"classname\" \"light\" \"targetname\" \"t" + std::to_string(i) + "\" }\n";
  return text;
}

// The messages name the entity by its index from 0 and, once it has been read, the key. An empty
// entity counts, so the long key after "{ }" belongs to entity 1. The length cases use the first
// length that is too long, and the last check of the test uses the longest that fit.
TEST(LoadEntities, DamagedTextStopsWithAMessage) {
  const std::string key32(32, 'k'), value64(64, 'c'), value32(32, 't');
  const std::vector<FailureCase> cases = {
      {"\"classname\" \"x\"", "LoadEntities: found classname when expecting {"},
      {"{ \"classname\" \"x\"", "LoadEntities: EOF without closing brace"},
      {"{ \"classname\" ", "LoadEntities: EOF without closing brace"},
      {"{ \"classname\" }", "LoadEntities: closing brace without data"},
      {"{ \"origin\" \"1 2\" }", "LoadEntities: not 3 values for origin"},
      {"{ \"style\" \"-1\" }", "Bad light style -1 (must be 0-254)"},
      {"{ \"style\" \"255\" }", "Bad light style 255 (must be 0-254)"},
      // Fields that the text overfills.
      {"{ }{ \"" + key32 + "\" \"v\" }", "LoadEntities: entity 1: key \"" + key32 + "\" longer than 31 characters"},
      {"{ \"classname\" \"" + value64 + "\" }",
       "LoadEntities: entity 0, key \"classname\": value longer than 63 characters"},
      {"{ \"target\" \"" + value32 + "\" }", "LoadEntities: entity 0, key \"target\": value longer than 31 characters"},
      {"{ \"targetname\" \"" + value32 + "\" }",
       "LoadEntities: entity 0, key \"targetname\": value longer than 31 characters"},
      {"{ \"message\" \"" + std::string(1024, 'm') + "\" }",
       "LoadEntities: entity 0, key \"message\": token longer than 1023 bytes"},
      {"{ " + std::string(1024, 'k') + " \"v\" }", "LoadEntities: entity 0 key: token longer than 1023 bytes"},
      {std::string(1024, 'x'), "LoadEntities: where entity 0 should begin: token longer than 1023 bytes"},
      {"{ } \"" + std::string(1024, 'x') + "\"",
       "LoadEntities: where entity 1 should begin: token longer than 1023 bytes"},
      {SwitchableLights(33),
       "LoadEntities: entity 32: targetname \"t32\" would be switchable light style 64; at most "
       "32 switchable styles are possible"},
      {"{ \"message\" \"open",
       "LoadEntities: entity 0, key \"message\": quoted text without "
       "its closing quote"},
      {"{ \"mess", "LoadEntities: entity 0 key: quoted text without its closing quote"},
      {"\"", "LoadEntities: where entity 0 should begin: quoted text without its closing quote"},
  };
  // Some texts are longer than a thousand characters, so a failure shows only their first 80.
  for (const FailureCase& c : cases) EXPECT_EQ(ParseFailure(c.text), c.message) << c.text.substr(0, 80);
  // 32 switchable names and longest fields still fit.
  EXPECT_EQ(ParseFailure(SwitchableLights(32) + "{ \"" + std::string(31, 'k') + "\" \"v\" \"classname\" \"" +
                         std::string(63, 'c') + "\" \"target\" \"" + std::string(31, 't') + "\" }"),
            "(no fatal error)");
}

// The missing NUL is reported before any parsing. The second text is nothing but opening braces,
// which would give a different message if it were read as entities first.
TEST(LoadEntities, ALumpWithoutNulIsRefused) {
  EXPECT_EQ(FatalMessageOf([] {
              auto tables = TablesWithText("{ }", false);
              EntityTable table;
              LoadEntities(*tables, table);
            }),
            "LoadEntities: the entities lump of 3 bytes has no terminating NUL");
  // A full lump of text without a NUL is refused without reading past it.
  EXPECT_EQ(FatalMessageOf([] {
              auto tables = TablesWithText(std::string(65536, '{'), false);
              EntityTable table;
              LoadEntities(*tables, table);
            }),
            "LoadEntities: the entities lump of 65536 bytes has no terminating NUL");
}

TEST(LoadEntities, AnyNumberOfEntitiesAndAnyLengthOfTextAreRead) {
  // 2,700 entities in 120 KiB of text, 2,600 of them lights, whose message is not used.
  std::string text, expected, warnings;
  for (int i = 0; i < 2700; ++i) {
    const std::string origin = std::to_string(i) + " 0 8";
    // The message text changes with the index, so an entity that got its neighbour's value would
    // show in the rebuilt text.
    const std::string message(24, static_cast<char>('a' + i % 26));
    const char* classname = i < 2600 ? "light" : "info_null";
    text += std::string("{ \"classname\" \"") + classname + "\" \"origin\" \"" + origin + "\" \"message\" \"" +
            message + "\" }\n";
    expected += std::string("{\n\"classname\" \"") + classname + "\"\n\"origin\" \"" + origin + "\"\n\"message\" \"" +
                message + "\"\n}\n";
    // Only lights are warned about an unused message; the 100 info_null entities have the key too
    // and stay silent. These warnings come before the count, as they are printed while the
    // entities are being read.
    if (i < 2600) warnings += "WARNING: light at (" + std::to_string(i) + ",0,8): key \"message\" is not used\n";
  }
  ASSERT_GT(text.size(), 120u * 1024);
  const Parsed p = Parse(text);
  EXPECT_EQ(p.printed, warnings + "2700 entities read\n");
  ASSERT_EQ(p.table.EntityCount(), 2700);
  // The last light and the entity after it are checked, one on each side of the change of class.
  EXPECT_EQ(p.table.entities[2599].light, 300);
  EXPECT_EQ(p.table.entities[2599].origin[0], 2599);
  EXPECT_EQ(p.table.entities[2600].light, 0);
  EXPECT_EQ(p.rebuilt, expected);
  EXPECT_EQ(p.rebuiltSize, static_cast<int>(expected.size()) + 1);
}

// SetPairValue would change the first "a" instead of adding another, so the duplicate is put in by
// hand. The next call has to change the pair at index 2 and not the one at index 0, because the
// last of duplicate keys is the one that is read.
TEST(SetPairValue, ChangesTheLastMatchingPairOrAddsAtTheEnd) {
  EntityRecord e;
  SetPairValue(e, "a", "1");
  SetPairValue(e, "b", "2");
  e.pairs.push_back({"a", "4"});
  SetPairValue(e, "a", "3");
  ASSERT_EQ(e.pairs.size(), 3u);
  EXPECT_EQ(e.pairs[0].key, "a");
  EXPECT_EQ(e.pairs[0].value, "1");
  EXPECT_EQ(e.pairs[1].key, "b");
  EXPECT_EQ(e.pairs[2].key, "a");
  EXPECT_EQ(e.pairs[2].value, "3");
}

}  // namespace
}  // namespace lumora
