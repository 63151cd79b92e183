/*
 * Checks the way of a name between the slots, the script file and the clipboard text. Saving turns
 * the buffer into one name command and writes it through ReplaceFile, which leaves the old file
 * whole if it fails; opening runs the bytes through ParseNameScript and loads the buffer only if
 * there is no error. Around this, Composer asks before it drops a changed name, remembers folders
 * and recent files, and counts saves. The file tests run on real files, while the user's choices
 * are queued in ScriptedDialogs beforehand, so they must be queued before the call that needs
 * them.
 */
#include "tessary/name_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tessary/composer.h"
#include "tessary/glyph_codes.h"
#include "tests/tessary/support/fakes.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

// Builds text from code numbers, so codes above 127 and a zero byte can be written plainly;
// push_back keeps the zero, where a C string would end.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

// Opens in binary mode, so CR LF is compared as stored. A file that cannot be opened reads as
// empty text.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next call looks at it.
void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Gives each test a folder of its own and a Composer whose settings and dialogs the test can
// inspect. Tests that need a special write function, or a next run, build further Composers on the
// same settings and dialogs.
class ScriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name together keep test runs at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("tessary_script_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before TearDown may have left under the same name.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Fills slots (1-based) with codes, as picking and applying would.
  void Put(int slot, int code) {
    NameBuffer& buffer = composer.Buffer();
    buffer.Pick(code);
    // Tests count slots from 1 like the user, the buffer from 0. AutoAdvance is off by default, so
    // the slot stays selected after Apply.
    buffer.SelectSlot(slot - 1);
    buffer.Apply();
  }

  // Saves as `file`, agreeing to save an empty name.
  std::string Save(const fs::path& file) {
    dialogs.answers.push_back(file.string());
    // An empty name raises one more question, and without a queued reply the save would not go
    // through.
    if (composer.Buffer().ScriptCodes().empty()) dialogs.replies.push_back(Answer::Yes);
    EXPECT_TRUE(composer.SaveScriptAs());
    // Reads the path as given. If Composer added ".scr" to it, this is not the file that was
    // written and the result is empty.
    return ReadFile(file);
  }
  std::string Save() { return Save(dir / "name.scr"); }

  bool Open(const fs::path& file) {
    // Queues only the file, not a reply to the question about a changed name, so callers open from
    // an unchanged name.
    dialogs.answers.push_back(file.string());
    return composer.OpenScript();
  }

  fs::path dir;
  testing::MemorySettings settings;
  testing::ScriptedDialogs dialogs;
  // Has to come after settings and dialogs: members are built in the order of declaration, and
  // this one is built from those two.
  Composer composer{settings, dialogs};
};

TEST_F(ScriptFileTest, BytesOfNamesAreTheSameEverySave) {
  struct Case {
    std::vector<std::pair<int, int>> glyphs;
    std::string bytes;
  };
  // Each script is the word name, a blank, the glyphs between quotes (34) and CR LF. Slots 1 and 4
  // give 72, 32, 32, 105, with blanks for the two empty slots between. Code 200 stays a single
  // byte and is not turned into UTF-8. A glyph in slot 15 alone needs 14 blanks before it.
  const std::vector<Case> cases = {
      {{{1, 72}, {2, 105}}, Bytes({'n', 'a', 'm', 'e', ' ', 34, 72, 105, 34, 13, 10})},
      {{{1, 72}, {4, 105}}, Bytes({'n', 'a', 'm', 'e', ' ', 34, 72, 32, 32, 105, 34, 13, 10})},
      {{{1, 200}}, Bytes({'n', 'a', 'm', 'e', ' ', 34, 200, 34, 13, 10})},
      {{}, Bytes({'n', 'a', 'm', 'e', ' ', 34, 34, 13, 10})},
      {{{1, 'a'}, {2, ' '}}, "name \"a \"\r\n"},  // a picked blank is a glyph, also at the end
      {{{1, 16}, {3, 255}, {4, 32}}, Bytes({'n', 'a', 'm', 'e', ' ', 34, 16, 32, 255, 32, 34, 13, 10})},
      {{{15, 29}}, "name \"" + std::string(14, ' ') + "\x1d\"\r\n"},
  };
  for (const Case& c : cases) {
    // Empties the buffer directly; Composer's own NewScript could ask about a changed name.
    composer.Buffer().NewScript();
    for (auto [slot, code] : c.glyphs) Put(slot, code);
    EXPECT_EQ(Save(), c.bytes);
    // The second save would differ if the first had changed the slots, and the loop below checks
    // that blanks written for empty slots did not fill them.
    EXPECT_EQ(Save(), c.bytes);
    for (int i = 0; i < kSlotCount; ++i) {
      bool filled = false;
      for (auto [slot, code] : c.glyphs) filled |= slot == i + 1;
      EXPECT_EQ(composer.Buffer().IsEmpty(i), !filled) << "slot " << i + 1;
    }
  }
}

TEST_F(ScriptFileTest, SaveCountsAndRemembersTheDirectory) {
  composer.SetScriptPath(dir.string());
  EXPECT_EQ(settings.values["ScriptPath"], dir.string());
  Save();
  Save();
  // Counts saves, not files: both went to the same one.
  EXPECT_EQ(composer.NumScriptsSaved(), 2);
  EXPECT_EQ(settings.values["NumScriptsSaved"], "2");
  EXPECT_EQ(settings.values["SCRDir"], dir.string());
  EXPECT_EQ(dialogs.statuses.back(), "The script was saved to " + (dir / "name.scr").string() + ".");
  EXPECT_TRUE(dialogs.messages.empty());
  ASSERT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(dialogs.requests[1].initialDirectory, dir.string());
  ASSERT_EQ(dialogs.requests[1].filters.size(), 2u);
  EXPECT_EQ(dialogs.requests[1].filters[0],
            std::make_pair(std::string("Zentor Name Scripts (*.scr)"), std::string("*.scr")));
  EXPECT_EQ(dialogs.requests[1].filters[1], std::make_pair(std::string("All files (*)"), std::string("*")));
}

TEST_F(ScriptFileTest, ANameWithoutExtensionGetsScr) {
  Put(1, 'a');
  Save(dir / "plain");
  EXPECT_EQ(ReadFile(dir / "plain.scr"), "name \"a\"\r\n");
  EXPECT_EQ(dialogs.statuses.back(), "The script was saved to " + (dir / "plain.scr").string() + ".");
  // An extension the user typed is kept. The dot that starts ".hidden" does not count as one, so
  // that name still gets ".scr".
  Save(dir / "kept.cfg");
  Save(dir / ".hidden");
  // Exactly three entries, so no file was also written under a name without its extension.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
  EXPECT_TRUE(fs::exists(dir / "kept.cfg"));
  EXPECT_TRUE(fs::exists(dir / ".hidden.scr"));
}

TEST_F(ScriptFileTest, CancelledDialogDoesNothing) {
  Put(2, 72);
  // No answer is queued, which the dialogs treat as the user cancelling.
  EXPECT_FALSE(composer.SaveScript());
  EXPECT_FALSE(composer.SaveScriptAs());
  EXPECT_FALSE(composer.OpenScript());
  EXPECT_EQ(composer.NumScriptsSaved(), 0);
  EXPECT_EQ(settings.values["NumScriptsSaved"], "0");
  // Asks with count, because values["SCRDir"] would itself create the missing key.
  EXPECT_EQ(settings.values.count("SCRDir"), 0u);
  EXPECT_EQ(composer.Buffer().Code(1), 72);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(dialogs.statuses.empty());
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ScriptFileTest, FailedSaveIsToldWithItsReasonAndNotCounted) {
  Put(1, 72);
  Put(3, 105);
  // The folder does not exist, so the write fails before there is any file.
  const fs::path missing = dir / "missing" / "name.scr";
  dialogs.answers.push_back(missing.string());
  EXPECT_FALSE(composer.SaveScriptAs());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0],
            "The script could not be saved to " + missing.string() + ": No such file or directory.");

  // A full disk, met in the middle of the write.
  const fs::path file = dir / "name.scr";
  // The third argument of Composer replaces the function that writes. The limit of 4 makes
  // ReplaceFile fail as on a full disk after 4 of the 10 bytes of the script.
  Composer full(settings, dialogs,
                [](const std::string& path, std::string_view bytes) { return ReplaceFile(path, bytes, 4); });
  full.Buffer().Load({'a'});
  dialogs.answers.push_back(file.string());
  EXPECT_FALSE(full.SaveScriptAs());
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1], "The script could not be saved to " + file.string() + ": No space left on device.");
  EXPECT_FALSE(fs::exists(file));
  // The half-written bytes must not stay behind under any name, neither the chosen one nor a
  // temporary one.
  EXPECT_TRUE(fs::is_empty(dir));

  EXPECT_TRUE(dialogs.statuses.empty());
  EXPECT_EQ(composer.NumScriptsSaved(), 0);
  EXPECT_EQ(settings.values["NumScriptsSaved"], "0");
  EXPECT_EQ(settings.values.count("SCRDir"), 0u);
  EXPECT_EQ(Save(), "name \"H i\"\r\n");  // the empty slot stayed empty
  // The two failures left the count at 0, so this first success makes it 1.
  EXPECT_EQ(composer.NumScriptsSaved(), 1);
}

TEST_F(ScriptFileTest, InterruptedWriteLeavesTheOldScript) {
  const fs::path file = dir / "name.scr";
  Put(1, 72);
  Put(2, 105);
  ASSERT_EQ(Save(), "name \"Hi\"\r\n");
  // The new script has 12 bytes, so the limits stop the write before the first byte, early on and
  // just before the last one.
  for (std::size_t limit : {std::size_t{0}, std::size_t{3}, std::size_t{11}}) {
    Composer cut(settings, dialogs,
                 [limit](const std::string& path, std::string_view bytes) { return ReplaceFile(path, bytes, limit); });
    cut.Buffer().Load({'A', 'B', 'C'});
    dialogs.answers.push_back(file.string());
    EXPECT_FALSE(cut.SaveScriptAs()) << limit;
    EXPECT_EQ(ReadFile(file), "name \"Hi\"\r\n") << limit;
    // The old script is the single entry in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "temporary file left";
  }
  // A limit equal to the length is enough; the empty result means success.
  EXPECT_EQ(ReplaceFile(file, "name \"ABC\"\r\n", 12), "");
  EXPECT_EQ(ReadFile(file), "name \"ABC\"\r\n");
}

TEST(ReplaceFile, KeepsThePermissionsOfTheReplacedFile) {
  const fs::path file = fs::temp_directory_path() / ("tessary_mode_" + std::to_string(::getpid()) + ".scr");
  ASSERT_EQ(ReplaceFile(file, "a"), "");
  // Mode 0640 is neither what a new file gets under the common umask 022 (0644) nor that of a
  // private temporary file (0600), so it has to be carried over from the old file.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(ReplaceFile(file, "b"), "");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReadFile(file), "b");
  fs::remove(file);
  // Failure comes back as the system's error text, not as an exception.
  EXPECT_EQ(ReplaceFile("", "a"), "Invalid argument");
}

TEST(ParseNameScript, ReadsNamesAndTellsWhyOthersAreRefused) {
  struct Case {
    std::string bytes;
    // Empty after a refusal, but also for the valid empty name, so only the error tells the two
    // apart.
    std::vector<int> codes;
    std::string error;
  };
  // A quoted name ends at the next quote, so in name "a";b" the rest counts as more after the
  // name. Slashes inside quotes are glyphs, but outside they start a comment, and an unquoted name
  // ends there without its trailing blanks. Blank lines and a byte order mark may come before the
  // command, a comment line may not. The word name alone is no command: a blank or tab must
  // follow, after which a lack of glyphs is reported as naming no player.
  const std::vector<Case> cases = {
      {"name \"Hi\"\r\n", {'H', 'i'}, ""},
      {"name \"Hi\"\n", {'H', 'i'}, ""},
      {"name \"Hi\"", {'H', 'i'}, ""},
      {"NAME   \" a \"\r\n", {' ', 'a', ' '}, ""},
      {"name Hi\r\n", {'H', 'i'}, ""},
      {"name\tZ en  \n", {'Z', ' ', 'e', 'n'}, ""},
      {"name \"\"\r\n", {}, ""},
      {Bytes({'n', 'a', 'm', 'e', ' ', 34, 16, 200, 255, 34, 13, 10}), {16, 200, 255}, ""},
      {"name \"123456789abcdef\"\r\n", {'1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'}, ""},
      {"name \"123456789abcdefg\"\r\n", {}, "the name has more than 15 glyphs"},
      {"name \"a\";b\"\r\n", {}, "there is more after the name"},
      {"name \"ab\r\n", {}, "the closing quote is missing"},
      {"name a\"b\r\n", {}, "the name holds code 34, which no name can hold"},
      {Bytes({'n', 'a', 'm', 'e', ' ', 34, 'a', 0, 34}), {}, "the name holds code 0, which no name can hold"},
      {"name \"a\r\"\r\n", {}, "the name holds code 13, which no name can hold"},
      {"name \"a\"\r\nquit\r\n", {}, "it holds more than one line"},
      {"name \"a\"\r\n// x\r\nquit\r\n", {}, "it holds more than one line"},
      {"name \"a\" quit\r\n", {}, "there is more after the name"},
      {"name \"a\" /x\r\n", {}, "there is more after the name"},
      // What players' editors add around the command.
      {"\xEF\xBB\xBFname \"Hi\"\r\n", {'H', 'i'}, ""},
      {"  \tname \"Hi\" \t\r\n", {'H', 'i'}, ""},
      {"\r\n  \n\nname \"Hi\"\r\n\r\n \t\r\n", {'H', 'i'}, ""},
      {"name \"Hi\" // my name\r\n// set on the server\r\n", {'H', 'i'}, ""},
      {"name \"Hi\"//x", {'H', 'i'}, ""},
      {"name Hi // my name\n", {'H', 'i'}, ""},
      {"name \"a//b\"\r\n", {'a', '/', '/', 'b'}, ""},
      {"name // no name\r\n", {}, "it names no player"},
      {"// my name\r\nname \"Hi\"\r\n", {}, "it does not start with the name command"},
      {"\xEF\xBB\xBF\r\n \r\n", {}, "it does not start with the name command"},
      {"\xEF\xBB\xBF", {}, "it does not start with the name command"},
      {"name \r\n", {}, "it names no player"},
      {"name", {}, "it does not start with the name command"},
      {"names \"a\"\r\n", {}, "it does not start with the name command"},
      {"bind x \"name a\"\r\n", {}, "it does not start with the name command"},
      {"", {}, "it does not start with the name command"},
  };
  for (const Case& c : cases) {
    // The parser works on bytes alone, so these cases need no file or Composer.
    const ReadScript script = ParseNameScript(c.bytes);
    EXPECT_EQ(script.error, c.error) << c.bytes;
    EXPECT_EQ(script.codes, c.codes) << c.bytes;
  }
}

TEST_F(ScriptFileTest, OpenWhatWasSavedAndSaveTheSameBytes) {
  for (const std::vector<int>& name : {std::vector<int>{'a', EmptySlotTag, ' ', 'b', ' '}, std::vector<int>{},
                                       std::vector<int>{16, 19, 20, 17, EmptySlotTag, 29, 30, 31, 200, 255}}) {
    composer.Buffer().Load(name);
    const std::string first = Save(dir / "first.scr");
    // Just saved, so the name goes without a question.
    ASSERT_TRUE(composer.NewScript());
    ASSERT_TRUE(Open(dir / "first.scr"));
    EXPECT_EQ(dialogs.statuses.back(), "The script was opened from " + (dir / "first.scr").string() + ".");
    // Compares bytes, not slots: an empty slot is written as a blank and comes back as a blank
    // glyph, yet both are saved as the same byte.
    EXPECT_EQ(Save(dir / "second.scr"), first);
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ScriptFileTest, OpenOffersTheGameSScriptsAndReadsWhatEditorsWrite) {
  WriteFile(dir / "name.cfg", "\xEF\xBB\xBFname \"Zen\" // mine\r\n\r\n");
  ASSERT_TRUE(Open(dir / "name.cfg"));
  EXPECT_EQ(composer.Buffer().ScriptCodes(), (std::vector<int>{'Z', 'e', 'n'}));
  // Saving would write other bytes than this file has, without the mark and the comment. Unchanged
  // therefore refers to the name that was read, not to the bytes around it.
  EXPECT_FALSE(composer.IsChanged());
  // Opening offers .cfg files together with .scr, while the first filter for saving has .scr
  // alone.
  EXPECT_EQ(dialogs.requests.back().filters.front(),
            std::make_pair(std::string("Zentor Scripts (*.scr *.cfg)"), std::string("*.scr *.cfg")));
}

TEST_F(ScriptFileTest, OpenRefusesWhatIsNoNameScriptAndChangesNothing) {
  WriteFile(dir / "autoexec.cfg", "name \"a\";quit\"\r\n");
  // Far too many glyphs as well, but the expected message speaks of the size, so that is checked
  // before the name is parsed.
  WriteFile(dir / "big.scr", "name \"" + std::string(2000, 'a') + "\"\r\n");
  fs::create_directory(dir / "folder.scr");
  ASSERT_EQ(::mkfifo((dir / "pipe.scr").c_str(), 0600), 0);
  struct Case {
    fs::path file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {dir / "autoexec.cfg", (dir / "autoexec.cfg").string() + " is not a name script: there is more after the name."},
      {dir / "big.scr", (dir / "big.scr").string() + " is not a name script: it is larger than any name script."},
      {dir / "gone.scr",
       "The script could not be opened from " + (dir / "gone.scr").string() + ": No such file or directory."},
      {dir / "folder.scr",
       "The script could not be opened from " + (dir / "folder.scr").string() + ": Is a directory."},
  };
  composer.Buffer().Load({'k', 'e', 'p', 't'});
  // Moves off the slot where loading left it, so the checks below also notice a selection that was
  // reset.
  composer.Buffer().SelectSlot(2);
  for (const Case& c : cases) {
    // Takes the path directly, so no file dialog has to be answered.
    EXPECT_FALSE(composer.OpenScriptFile(c.file.string()));
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back(), c.message);
    EXPECT_EQ(composer.Buffer().ScriptCodes(), (std::vector<int>{'k', 'e', 'p', 't'}));
    EXPECT_EQ(composer.Buffer().CurrentSlot(), 2);
  }
  // One message for each refused file, none of them told twice.
  EXPECT_EQ(dialogs.messages.size(), cases.size());
  EXPECT_TRUE(dialogs.statuses.empty());
}

TEST_F(ScriptFileTest, SaveWritesTheFileTheNameBelongsTo) {
  EXPECT_FALSE(composer.IsChanged());  // a new, empty name
  Put(1, 'a');
  EXPECT_TRUE(composer.IsChanged());
  EXPECT_EQ(Save(dir / "first.scr"), "name \"a\"\r\n");
  EXPECT_EQ(composer.ScriptFile(), (dir / "first.scr").string());
  EXPECT_FALSE(composer.IsChanged());

  // Save writes the same file without asking; Save As asks, in that file's folder.
  Put(2, 'b');
  EXPECT_TRUE(composer.SaveScript());
  EXPECT_EQ(ReadFile(dir / "first.scr"), "name \"ab\"\r\n");
  // Still the one request from the first save.
  EXPECT_EQ(dialogs.requests.size(), 1u);
  // No answer is queued, so this dialog is cancelled, but its request is recorded and shows the
  // starting folder.
  EXPECT_FALSE(composer.SaveScriptAs());
  ASSERT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(dialogs.requests[1].initialDirectory, dir.string());

  WriteFile(dir / "other.scr", "name \"xy\"\r\n");
  ASSERT_TRUE(Open(dir / "other.scr"));
  EXPECT_EQ(composer.ScriptFile(), (dir / "other.scr").string());
  EXPECT_FALSE(composer.IsChanged());
  composer.Buffer().Type('z');
  EXPECT_TRUE(composer.IsChanged());
  // IsChanged is not a flag that stays set after the first edit: with the typed glyph undone, the
  // name counts as unchanged again.
  composer.Buffer().Undo();  // back to what the file holds
  EXPECT_FALSE(composer.IsChanged());
  // Opening leaves the cursor at the first slot, so 'z' replaces 'x' and "xy" is saved as "zy".
  composer.Buffer().Type('z');
  EXPECT_TRUE(composer.SaveScript());
  EXPECT_EQ(ReadFile(dir / "other.scr"), "name \"zy\"\r\n");

  // A refused file leaves the name with the file it had.
  EXPECT_FALSE(Open(dir / "gone.scr"));
  EXPECT_EQ(composer.ScriptFile(), (dir / "other.scr").string());
  ASSERT_TRUE(composer.NewScript());
  EXPECT_EQ(composer.ScriptFile(), "");
  EXPECT_FALSE(composer.IsChanged());

  // A new name is saved where the last script went, also in the next run.
  const fs::path elsewhere = dir / "VOR2";
  fs::create_directories(elsewhere);
  Put(1, 'c');
  Save(elsewhere / "third.scr");
  // Ends the tie to third.scr, so the starting folder asked for next cannot come from the current
  // file.
  ASSERT_TRUE(composer.NewScript());
  EXPECT_FALSE(composer.SaveScriptAs());
  EXPECT_EQ(dialogs.requests.back().initialDirectory, elsewhere.string());
  // Shares only settings and dialogs with the first Composer, so it can know the folder only
  // through the settings.
  Composer next(settings, dialogs);
  EXPECT_FALSE(next.SaveScriptAs());
  EXPECT_EQ(dialogs.requests.back().initialDirectory, elsewhere.string());
}

TEST_F(ScriptFileTest, AChangedNameIsThrownAwayOnlyAfterTheQuestion) {
  struct Case {
    std::vector<Answer> replies;
    bool saveFails;
    bool discarded;
    std::string file;  // what the script file holds afterwards
  };
  // Cancel keeps the name, No drops it without writing, and Yes writes "ab" first and then drops
  // it. In the last case Yes leads to a failed save, and the name must stay, or the user would
  // lose it.
  for (const Case& c :
       {Case{{Answer::Cancel}, false, false, "name \"a\"\r\n"}, Case{{Answer::No}, false, true, "name \"a\"\r\n"},
        Case{{Answer::Yes}, false, true, "name \"ab\"\r\n"}, Case{{Answer::Yes}, true, false, "name \"a\"\r\n"}}) {
    const fs::path file = dir / "name.scr";
    int writes = 0;  // the first save succeeds
    Composer failing(settings, dialogs, [&](const std::string& path, std::string_view bytes) {
      // The counter moves only when saveFails is set. The first write sees 0 and goes through, the
      // second sees 1 and returns an error text without touching the file.
      return c.saveFails && writes++ > 0 ? std::string("No space left on device") : ReplaceFile(path, bytes);
    });
    failing.Buffer().Type('a');
    dialogs.answers.push_back(file.string());
    // Puts the file back to name "a" in each round, whatever the round before left in it.
    ASSERT_TRUE(failing.SaveScriptAs());

    EXPECT_TRUE(failing.MayDiscardName());  // unchanged: no question
    failing.Buffer().Type('b');
    dialogs.questions.clear();
    dialogs.replies.assign(c.replies.begin(), c.replies.end());
    EXPECT_EQ(failing.NewScript(), c.discarded);
    // Asked once, also when the save after it fails.
    EXPECT_EQ(dialogs.questions, std::vector<std::string>{"Save the name first?"});
    EXPECT_EQ(failing.Buffer().ScriptCodes().empty(), c.discarded);
    EXPECT_EQ(ReadFile(file), c.file);
  }

  // Open Script asks before it asks for the file.
  Put(1, 'q');
  // Forgets what the loop recorded, so the counts below belong to this one call.
  dialogs.questions.clear();
  dialogs.requests.clear();
  dialogs.replies = {Answer::Cancel};
  EXPECT_FALSE(composer.OpenScript());
  EXPECT_EQ(dialogs.questions.size(), 1u);
  EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(ScriptFileTest, AnEmptyNameIsSavedOnlyWhenTheUserAgrees) {
  const fs::path file = dir / "empty.scr";
  // No has to come first: after Yes the file would exist, and the check that No writes nothing
  // could not hold.
  for (const Answer reply : {Answer::No, Answer::Yes}) {
    dialogs.answers.push_back(file.string());
    dialogs.replies = {reply};
    EXPECT_EQ(composer.SaveScriptAs(), reply == Answer::Yes);
    EXPECT_EQ(fs::exists(file), reply == Answer::Yes);
  }
  // One question in each round; agreeing once is not remembered for later saves.
  EXPECT_EQ(dialogs.questions, std::vector<std::string>(2, "The name is empty. Save it anyway?"));
  EXPECT_EQ(ReadFile(file), "name \"\"\r\n");
  EXPECT_EQ(composer.NumScriptsSaved(), 1);
}

TEST_F(ScriptFileTest, RecentScriptsKeepTheLastEightOnce) {
  Put(1, 'a');
  // Nine saves for eight places, so 1.scr drops out and the list runs from 9 down to 2.
  for (int i = 1; i <= 9; ++i) Save(dir / (std::to_string(i) + ".scr"));
  ASSERT_TRUE(Open(dir / "5.scr"));
  std::vector<std::string> expected;
  // Opening 5.scr moves its entry to the front instead of adding a second one, so nothing else is
  // pushed out.
  for (int i : {5, 9, 8, 7, 6, 4, 3, 2}) expected.push_back((dir / (std::to_string(i) + ".scr")).string());
  EXPECT_EQ(composer.RecentScripts(), expected);
  EXPECT_EQ(Composer(settings, dialogs).RecentScripts(), expected);  // kept for the next run
}

// Every glyph code, copied as the game's console command and pasted back as its text.
TEST(CopyAndPaste, EveryCodeAsTheGameSByte) {
  for (int code = 0; code <= 255; ++code) {
    // The code stands between two letters because a line end at the end of pasted text is dropped,
    // which would hide the refusal of 10.
    const std::u32string plain{U'Z', static_cast<char32_t>(code), U'Z'};
    const ReadScript pasted = ParsePastedText(plain);
    if (IsHiddenCode(code)) {
      EXPECT_EQ(pasted.error, "the name holds code " + std::to_string(code) + ", which no name can hold");
      continue;
    }
    // The copied command has no line end, unlike a saved script.
    const std::string command = NameCommand({'Z', code});
    EXPECT_EQ(command, "name \"Z" + std::string(1, static_cast<char>(code)) + "\"") << code;
    EXPECT_EQ(pasted.codes, (std::vector<int>{'Z', code, 'Z'})) << code;
    std::u32string latin1;
    // Each byte becomes the character with the same number. Without the cast, a signed char would
    // turn 200 into -56 and then into a huge character value.
    for (const char c : command) latin1.push_back(static_cast<unsigned char>(c));
    EXPECT_EQ(ParsePastedText(latin1).codes, (std::vector<int>{'Z', code})) << code;
  }
}

TEST(CopyAndPaste, PastedTextIsANameCommandOrTheGlyphsThemselves) {
  struct Case {
    std::u32string text;
    std::vector<int> codes;
    std::string error;
  };
  // Text that reads as a name command gives its name, so "name is" yields only "is". Otherwise the
  // characters are the glyphs: U+00C8 is code 200, while U+20AC lies above 255 and is refused. A
  // command with more after the name is treated as plain text too, which is why its quote is
  // reported as code 34. A line end is dropped at the end but refused in the middle.
  for (const Case& c : {Case{U"name \"Zen\"", {'Z', 'e', 'n'}, ""}, Case{U"name \"Zen\"\r\n", {'Z', 'e', 'n'}, ""},
                        Case{U"Zen\n", {'Z', 'e', 'n'}, ""}, Case{U"\u00c8\u00c9\u0010\u0011", {200, 201, 16, 17}, ""},
                        Case{U"name is", {'i', 's'}, ""}, Case{U"", {}, ""},
                        Case{U"Zen\u20ac", {}, "the text holds a character that is no glyph of the game"},
                        Case{U"a\"b", {}, "the name holds code 34, which no name can hold"},
                        Case{U"name \"a\";quit\"", {}, "the name holds code 34, which no name can hold"},
                        Case{U"two\nlines", {}, "the name holds code 10, which no name can hold"}}) {
    const ReadScript pasted = ParsePastedText(c.text);
    EXPECT_EQ(pasted.error, c.error) << c.codes.size();
    EXPECT_EQ(pasted.codes, c.codes) << c.error;
  }
}

}  // namespace
}  // namespace tessary
