#pragma once
// Following logs in the tests: a data directory as one run of the program holds it (loaded
// from disk, saved back), hooks that save it and can crash on purpose, and a log that holds
// every kind of line the reader treats apart.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kordex/analysis/add_log.h"
#include "kordex/live/log_follower.h"
#include "kordex/store/database_file.h"
#include "kordex/views/database_messages.h"
#include "tests/kordex/support/log_builder.h"
#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex::testing {

// One program run on a data directory: the database as loaded from there.
struct DataDirRun {
  explicit DataDirRun(const std::string& dir) {
    settings.DataDir = dir;
    ShowReport(LoadDataFromDisk(model, options, settings), settings.DatabasePath(), dialogs);
  }
  bool Save() { return ShowReport(SaveDataToDisk(model, options, settings), settings.DatabasePath(), dialogs); }

  KordexSettings settings;
  DatabaseOptions options;
  StatisticsModel model;
  ScriptedDialogs dialogs;
};

// Thrown where a test kills the follower.
struct Killed {};

class SavingHooks : public FollowHooks {
 public:
  explicit SavingHooks(DataDirRun& run) : run_(run) {}
  bool SaveDatabase() override {
    if (killBeforeSave == saves) throw Killed{};
    const bool saved = run_.Save();
    if (killAfterSave == saves) throw Killed{};
    ++saves;
    return saved;
  }

  int saves = 0;
  int killBeforeSave = -1;  // the save (counted from 0) before which the follower dies
  int killAfterSave = -1;   // the save after which it dies, before the state is committed

 private:
  DataDirRun& run_;
};

// A run of the follower on dir, as one process of `kordex-cli follow` would hold it.
struct FollowerRun {
  FollowerRun(const std::string& dir, const PatternTable& patterns, FollowOptions options)
      : run(dir),
        hooks(run),
        follower({run.model, patterns, run.dialogs, hooks, dir, dir + "player.dat"}, std::move(options)) {}
  DataDirRun run;
  SavingHooks hooks;
  LogFollower follower;
};

// Levels of every kind: glyph titles, a rejected level, a title with a comma, a title of one
// glyph, CTF lines, a carrier line that looks back at the level before, lines no pattern
// knows, own-player lines, a lone carriage return and lines before the first level.
inline LogBuilder MixedLog() {
  LogBuilder log;
  log.Line("server starting").Line("A was split by B's arc rifle");
  log.Level(Glyphs("Foundry of Ash")).Frag("A", "B").Frag("B", "A").FragPlain("C", "A").Suicide("B");
  log.Line("You got the plasma coil").Line("Some text the patterns do not know").Frag("A [bot]", "C [ZZbotZZ]");
  log.Line("A was split by B's arc rifle\rC gave up on this life").Frag("A", "C");
  log.Level("Solo").Frag("Alone", "Alone").Suicide("Alone");
  log.Level("The Slag Pits, the rest read as a line").Got("A", Flag::Red).Captured("A", Flag::Red);
  log.Returned("B", Flag::Blue).Frag("B", "A").Award(6, "A").Frag("A", "D").Frag("D", "B");
  log.Level("X").Lost("A", Flag::Red).Frag("E", "A").Frag("A", "E").Line("\xC1\xC2 unknown glyphs");
  for (int i = 0; i < 30; ++i) log.Frag(i % 2 ? "E" : "F", i % 3 ? "A" : "F");
  log.Level(Glyphs("Hollow Keep")).Frag("A", "B").Frag("C", "A").Suicide("C").Frag("B", "C");
  return log;
}

}  // namespace kordex::testing
