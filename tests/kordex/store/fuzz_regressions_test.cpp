// Inputs found by the database fuzzer, kept so that their faults stay fixed. Each loaded once
// to a model that saved a file kordex could not read again (game 0 listing another count than
// the records, or room made for records the file could not hold); each must now be refused as
// damage, named by where it shows. What does load must save and load again to the same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kordex/store/database_file.h"
#include "tests/kordex/support/save_load_save.h"

namespace kordex {
namespace {

struct FoundInput {
  // Only labels a failing row through SCOPED_TRACE and takes no part in the comparison. A plain
  // pointer is enough, because the rows point it at string literals, which live as long as the
  // program.
  const char* name;
  // Must be spelled exactly as the check builds it: number, one blank, detail. The row that
  // announces far too many records names the count itself, "9 map count"; the other rows name a
  // line.
  const char* reason;  // the error's number and where it shows
  // Raw file content, which may include zero bytes. A std::string keeps its own length and does
  // not end at a zero, but building one from a bare literal would. That is why the rows pass the
  // byte count as a second argument: without it "found 06" would be cut at its first zero byte and
  // the loader would be given a different, shorter file.
  std::string bytes;
};

// Puts each row through ReadDatabase and requires three things in turn: the outcome Unreadable, an
// error in the report, and the recorded number and place in that error. The place counts as much
// as the refusal. If a change to the reader makes a file fail earlier or later than recorded, this
// test fails although the file is still refused.
TEST(DatabaseFuzzRegressions, FoundFilesAreRefusedWhereTheyShow) {
  // When adding or editing a row, keep the count after the literal equal to its bytes, counted
  // after escapes: \r\n is two, \xff is one. A smaller count cuts the file short; a larger one
  // takes in the literal's closing zero and then reads past its end. A \x escape also swallows
  // every hex digit behind it, so a literal is closed and reopened where such a digit follows, as
  // between \xa3 and 972 in "found 07". Joining the two pieces would change the bytes or not
  // compile.
  const std::vector<FoundInput> inputs = {
      {"older layout: its new-clan save failed on line 174", "9 line 213",
       std::string("100\r\n50\r\n2\r\n1\r\n\"0\"\r\n-1\r\n\"1000\"\r\n\"\"\r\n4\r\n\"Ann\"\r\n\"Bob\"\r\n\"Cy\"\r"
                   "\n\"Dee\"\r\n\"Ann\"\r\n0\r\n0\r\n1\r\n0\r\n0\r\n2\r\n1\r\n66.667\r\n1010\r\n0\r\n2\r\n0\r\n"
                   "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n\"Bob\"\r\n0\r\n1\r\n0\r\n0\r\n1\r\n2\r\n2\r\n0\r\n2005\r"
                   "\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n\"Cy\"\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n"
                   "1\r\n0\r\n1000\r\n1\r\n-1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n\"Dee\"\r\n0\r\n0\r\n1"
                   "\r\n0\r\n0\r\n1\r\n1\r\n0\r\n1000\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n"
                   "0\r\n0\r\n\"The Foundry\"\r\n3\r\n\"Ann\"\r\n\"Bob\"\r\n\"Cy\"\r\n\"Ann\"\r\n0\r\n0\r\n1\r\n"
                   "0\r\n2\r\n1\r\n66.667\r\n1010\r\n0\r\n2\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n\"Bob\"\r"
                   "\n0\r\n1\r\n0\r\n0\r\n1\r\n1\r\n0\r\n1000\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r"
                   "\n\"Cy\"\r\n0\r\n1\r\n0\r\n0\r\n0\r\n1\r\n0\r\n1000\r\n1\r\n-1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0"
                   "\r\n0\r\n-1\r\n4\r\n0\r\n0\r\n1\r\n2\r\n2\r\n1\r\n3\r\n-2\r\n3\r\n1\r\n\"Dark Hall\"\r\n2\r\n"
                   "\"Bob\"\r\n\"Dee\"\r\n\"Bob\"\r\n0\r\n0\r\n1\r\n1\r\n1\r\n0\r\n1005\r\n1\r\n0\r\n0\r\n0\r\n0"
                   "\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\"Dee\"\r\n0\r\n1\r\n0\r\n1\r\n1\r\n0\r0\n\n\r1000\r\n1\r\n0\r\n"
                   "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n3\r\n0\r\n0\r\n1\r\n2\r\n2\r\n1\r\n1\r\n-2\r\n1\r\n\"\"\r"
                   "\n2\r\n1\r\n2\r\n\"game 0\"\r\n2\r\n1\r\n2\r\n1010\r\n1005\r\n1000\r\n1000\r\n\"/usr/bin/see"
                   "dbrowser\"\r\n",
                   882)},
      {"found 01", "9 line 25",
       std::string("\"V.90BETA\"\r\n100\r\n50\r\n2\r\n1\r\n\"0\"\r\n-1\r1\"0\n0\"0\r\n\"\"n\"\r\n0\r\n0\r\n1\r\n"
                   "1\r\n\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n4\r\n0\r\n0\r\n1\r\n2\r\n2\r\n1\r\n3\r\n-2\r\n30\r"
                   "\n2\r\n2\r\n50\r\n2015\r\n0\r\n2\"V.90BETA'\r\n100\r\n5\r\n00\r\n0\r\n0\r\n0\r\n2\r\n\"Bob\""
                   "\t\n0\r\n1\r\n0\r\n0\r\n1\r\n2\r\n2\r\r\n1\r\n\"Dark Hall\"\r\n2\r\n\"Bo\x9e\"\r\n\"Dee\"\r\n"
                   "\n0\r\n2005\r\n1\r\n1\r\n0\"B\rob\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                   "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                   "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                   "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                   "\n\"0",
                   344)},
      {"found 02", "9 line 34",
       std::string("\"V.90BETA\"\r\n100\r\n50\r\n4\r\n3\r\n\"0\"\r\n-1\r\n\"1000\"\r\n\"\"\r\n\r\n0\r\n0\r\r\n\n"
                   "0\r0\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n1\r\n\"a\tb\"\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                   "1\r\n0\r\n0\r\n1\r\n4\r\n3\r\n\"0\"\r\n-1\r\n\"1000\"\r\n\"\"\r\n\r\n0\r\n0\r\r\n\n0\r0\n\r\n"
                   "0\r\nee\"\r\n\"N\"V.90BEeTA\"on,",
                   193)},
      {"found 03", "9 line 25",
       std::string("\"V.90BETA\"\r\n100\r\n50\r\n2\r\n1\r\n\"0\"\r\n-1\r1\xd6\xcf\xf5\xcf\"0\xe2\xe2\xe2\xe2\xe2"
                   "\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2"
                   "\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\xe2\"B1\r\n\"Dee\"\r\n0\r\n0\r\n0\r\n0\r\n0"
                   "\r\n0\r\n0\r\n0\r\n1000\r\n0\r\n0\r\n0\r\n0\r\n\r\n0\r\n0\r\n1\r\n2\r\n3\r\n4\r\n3\r\n\"\"\r"
                   "\n4\r\n1\r2\r\n-9\r\n2\r\n-10\r\n4\r\n-5\r\n\n0\r\n",
                   195)},
      {"found 04", "9 line 23",
       std::string("\"V.90BETA\"\r\n100\r\n50\r\n2\r\n1\r\n\"0\"\r\n-1\r\n\"1000\"\r4\r\n\"\r\"\n\n1\r)0\r\n0\r\n"
                   "0\r\n0\r\n0\r\n3\n0\r\n0\r\n0\r\n0\r\n3\r\n\xff"
                   "Ann\"\r\n0\r\n0\xff\n\n4\r\n0\r\n0\r\n1\r\n"
                   "2\r\n2\r\n1\r\n3\r\n-\r2\n3\r\n1\r\n\r\xce\n\n4\r\n0\r\xf8\x1d\n1\r\n1\r\n\xff\xff\xff\xff\n"
                   "2+115\r\n0\n1",
                   167)},
      {"found 05", "9 line 4",
       std::string("100\r\n9\r3\r\n\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\n1\r3\r\n\r\r\r\r\r\r\r\r"
                   "\r\r\r\xf4\n!y",
                   57)},
      {"found 06", "9 line 114",
       std::string("100\r\n50\r\n3\r\n2\r\n\"0\"\r\n-1\r\n\"1000\"\r\n\"\"(\n4\r\n\"An;\"\r\n\"\x01\x00"
                   "0\r\n1"
                   "\r\n2\r\n0\r\n2\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n0\r\n1\r\n2\r\n0\r\n2\n\n\n"
                   "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
                   "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n8u\n1\r\n3\r\n2\r\n\"\"\r\n3\r\n1\r\n2\r\n3\r\n\"gam"
                   "e 0\"\r\n2\r\n1\r\n2\r\n\"gam\xff\xff\xff\xff\xff\xff\xff\xff\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
                   "\n\n\n\n\n\xe6\n\n\n0\r\n1\r\n2\r\n0\r\n2\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
                   "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n8u\n1\r"
                   "\n3\r\n2\r\n\"\"\r\n3\r\n1\r\n2\r\n3\r\n\"game 0\"\r\n2\r\n1\r\n2\r\n\"gam\xff\xff\xff\xff\xff"
                   "\xff\xff\xff\xff\x1d\x8a\xb3\n0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n\n\n\n\n\n\n\n\n\n\n\n\n\n\""
                   "\"\"\"\"\"\"\"\"\"\"\n\n\xfc\xce\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
                   "\x01\x00\x00\x00\x00ser\"\r\n",
                   489)},
      {"found 07", "9 line 30",
       std::string("100\r\n50\r\n3\r\n2\r\n\xa3"
                   "972\r\n500\r\n \r\n0\r\n\n\n\n\n\n\n\n\n2\n\n\n\n\n\n\n\n\n\n\n"
                   "\n\xa3\xa3\xa3\xa3\xa3\xff\xff\xff%%%%%%%%%%%%%%%%%4\r\n1\r\n2\r\x00\x06\xff\x01\x00\x00\x00"
                   "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x05\xa3",
                   115)},
      {"found 08", "9 line 6",
       std::string("100\r\n9\r3\r\n\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\n4\n\n\n\n\n\n\nnn\"\r\n0\r\n"
                   "0\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n2\r\n50\r\n2015\r\n0\r\n2\r\n15\r\n0\r\n0\r"
                   "\n2\r\n0\r\n0\r\n17\r\n19\r\n\"Bob\"\r\n0\r\n1\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n3\r"
                   "\n2\r\n50\r\n3015\r\n1\r\n2\r\r\n1\r\n0\r\n0\r\n0\r\n2\r\n3\r\n5\r\n\"Cy\"\r\n0\r\n1\r\n1\r\n"
                   "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n2\r\n0\r\n2005\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n"
                   "0\r\n1\r\n1\r\n\"Dee\"\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n1\r\n0\r\n2"
                   "000\r\n0\r\n1\r\t0\r\n0\r\n1\r\n0\r\n2\r\n0\r\n3\r\n4\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n"
                   "0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\"V.90BETA\"\r\n140"
                   "\r\n50\r\n4\r\n3\r\n\"0\"\r\n-1\r\n\"V.9\"0\r\n0\r\n0\r\n#\"\"\"q\"\"\"\r\n0\r*\n\n\n\n\nob\""
                   "z\n\"Cy\"\r\n\"Dee\"\r0\r\"V.10BETA\"\r\x00\x00\x00\x01\xc8\r44444444444440",
                   555)},
      {"50 million records announced in 122 bytes", "9 map count",
       std::string("\"0511947003\"V.90BETA\"-\n100\r\n50050010\r\n0\r\n\n0\r\n0\r\n0\r\xff\xff\xff\xff\xff\xff\xff"
                   "\xff\xff\xff"
                   "803\xff\x00\x1d\x8a\xb3\n0\r\n0\r\n0\r\n8754\r\n\"0\"\r\n-150\r\n3\r\n\rBob\""
                   "\r\n\"]y\"\r\n\"Dee\"\r0\r\n\"\n",
                   122)},
      {"found 10", "9 line 36",
       std::string("\"V.90BETA\"\r\n100\r\n50\r\n4\r\n3\r\n\"0\"\r\n-1\r\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n^\n\n\n"
                   "\n\n\n\n\n\n\n\n\n1\r\n2\re\x00\x00\x00\n4\r\n200\r\n4\r\n4\r\n\"0\"\r\n-\xdd\xdd\xdd\xdd\xdd"
                   "\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd"
                   "\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd"
                   "\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd"
                   "\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\n\n\xdd\xdd\xdd\xdd\xdd\xdd"
                   "2\r\n\"1000\"\r\n\"\"\r\n9\r\n0\r\n2\r\n2\r\n\n0\r\r\n",
                   225)},
      {"found 11", "9 line 66",
       std::string("115\r\n50\r\n3\r\n2\n\"0\r\"\r\n\n\n\n\n\n\n\n2\n\"0\r\"\r\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\r"
                   "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n3\r"
                   "\n0\r\n0\r\n1\r\n2\r\n2\r\n1\r\n1\r\n-2\r\n\"Twin Forts\"\r\n4\r\n\"Ann\"\r\n\"Bob\"\r\n\"Cy"
                   "\"\r\n\"Dee\"\r\n\"Ann\"\r\n0\r\n0\r\n0\r\n\n\n\n\n\n\n\n\n\no",
                   197)},
      {"found 12", "9 line 30",
       std::string("100\r\n50\r\n3\r\n2\r\n\xa3"
                   "972\r\n500\n \r\n0\r\n\n\n\n\n\n\n\n\n2\n\n\n\n\n\n\n\n\n\n\n\n"
                   "\xa3\r\n1\r\n2\r\x00\x06\xff\x01\x00\x00\x00\xff\xff\xff\xff\x00\xfd\xff\xff\xff\xff\xff\xff"
                   "\n\x01\x00\x00\n\n\n\n\n\x01\x00^\x00\x00ser\"\r\n",
                   99)},
  };
  for (const FoundInput& input : inputs) {
    // All rows fail at the same source lines, so this adds the row's name to the message of any
    // check that fails before the turn ends.
    SCOPED_TRACE(input.name);
    // Made anew for each row, so whatever a refused file may have put in before its damage showed
    // cannot reach the next one. The order of the rows therefore does not matter.
    StatisticsModel model;
    DatabaseOptions options;
    // Damage comes back in the report, as an outcome and an error, so there is nothing to catch
    // here. An exception that did escape would be reported by GoogleTest as a failure of this
    // test.
    const LoadReport report = ReadDatabase(input.bytes, model, options);
    // ASSERT leaves the whole test, not just this turn. The first row with another outcome
    // therefore hides the results of the rows after it.
    ASSERT_EQ(report.outcome, LoadOutcome::Unreadable);
    // Guards the next line, which reads through report.error twice. With no error present that
    // would be undefined behaviour instead of a failed check.
    ASSERT_TRUE(report.error);
    EXPECT_EQ(std::to_string(report.error->number()) + " " + report.error->detail(), input.reason);
  }
}

// For inputs that the loader may accept. The odd bytes themselves need not come back: the helper
// gets the loaded model and the options, not the input, so what has to stay the same is the text
// saved from that model.
TEST(DatabaseFuzzRegressions, LoadedFilesSaveAndLoadToTheSameText) {
  // The literal here holds no zero byte, so it needs no count. An input that does hold one needs
  // the counted form used in the table above.
  const std::vector<std::string> inputs = {
      // Older layout, quote and number in one field.
      std::string("2\r\n1\r\n\"0\"100\r\n0\r\n0\r\n1000\r#\"#\n0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n2\r\n"
                  "02\r\n3\r\n3\r\n10\r\n0\r\n00\r\n1\r\n-\"\r"),
  };
  for (const std::string& input : inputs) {
    StatisticsModel model;
    // Kept in a variable because the save and load below must work with the same options as this
    // first load.
    DatabaseOptions options;
    // A refusal is acceptable here, and the input is then skipped without any further check. An
    // input that has to be refused belongs in the table above, where the outcome and the place are
    // both tested.
    if (ReadDatabase(input, model, options).outcome != LoadOutcome::Loaded) continue;
    EXPECT_TRUE(testing::SavesAndLoadsToTheSameText(model, options));
  }
}

}  // namespace
}  // namespace kordex
