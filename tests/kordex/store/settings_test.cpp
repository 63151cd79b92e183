/*
 * Checks where the settings come from and what survives when their file is missing, damaged or
 * cannot be written. DefaultSettings comes first and fixes the program directory and with it the
 * ini path; KordexIniLoad then overrides the defaults from that file, and KordexIniSave writes
 * them back. A missing or damaged ini leaves the defaults in force, and a failed save leaves the
 * old file in place.
 */
#include "kordex/store/settings.h"

#include <gtest/gtest.h>

#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex {
namespace {

using testing::FileText;
using testing::PutFile;
using testing::TempDir;

TEST(Settings, FirstStartUsesTheProgramDirectory) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "share");
  KordexSettings settings = DefaultSettings(dir.path() + "share");
  KordexIniLoad(settings);
  EXPECT_EQ(settings.ProgramDir, dir.path() + "share/");
  EXPECT_EQ(settings.IniPath(), dir.path() + "share/Kordex.ini");
  EXPECT_EQ(settings.DataDir, settings.ProgramDir);
  EXPECT_EQ(settings.DatabaseFile, "player.dat");
  EXPECT_EQ(settings.HtmlDir(), settings.ProgramDir + "HTML/");
  EXPECT_FALSE(settings.placement);
}

TEST(Settings, IniRoundTripAndDamagedFiles) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "data");
  KordexSettings settings = DefaultSettings(dir.path());
  settings.DataDir = dir.path() + "data/";
  settings.DatabaseFile = "league.dat";
  settings.placement = WindowPlacement{1200, 900, 6000, 30000};
  KordexIniSave(settings);
  // Fixes the layout byte for byte: directory and file name in quotes, then the four placement
  // numbers bare and in order, each line ended by CR LF.
  EXPECT_EQ(FileText(settings.IniPath()),
            "\"" + dir.path() + "data/\"\r\n\"league.dat\"\r\n1200\r\n900\r\n6000\r\n30000\r\n");

  KordexSettings loaded = DefaultSettings(dir.path());
  KordexIniLoad(loaded);
  EXPECT_EQ(loaded.DataDir, settings.DataDir);
  EXPECT_EQ(loaded.DatabaseFile, "league.dat");
  EXPECT_EQ(loaded.placement, settings.placement);

  const std::string damaged[] = {
      "\"" + dir.path() + "data/\"\r\n\"league.dat\"\r\n1200\r\n",                    // too short
      "\"" + dir.path() + "data/\"\r\n\"league.dat\"\r\n1200\r\nleft\r\n1\r\n1\r\n",  // not numeric
  };
  for (const std::string& text : damaged) {
    PutFile(settings.IniPath(), text);
    KordexSettings fallback = DefaultSettings(dir.path());
    KordexIniLoad(fallback);
    // The first two lines are sound in both texts, yet neither is used: one missing or unreadable
    // number rejects the whole file.
    EXPECT_EQ(fallback.DataDir, dir.path());
    EXPECT_EQ(fallback.DatabaseFile, "player.dat");
    EXPECT_FALSE(fallback.placement);
  }

  // A data directory that no longer exists falls back to the program directory.
  settings.DataDir = dir.path() + "gone/";
  KordexIniSave(settings);
  // loaded still holds the data directory from the earlier load, so the load has to replace it,
  // not merely leave it alone. Only the directory falls back; the file name is kept.
  KordexIniLoad(loaded);
  EXPECT_EQ(loaded.DataDir, dir.path());
  EXPECT_EQ(loaded.DatabaseFile, "league.dat");
}

TEST(Settings, FailedIniWriteKeepsTheOldFile) {
  TempDir dir;
  KordexSettings settings = DefaultSettings(dir.path());
  KordexIniSave(settings);
  const std::string old = FileText(settings.IniPath());
  settings.DatabaseFile = "other.dat";
  for (size_t failAfter : {size_t{0}, size_t{5}, size_t{20}}) {
    ScopedWriteFailure failure(failAfter);
    try {
      KordexIniSave(settings);
      ADD_FAILURE() << "no error";
    } catch (const KordexError& e) {
      EXPECT_EQ(e.number(), 61);
      EXPECT_EQ(e.detail(), settings.IniPath());
    }
    // The old text still names player.dat, so no part of the new settings may have reached the
    // file, wherever the write failed.
    EXPECT_EQ(FileText(settings.IniPath()), old);
  }
}

TEST(Settings, ReadOnlyProgramDirectoryUsesTheUserFolders) {
  TempDir dir;
  const std::string program = dir.path() + "usr/share/kordex/";
  std::filesystem::create_directories(program);
  ::setenv("XDG_CONFIG_HOME", (dir.path() + "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (dir.path() + "data").c_str(), 1);
  // The false stands for a program directory that cannot be written; the test leaves its real
  // permissions alone.
  KordexSettings settings = DefaultSettings(program, false);
  KordexIniLoad(settings);
  EXPECT_EQ(settings.IniPath(), dir.path() + "config/kordex/Kordex.ini");
  EXPECT_EQ(settings.DataDir, dir.path() + "data/kordex/");
  // The test never made this directory, so setting up or loading the settings must have.
  EXPECT_TRUE(std::filesystem::is_directory(settings.DataDir));
  KordexIniSave(settings);
  EXPECT_TRUE(std::filesystem::exists(settings.IniPath()));
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_DATA_HOME");
}

TEST(Settings, ChosenFileSplitsIntoDirectoryAndName) {
  std::string dir, file;
  SplitChosenFile("/home/op/stats/league.dat", dir, file);
  // The slash stays with the directory, so directory and name joined give the chosen path again.
  EXPECT_EQ(dir, "/home/op/stats/");
  EXPECT_EQ(file, "league.dat");
}

}  // namespace
}  // namespace kordex
