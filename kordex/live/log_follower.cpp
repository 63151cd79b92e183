#include "kordex/live/log_follower.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "kordex/analysis/add_log.h"
#include "kordex/analysis/multi_matcher.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/maintenance.h"
#include "kordex/store/safe_file.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

// A log read while it is far behind is saved once a piece.
constexpr size_t kReadPiece = 16 << 20;

// Where the last separator of text starts whose title has surely ended, whatever follows:
// two line feeds after it and something besides blanks. npos for none.
size_t LastSureSeparator(std::string_view text) {
  const std::string_view separator = SeparatorLine();
  for (size_t at = text.rfind(separator); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : text.rfind(separator, at - 1)) {
    const std::string_view rest = text.substr(at + separator.size());
    const size_t first = rest.find('\n');
    if ((at == 0 || text[at - 1] == '\n') && first != std::string_view::npos &&
        rest.find('\n', first + 1) != std::string_view::npos &&
        rest.find_first_not_of(" \t\r\n") != std::string_view::npos)
      return at;
  }
  return std::string_view::npos;
}

uint64_t FileSize(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

// A game of its own for each new file is named by the file's date, as the logs are; a second
// file of one day gets "2026-12-20 (2)", since a game name addresses one game.
std::string DateName(int fd, const StatisticsModel& model) {
  struct stat st {};
  const time_t when = ::fstat(fd, &st) == 0 ? st.st_mtime : std::time(nullptr);
  std::tm local{};
  ::localtime_r(&when, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  std::string name = text;
  for (int n = 2; !GameNameRefusal(model, name).empty(); ++n) name = std::string(text) + " (" + std::to_string(n) + ")";
  return name;
}

}  // namespace

LogFollower::LogFollower(FollowContext context, FollowOptions options)
    : context_(std::move(context)), options_(std::move(options)) {}

LogFollower::~LogFollower() {
  if (fd_ >= 0) ::close(fd_);
  // The model kept for Rewind is the follower's own.
  context_.model.DropChangePoint();
}

bool LogFollower::Start() {
  std::string refusal = AddLogRefusal(options_.log, options_.gameName, context_.dataDir, context_.databasePath);
  try {
    if (refusal.empty() && (fd_ = OpenRegularFile(options_.log)) < 0) refusal = NotFoundMessage(options_.log);
  } catch (const NotRegularFileError& e) {
    refusal = e.detail();
  }
  if (!refusal.empty()) {
    context_.dialogs.Message(refusal);
    return false;
  }
  // The names of aliases.txt as add-log reads them.
  if (!LoadAliasRules(context_.dataDir, aliases_, context_.dialogs)) return false;
  options_.analysis.aliases = &aliases_;
  context_.model.SetHidePatterns(aliases_.LowerHidePatterns());
  file_ = IdentifyFile(fd_, options_.log);
  analysis_.emplace(context_.model, context_.patterns, options_.analysis, context_.dialogs,
                    static_cast<LogProgressObserver&>(*this));
  const std::optional<FollowState> before = ReadFollowState(context_.dataDir);
  if (before && before->log == options_.log && before->gameArgument == options_.gameName &&
      before->newGamePerFile == options_.newGamePerFile) {
    state_ = *before;
    // A crash between the two steps of a save leaves the position pending: it holds when the
    // database on disk is the one saved with it.
    if (before->pending && before->pending->mark == MarkOf(context_.model, before->pending->game))
      state_.committed = *before->pending;
    state_.pending.reset();
    return Resume(state_.committed);
  }
  state_ = FollowState{options_.log, options_.gameName, options_.newGamePerFile, {}, std::nullopt};
  return StartNewGame(options_.gameName);
}

bool LogFollower::Resume(const FollowCheckpoint& at) {
  levels_ = at.levels;
  lastTitle_ = at.lastTitle;
  lastTime_ = at.lastTime;
  // Lines written after the position are read again.
  if (FileSize(LogoutPath()) > at.logoutSize &&
      ::truncate(LogoutPath().c_str(), static_cast<off_t>(at.logoutSize)) != 0)
    throw KordexError(ErrorCode::PermissionDenied, LogoutPath());
  const StatisticsModel& model = context_.model;
  const bool saved = at.game >= 1 && at.game <= model.GameCount() && model.GameName(at.game) == at.gameName;
  struct stat st {};
  const bool sameFile = IsSameFile(at.file, fd_, options_.log) && ::fstat(fd_, &st) == 0 &&
                        static_cast<uint64_t>(st.st_size) >= at.offset;
  if (!sameFile) {
    context_.dialogs.Message(options_.log +
                             " is another file than the one followed before; it is read from its start.");
    if (saved && options_.newGamePerFile) return StartNewGame(DateName(fd_, context_.model));
  }
  // A game not saved yet starts again, with logout.log as it was at its start.
  if (!saved) return StartNewGame(at.gameName, false);
  game_ = at.game;
  gameName_ = at.gameName;
  base_ = sameFile ? at.offset : 0;
  analysis_->ContinueGame(static_cast<int32_t>(at.game), LogoutPath(), at.carry);
  if (sameFile)
    KeepModel();
  else
    Checkpoint(Here(0), false);
  return true;
}

bool LogFollower::StartNewGame(const std::string& name, bool resetLogout) {
  if (const std::string refusal = GameNameRefusal(context_.model, name); !refusal.empty()) {
    context_.dialogs.Message(refusal);
    return false;
  }
  if (resetLogout) {
    ResetLogout(LogoutPath());
    // Kept before the analysis makes logout.log: a follower stopped from here on starts this
    // game again with logout.log as it is now, instead of resetting the file it made itself.
    FollowCheckpoint start = Here(0);
    start.game = 0;
    start.gameName = name;
    state_.committed = std::move(start);
    WriteFollowState(context_.dataDir, state_);
  }
  if (!analysis_->StartGame(name, LogoutPath())) return false;
  game_ = analysis_->Game();
  gameName_ = name;
  base_ = 0;
  Checkpoint(Here(0), false);
  return true;
}

FollowCheckpoint LogFollower::Here(uint64_t offset) const {
  FollowCheckpoint at = state_.committed;
  at.file = file_;
  at.game = game_;
  at.gameName = gameName_;
  at.offset = offset;
  at.logoutSize = FileSize(LogoutPath());
  at.carry = analysis_->Carry();
  at.levels = levels_;
  at.lastTitle = lastTitle_;
  at.lastTime = lastTime_;
  at.mark = MarkOf(context_.model, game_);
  return at;
}

void LogFollower::Checkpoint(FollowCheckpoint at, bool save) {
  if (save) {
    state_.pending = at;
    WriteFollowState(context_.dataDir, state_);
    if (!context_.hooks.SaveDatabase()) throw Stopped{};
  }
  state_.committed = std::move(at);
  state_.pending.reset();
  WriteFollowState(context_.dataDir, state_);
  KeepModel();
  unsaved_.reset();
  saveAt_.reset();
  if (!save) return;
  for (const std::string& line : added_) context_.dialogs.Message(line);
  added_.clear();
  context_.hooks.Saved();
}

void LogFollower::LevelAccepted(int m) {
  const StatisticsModel& model = context_.model;
  ++levels_;
  lastTitle_ = model.MapName(m);
  lastTime_ = std::time(nullptr);
  double points = 0;
  for (int s = 1; s <= model.MapPlayerCount(m); ++s) points += model.Stat(m, s, ColTotalPoints);
  added_.push_back("Added level " + std::to_string(model.GameMaps(0, game_)) + " '" + lastTitle_ + "' of game " +
                   gameName_ + ": " + std::to_string(model.MapPlayerCount(m)) + " players, " +
                   SingleText(static_cast<float>(points)) + " points.");
}

void LogFollower::LevelClosed(size_t separator) {
  // Levels read together are saved together, at the last of them.
  if (base_ + separator < saveFrom_ && base_ + separator != saveAt_) {
    unsaved_ = base_ + separator;
    return;
  }
  analysis_->FlushUnrecognised();
  Checkpoint(Here(base_ + separator), true);
}

void LogFollower::Feed(bool atEnd) {
  const size_t size = data_.size();
  // At the end of a log the caller saves after the last level.
  const size_t last = atEnd ? std::string_view::npos : LastSureSeparator(data_);
  saveFrom_ = last == std::string_view::npos ? (atEnd ? UINT64_MAX : 0) : base_ + last;
  data_.append(MultiMatcher::kReadAhead, '\0');
  size_t taken = 0;
  try {
    taken = analysis_->ReadLines(std::string_view(data_.data(), size), atEnd);
  } catch (...) {
    data_.resize(size);
    throw;
  }
  data_.resize(size);
  data_.erase(0, taken);
  base_ += taken;
  if (analysis_->Stopped()) throw Stopped{};
  if (!atEnd && unsaved_) Rewind();
}

void LogFollower::KeepModel() {
  context_.model.DropChangePoint();
  context_.model.KeepChangePoint();
}

void LogFollower::Rewind() {
  const uint64_t boundary = *unsaved_;
  context_.model.RestoreChangePoint();
  analysis_.emplace(context_.model, context_.patterns, options_.analysis, context_.dialogs,
                    static_cast<LogProgressObserver&>(*this));
  data_.clear();
  added_.clear();
  Resume(state_.committed);
  unsaved_.reset();
  saveAt_ = boundary;
}

void LogFollower::ReadToEnd() {
  std::string piece(kReadPiece, '\0');
  while (!context_.hooks.StopRequested()) {
    const ssize_t n = ::pread(fd_, piece.data(), piece.size(), static_cast<off_t>(base_ + data_.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw KordexError(ErrorCode::DeviceIOError, options_.log);
    }
    if (n == 0) return;
    data_.append(piece.data(), static_cast<size_t>(n));
    Feed(false);
  }
}

bool LogFollower::Poll() {
  try {
    // A file cut back, or cut and written anew past where it was read, is looked at before
    // its bytes are read as the old file's.
    struct stat opened {};
    if (::fstat(fd_, &opened) != 0) throw KordexError(ErrorCode::DeviceIOError, options_.log);
    if (static_cast<uint64_t>(opened.st_size) < base_ + data_.size() || !IsSameFile(file_, fd_, options_.log)) {
      SwitchTo(::dup(fd_));
      return Poll();
    }
    ReadToEnd();
    if (context_.hooks.StopRequested()) return true;
    // A new file in the log's place: the old one has been read to its end.
    struct stat now {};
    if (::stat(options_.log.c_str(), &now) != 0 || (now.st_dev == opened.st_dev && now.st_ino == opened.st_ino))
      return true;
    int next = -1;
    try {
      next = OpenRegularFile(options_.log);
    } catch (const NotRegularFileError& e) {
      // A FIFO or a device in the log's place is said once; the follower waits for a file.
      if (refused_ != std::pair{now.st_dev, now.st_ino}) context_.dialogs.Message(e.detail());
      refused_ = {now.st_dev, now.st_ino};
    }
    if (next < 0) return true;
    SwitchTo(next);
    return Poll();
  } catch (const Stopped&) {
    return false;
  }
}

void LogFollower::SwitchTo(int next) {
  Feed(true);
  const bool closed = analysis_->CloseLog();
  if (options_.newGamePerFile) analysis_->EndGame(options_.log);
  analysis_->FlushUnrecognised();
  // Kept at the end of the old file: a restart before the new one is taken up finds the
  // log another file, and reads it from its start as done here.
  if (closed) Checkpoint(Here(base_), true);
  ::close(fd_);
  fd_ = next;
  file_ = IdentifyFile(fd_, options_.log);
  data_.clear();
  base_ = 0;
  if (!options_.newGamePerFile) {
    Checkpoint(Here(0), false);
  } else if (!StartNewGame(DateName(fd_, context_.model))) {
    throw Stopped{};
  }
}

bool LogFollower::Finish() {
  if (!Poll()) return false;
  try {
    Feed(true);
    analysis_->CloseLog();
    // A log without a level adds nothing, as add-log says; the database stays as it was.
    const bool added = analysis_->EndGame(options_.log);
    analysis_->FlushUnrecognised();
    Checkpoint(Here(base_), added);
    return added;
  } catch (const Stopped&) {
    return false;
  }
}

}  // namespace kordex
