#pragma once
// Where a follower of a growing log stands, kept in "follow.state" in the data directory so
// that a restart of the same command goes on from there: which file (device, inode and a hash
// of its first bytes), the game, the byte offset after the last level added and the length of
// logout.log then.
//
// A level is saved in three steps: the state with the new position marked pending, the
// database, the state with that position committed. A restart after a crash between them
// takes the pending position only when the database on disk is the one it was written with
// (see DatabaseMark), so no level is counted twice and none is lost.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kordex/analysis/log_analysis.h"
#include "kordex/store/data_dir_files.h"
#include "kordex/store/statistics_model.h"

namespace kordex {

// A log file: its device and inode, and a hash of its first bytes (a file truncated and
// written anew keeps its inode but not its start).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t headSize = 0;  // how many bytes the hash covers
  uint64_t headHash = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the open file fd, with a hash of up to its first 4096 bytes. Raises
// KordexError naming path when it cannot be read.
FileIdentity IdentifyFile(int fd, const std::string& path);
// Whether fd is the file recorded: same device and inode, and the same first bytes.
bool IsSameFile(const FileIdentity& recorded, int fd, const std::string& path);

// Counts of a database that move with every level or roster change a follower saves.
struct DatabaseMark {
  long records = 0;
  long games = 0;
  long players = 0;
  long gameMaps = 0;
  bool operator==(const DatabaseMark&) const = default;
};
DatabaseMark MarkOf(const StatisticsModel& model, int game);

// One position of the follower.
struct FollowCheckpoint {
  FileIdentity file;
  int game = 0;
  std::string gameName;
  uint64_t offset = 0;      // the log is read on from here, at a separator line
  uint64_t logoutSize = 0;  // logout.log is cut back to this length on a restart
  LevelCarry carry;
  long levels = 0;        // levels added by following this log
  std::string lastTitle;  // the last level added
  int64_t lastTime = 0;   // when it was added, seconds since the epoch
  DatabaseMark mark;      // the database saved with this position
  bool operator==(const FollowCheckpoint&) const = default;
};

struct FollowState {
  std::string log;           // the path as the command names it
  std::string gameArgument;  // the command's --game
  bool newGamePerFile = false;
  FollowCheckpoint committed;
  std::optional<FollowCheckpoint> pending;
  bool operator==(const FollowState&) const = default;
};

// A damaged state file: what() is the whole message, naming the file, the line and what is
// wrong with it, for example "d/follow.state is damaged at line 7 (offset): not a number.".
class FollowStateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string FormatFollowState(const FollowState& state);
// Raises FollowStateError for a damaged file.
FollowState ParseFollowState(std::string_view text, const std::string& path);

// DataDir + "follow.state", or std::nullopt when there is none. Raises FollowStateError for a
// damaged file, KordexError naming it when it cannot be read.
std::optional<FollowState> ReadFollowState(const std::string& dataDir);
// Written with the safe replace of the database.
void WriteFollowState(const std::string& dataDir, const FollowState& state);

}  // namespace kordex
