#pragma once
// Following a console log while the server writes it. The log is read through the add-log
// analysis piece by piece; a level is added when the separator that ends it arrives (never
// while it runs), and then the database is saved and the position is kept in the state file
// (follow_state.h). Levels that arrive together (a log read while it is behind) are saved
// together, after the last of them. Following a log to its end and then finishing it
// gives the same database and logout.log as adding the whole log at once.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kordex/analysis/log_analysis.h"
#include "kordex/live/follow_state.h"
#include "kordex/platform/dialogs.h"

namespace kordex {

// What the command around the follower does at its steps.
class FollowHooks {
 public:
  virtual ~FollowHooks() = default;
  // Saves the database; false, after a message, when it could not be written.
  virtual bool SaveDatabase() = 0;
  // After every save, with the model as saved (the command exports the site here).
  virtual void Saved() {}
  // Asked between pieces of a long read: true to stop after the last save.
  virtual bool StopRequested() { return false; }
};

struct FollowOptions {
  std::string log;       // the followed log, as the command names it
  std::string gameName;  // --game
  bool newGamePerFile = false;
  AnalysisOptions analysis;
};

struct FollowContext {
  StatisticsModel& model;
  const PatternTable& patterns;
  Dialogs& dialogs;
  FollowHooks& hooks;
  std::string dataDir;  // ending in "/"
  std::string databasePath;
};

class LogFollower : private LogProgressObserver {
 public:
  LogFollower(FollowContext context, FollowOptions options);
  ~LogFollower() override;
  LogFollower(const LogFollower&) = delete;
  LogFollower& operator=(const LogFollower&) = delete;

  // Opens the log and takes up the state file: the same command goes on where it stopped
  // (a log replaced meanwhile is read from its start), any other starts a new game. False,
  // after the message, when add-log would refuse the log or the name, or the model is full.
  bool Start();
  // Reads what the log holds now; each level ending in it is added and saved. A log replaced
  // by a new file or truncated is finished with what was read, and the new one is read from
  // its start; a FIFO, a device or a directory put in its place is refused ("LOG is not a
  // regular file", once) and waited out. False when a save failed (the message was shown).
  bool Poll();
  // Reads to the current end, closes the running level as the end of a log does, ends the
  // game and saves. False when a save failed.
  bool Finish();

  // The position saved last: levels added, the last title and time, the game.
  const FollowCheckpoint& Saved() const { return state_.committed; }
  // Bytes of the current file read so far.
  uint64_t Offset() const { return base_; }

 private:
  // A message was shown (a failed save, a full model); following ends.
  struct Stopped {};

  void LevelAccepted(int m) override;
  void LevelClosed(size_t separator) override;

  // Both false when the model is full (the message was shown).
  bool Resume(const FollowCheckpoint& at);
  bool StartNewGame(const std::string& name, bool resetLogout = true);
  // Reads the file from where the analysis stands to its end, or until the stop is asked.
  void ReadToEnd();
  void Feed(bool atEnd);
  // The read ended in a boundary that rejected its level, after boundaries that accepted
  // theirs and were left for it to save: the model goes back to the last checkpoint and the
  // log is read again from there, to be saved at the last boundary that accepted a level.
  void Rewind();
  // What the model holds at the committed position, for Rewind.
  void KeepModel();
  // The log was replaced or truncated: finish this file, then read next from its start.
  void SwitchTo(int next);
  // The state with `at` pending, the database (when save), the state with `at` committed.
  void Checkpoint(FollowCheckpoint at, bool save);
  FollowCheckpoint Here(uint64_t offset) const;
  std::string LogoutPath() const { return context_.dataDir + kLogoutFile; }

  FollowContext context_;
  FollowOptions options_;
  AliasRules aliases_;
  std::optional<LogAnalysis> analysis_;
  FollowState state_;
  FileIdentity file_;
  int game_ = 0;  // the game followed, also after it was dropped for want of levels
  std::string gameName_;
  int fd_ = -1;
  std::pair<dev_t, ino_t> refused_{};  // the last FIFO or device found in the log's place
  uint64_t base_ = 0;                  // file offset of data_[0]
  std::string data_;                   // read but not yet taken by the analysis
  uint64_t saveFrom_ = 0;              // level boundaries before this offset are not saved
  std::optional<uint64_t> unsaved_;    // the last boundary left unsaved for a later one
  std::optional<uint64_t> saveAt_;     // a boundary saved all the same, found by Rewind
  long levels_ = 0;                    // levels added, also those not saved yet
  std::string lastTitle_;
  int64_t lastTime_ = 0;
  // "Added level K 'TITLE' of game G: N players, P points." of each level accepted since the
  // last save, said once that save is done.
  std::vector<std::string> added_;
};

}  // namespace kordex
