#include "tessary/name_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tessary/support/fakes.h"
#include "tessary/composer.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ScriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tessary_script_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Fills slots (1-based) with codes, as picking and applying would.
  void Put(int slot, int code) {
    NameBuffer& buffer = composer.Buffer();
    buffer.Pick(code);
    buffer.SetCurrentText(std::to_string(slot));
    buffer.Apply([](int, int) { return true; });
  }

  std::string Save() {
    const fs::path file = dir / "name.scr";
    dialogs.answers.push_back(file.string());
    EXPECT_TRUE(composer.SaveScript());
    return ReadFile(file);
  }

  fs::path dir;
  testing::MemorySettings settings;
  testing::ScriptedFileDialogs dialogs;
  Composer composer{settings, dialogs};
};

TEST_F(ScriptFileTest, BytesOfNames) {
  struct Case { std::vector<std::pair<int, int>> glyphs; std::string bytes; };
  const std::vector<Case> cases = {
      {{{1, 72}, {2, 105}}, Bytes({'n', 'a', 'm', 'e', ' ', 34, 72, 105, 34, 13, 10})},
      {{{1, 72}, {4, 105}}, Bytes({'n', 'a', 'm', 'e', ' ', 34, 72, 32, 32, 105, 34, 13, 10})},
      {{{1, 200}}, Bytes({'n', 'a', 'm', 'e', ' ', 34, 200, 34, 13, 10})},
      {{}, Bytes({'n', 'a', 'm', 'e', ' ', 34, 34, 13, 10})},
      {{{1, 34}, {2, 16}, {3, 255}}, Bytes({'n', 'a', 'm', 'e', ' ', 34, 34, 16, 255, 34, 13, 10})},
      {{{15, 29}}, "name \"" + std::string(14, ' ') + "\x1d\"\r\n"},
  };
  for (const Case& c : cases) {
    composer.Buffer().NewScript();
    for (auto [slot, code] : c.glyphs) Put(slot, code);
    EXPECT_EQ(Save(), c.bytes);
    for (int i = 0; i < kSlotCount; ++i) {
      bool filled = false;
      for (auto [slot, code] : c.glyphs) filled |= slot == i + 1;
      EXPECT_EQ(composer.Buffer().Slot(i).code == EmptySlotTag, !filled) << "slot " << i + 1;
    }
  }
}

TEST_F(ScriptFileTest, ABlankGlyphCountsAsEmptyAfterASave) {
  Put(1, 72);
  Put(2, 32);
  EXPECT_EQ(Save(), "name \"H \"\r\n");
  EXPECT_EQ(composer.Buffer().Slot(1).code, EmptySlotTag);
  EXPECT_EQ(Save(), "name \"H\"\r\n");
}

TEST_F(ScriptFileTest, SaveCountsAndRemembersTheDirectory) {
  composer.SetScriptPath(dir.string());
  EXPECT_EQ(settings.values["ScriptPath"], dir.string());
  Save();
  Save();
  EXPECT_EQ(composer.NumScriptsSaved(), 2);
  EXPECT_EQ(settings.values["NumScriptsSaved"], "2");
  EXPECT_EQ(settings.values["SCRDir"], dir.string());
  ASSERT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(dialogs.requests[1].initialDirectory, dir.string());
  ASSERT_EQ(dialogs.requests[1].filters.size(), 2u);
  EXPECT_EQ(dialogs.requests[1].filters[0], std::make_pair(std::string("Zentor Name Scripts (*.scr)"),
                                                           std::string("*.scr")));
  EXPECT_EQ(dialogs.requests[1].filters[1], std::make_pair(std::string("All files (*.*)"), std::string("*.*")));
}

TEST_F(ScriptFileTest, CancelledDialogDoesNothing) {
  Put(2, 72);
  EXPECT_FALSE(composer.SaveScript());
  EXPECT_EQ(composer.NumScriptsSaved(), 0);
  EXPECT_EQ(settings.values["NumScriptsSaved"], "0");
  EXPECT_EQ(settings.values.count("SCRDir"), 0u);
  EXPECT_EQ(composer.Buffer().Slot(0).code, EmptySlotTag);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ScriptFileTest, FailedSaveIsSilentAndKeepsEmptySlotsEmpty) {
  Put(3, 72);
  dialogs.answers.push_back((dir / "missing" / "name.scr").string());
  EXPECT_FALSE(composer.SaveScript());
  EXPECT_EQ(composer.NumScriptsSaved(), 1);  // the counter was raised before the write
  EXPECT_EQ(composer.Buffer().Slot(0).code, EmptySlotTag);
  EXPECT_EQ(composer.Buffer().Slot(1).code, EmptySlotTag);
  EXPECT_EQ(settings.values.count("SCRDir"), 0u);
  composer.Buffer().ClickSlot(2);
  composer.Buffer().Clear();
  Put(1, 72);
  EXPECT_EQ(Save(), "name \"H\"\r\n");
}

TEST_F(ScriptFileTest, InterruptedWriteLeavesTheOldScript) {
  const fs::path file = dir / "name.scr";
  Put(1, 72);
  Put(2, 105);
  ASSERT_EQ(Save(), "name \"Hi\"\r\n");
  Put(3, 33);
  for (std::size_t limit : {std::size_t{0}, std::size_t{3}, std::size_t{11}}) {
    Composer cut(settings, dialogs, [limit](const std::string& path, std::string_view bytes) {
      return ReplaceFile(path, bytes, limit);
    });
    for (int i = 0; i < 3; ++i) {
      cut.Buffer().Pick(65 + i);
      cut.Buffer().SetCurrentText(std::to_string(i + 1));
      cut.Buffer().Apply([](int, int) { return true; });
    }
    dialogs.answers.push_back(file.string());
    EXPECT_FALSE(cut.SaveScript()) << limit;
    EXPECT_EQ(ReadFile(file), "name \"Hi\"\r\n") << limit;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "temporary file left";
  }
  EXPECT_TRUE(ReplaceFile(file, "name \"ABC\"\r\n", 12));
  EXPECT_EQ(ReadFile(file), "name \"ABC\"\r\n");
}

TEST(ReplaceFile, KeepsThePermissionsOfTheReplacedFile) {
  const fs::path file = fs::temp_directory_path() / ("tessary_mode_" + std::to_string(::getpid()) + ".scr");
  ASSERT_TRUE(ReplaceFile(file, "a"));
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(ReplaceFile(file, "b"));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReadFile(file), "b");
  fs::remove(file);
  EXPECT_FALSE(ReplaceFile("", "a"));
}

}  // namespace
}  // namespace tessary
