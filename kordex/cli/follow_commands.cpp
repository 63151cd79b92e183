// Following the console log of a running server, and where a follower stands.

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>

#include "kordex/cli/command_helpers.h"
#include "kordex/cli/site_commands.h"
#include "kordex/cli/sql_commands.h"
#include "kordex/live/data_dir_lock.h"
#include "kordex/live/log_follower.h"
#include "kordex/live/log_watch.h"
#include "kordex/store/database_sync.h"
#include "kordex/views/number_text.h"
#include "kordex/views/tab_cell.h"

namespace kordex::cli {
namespace {

// The handler does nothing but set this flag, and a volatile sig_atomic_t is a type that a signal
// handler may write.
volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void OnStopSignal(int) { g_stopSignal = 1; }

// SIGTERM and SIGINT are held back while the follower reads and saves and let through only
// while it waits, so a save that has begun is always finished.
class StopSignals {
 public:
  // Installs the handlers and then blocks both signals, so from here on they stay pending instead
  // of interrupting the work. The object must exist before the follower starts reading.
  StopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    ::sigprocmask(SIG_BLOCK, &stop, &waitMask_);
    // sigprocmask stored the mask that was in force before. Both signals are taken out of it, so
    // the wait lets them through even if the process was started with them blocked.
    sigdelset(&waitMask_, SIGTERM);
    sigdelset(&waitMask_, SIGINT);
  }

  // A signal that arrives while blocked has not run its handler, so the flag alone would miss it;
  // one delivered during a wait is no longer pending, but has set the flag. Both are therefore
  // checked.
  bool Requested() const {
    sigset_t pending;
    ::sigpending(&pending);
    return g_stopSignal != 0 || sigismember(&pending, SIGTERM) == 1 || sigismember(&pending, SIGINT) == 1;
  }
  const sigset_t& WaitMask() const { return waitMask_; }

 private:
  sigset_t waitMask_;
};

class CommandHooks : public FollowHooks {
 public:
  CommandHooks(CommandContext& context, const StopSignals& stop, std::optional<SqlDestination> sql)
      : context_(context), stop_(stop), sql_(std::move(sql)) {}

  bool SaveDatabase() override {
    if (cli::SaveDatabase(context_) != kExitOk) return false;
    KeepStamp();
    return true;
  }
  void Saved() override {
    Export();
    ExportWebSite();
    SyncSql();
  }
  bool StopRequested() override { return stop_.Requested(); }

  // The database file as this follower last loaded or saved it.
  void KeepStamp() { stamp_ = DatabaseSync::StampOf(context_.session.settings.DatabasePath()); }
  // Another writer saved it since (between two levels, while the follower waited).
  bool SavedByOthers() const { return DatabaseSync::StampOf(context_.session.settings.DatabasePath()) != stamp_; }

  // A failed sync is reported and the following goes on: the next one writes what this one
  // could not, since the saved database is the truth.
  void SyncSql() {
    // Holds the result of the latest sync only, so a later success clears an earlier failure.
    if (sql_) sqlFailed_ = !SyncIntoSql(context_, *sql_);
  }
  bool SqlFailed() const { return sqlFailed_; }

  // The exit code of the export (kExitOk when none is asked for).
  int Export() {
    if (!context_.args.Has("--export-html")) return kExitOk;
    context_.session.selection.UpdateChooseDate();
    return ExportSite(context_, false);
  }
  // The web site of --export-site DIR; a file that could not be written is said, and the next
  // level's export writes it.
  bool ExportWebSite() {
    const auto dir = context_.args.Value("--export-site");
    return !dir || WriteWebSite(context_, *dir);
  }

 private:
  CommandContext& context_;
  const StopSignals& stop_;
  std::optional<SqlDestination> sql_;
  bool sqlFailed_ = false;
  std::optional<DatabaseSync::Stamp> stamp_;
};

// Waits for the data directory's lock, which another writer holds while it saves; false when
// a stop was asked meanwhile.
bool RetakeLock(CommandContext& c, const StopSignals& stop) {
  while (!stop.Requested()) {
    LockHolder holder;
    *c.writerLock = DataDirLock::TryTake(c.session.settings.DataDir, "follow", holder);
    if (*c.writerLock) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string LocalTime(int64_t seconds) {
  const auto when = static_cast<time_t>(seconds);
  std::tm local{};
  ::localtime_r(&when, &local);
  // The text takes 19 characters for a four-digit year, plus the closing null.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// One line on a terminal, written over when the follower got further.
void ShowProgress(const LogFollower& follower, std::string& shown) {
  // With standard error sent to a file or pipe nothing is written, so logs stay free of control
  // characters.
  if (!::isatty(STDERR_FILENO)) return;
  const FollowCheckpoint& saved = follower.Saved();
  std::string line = "Levels added: " + std::to_string(saved.levels) + "  Last: " + saved.lastTitle +
                     "  Offset: " + std::to_string(follower.Offset());
  if (line == shown) return;
  // Returns to the start of the line and erases it, so a shorter text leaves nothing of the longer
  // one behind.
  std::cerr << "\r\x1b[K" << line << std::flush;
  shown = std::move(line);
}

// Seven digits at most keep the value within int. The tests run from left to right, so std::stoi
// sees digits only: "0" and "5s" are refused, "007" gives 7.
int PollInterval(const CommandContext& c) {
  const std::string text = c.args.Value("--poll-ms").value_or("500");
  if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(text) == 0)
    throw UsageError{"--poll-ms takes a number of milliseconds from 1 to 9999999"};
  return std::stoi(text);
}

int RunFollow(CommandContext& c) {
  KordexSession& s = c.session;
  const auto game = c.args.Value("--game");
  if (!game) throw UsageError{"follow needs --game NAME"};
  const int pollMs = PollInterval(c);
  if (!c.args.Has("--export-html")) {
    for (const OptionSpec& o : SiteExportOptions())
      if (c.args.Has(o.name)) throw UsageError{o.name + " is an option of --export-html"};
  }
  if (!c.args.Has("--export-site")) {
    for (const OptionSpec& o : SiteTextOptions())
      if (c.args.Has(o.name)) throw UsageError{o.name + " is an option of --export-site"};
  }
  // The state file names the log by its full path, so a restart from elsewhere finds it.
  const std::string log = std::filesystem::absolute(c.args.Operands().front()).lexically_normal().string();
  FollowOptions options{
      log, *game, c.args.Has("--new-game-per-file"), {TextValue(s.options.MinimumPoints), c.args.Has("--patch-ctf")}};
  if (c.args.Has("--server") && !c.args.Has("--sql")) throw UsageError{"--server is an option of --sql"};
  std::optional<SqlDestination> sql;
  if (c.args.Has("--sql") && !(sql = ChooseSqlDestination(c, "--sql"))) return kExitRefused;
  // One follower at a time; other writers save between two of its levels.
  LockHolder holder;
  const std::optional<DataDirLock> following =
      DataDirLock::TryTake(s.settings.DataDir, "follow", holder, kFollowLockFile);
  if (!following) {
    c.dialogs.Message(BusyMessage(s.settings.DataDir, holder.pid));
    return kExitRefused;
  }
  StopSignals stop;
  CommandHooks hooks(c, stop, std::move(sql));
  hooks.KeepStamp();
  const FollowContext context{s.model, s.patterns, c.dialogs, hooks, s.settings.DataDir, s.settings.DatabasePath()};
  std::optional<LogFollower> follower;
  follower.emplace(context, options);
  // A service's journal tells where the follower started and stopped.
  const auto stopped = [&] {
    c.dialogs.Message("Stopped following " + options.log + " at byte " + std::to_string(follower->Saved().offset) +
                      ": " + std::to_string(follower->Saved().levels) + " levels added.");
  };
  try {
    if (!follower->Start()) return kExitRefused;
    c.dialogs.Message("Following " + options.log + " into game " + follower->Saved().gameName + " from byte " +
                      std::to_string(follower->Offset()) + ".");
    if (c.args.Has("--once")) {
      const bool finished = follower->Finish();
      stopped();
      return finished && !hooks.SqlFailed() ? kExitOk : kExitRefused;
    }
    // The sites of the database as it is now, which also checks the export options at once.
    if (hooks.Export() != kExitOk || !hooks.ExportWebSite()) return kExitRefused;
    // SQL catches up with what was saved while no follower synced (never from an empty start,
    // which would delete the server's rows).
    if (std::filesystem::exists(s.settings.DatabasePath())) hooks.SyncSql();
    LogWatch watch(options.log);
    std::string progress;
    while (!stop.Requested()) {
      if (!follower->Poll()) return kExitRefused;
      ShowProgress(*follower, progress);
      if (stop.Requested()) break;
      c.writerLock->reset();
      watch.Wait(pollMs, stop.WaitMask());
      if (!RetakeLock(c, stop)) break;
      if (hooks.SavedByOthers()) {
        // Their save holds every level saved here; the follower goes on from its last
        // position on their file, as after a restart. A file it cannot read is never saved over.
        follower.reset();
        if (LoadDatabase(s, c.dialogs) == LoadOutcome::Unreadable) return kExitRefused;
        hooks.KeepStamp();
        follower.emplace(context, options);
        if (!follower->Start()) return kExitRefused;
        hooks.Saved();
      }
    }
    if (::isatty(STDERR_FILENO)) std::cerr << '\n';
    stopped();
    return kExitOk;
  } catch (const RosterFullError& e) {
    c.dialogs.Message(e.Message(kRaiseRosterOnCommandLine));
  } catch (const FollowStateError& e) {
    c.dialogs.Message(e.what());
  } catch (const KordexError& e) {
    c.dialogs.Message(GeneralErrorMessage(e));
  }
  return kExitRefused;
}

int RunStatus(CommandContext& c) {
  KordexSession& s = c.session;
  const std::string& dir = s.settings.DataDir;
  std::optional<FollowState> state;
  try {
    state = ReadFollowState(dir);
  } catch (const FollowStateError& e) {
    c.dialogs.Message(e.what());
    return kExitRefused;
  }
  if (state) {
    FollowCheckpoint at = state->committed;
    if (state->pending && state->pending->mark == MarkOf(s.model, state->pending->game)) at = *state->pending;
    c.out << "Log:\t" << TabCell(state->log) << '\n'
          << "Game:\t" << at.game << '\t' << TabCell(at.gameName) << '\n'
          << "Offset:\t" << at.offset << '\n'
          << "Levels added:\t" << at.levels << '\n'
          << "Last level:\t" << (at.levels > 0 ? TabCell(at.lastTitle) + '\t' + LocalTime(at.lastTime) : "") << '\n';
  } else {
    c.dialogs.Message("No log has been followed in this data directory.");
  }
  const std::optional<LockHolder> holder = DataDirLock::Holder(dir, kFollowLockFile);
  c.out << "Follower:\t"
        << (holder && holder->command == "follow" ? "running (pid " + std::to_string(holder->pid) + ")" : "not running")
        << '\n';
  return kExitOk;
}

std::vector<OptionSpec> FollowOptionSpecs() {
  std::vector<OptionSpec> options = {
      {"--game", "NAME", "the name of the game the levels go into (for example the date)"},
      {"--new-game-per-file", "", "when the log is replaced, put the new file into a new game named by its date"},
      {"--patch-ctf", "", "the server runs the patched CTF version (see the readme)"},
      {"--poll-ms", "N", "look at the log at least every N milliseconds (default 500)"},
      {"--once", "", "read to the current end, close the running level as add-log does, save and exit"},
      {"--sql", "URL", "after every save, sync into SQL as sql-sync --to URL does (see docs/sql.md)"},
      {"--server", "NAME", "with --sql: the server name of the rows; default: the host name"},
      {"--export-html", "", "export the framed HTML site after every save, with the options that follow"}};
  for (OptionSpec o : SiteExportOptions()) {
    o.help = "with --export-html: " + o.help;
    options.push_back(std::move(o));
  }
  options.push_back({"--export-site", "DIR", "write the web site into DIR after every save (only what changed)"});
  for (OptionSpec o : SiteTextOptions()) {
    o.help = "with --export-site: " + o.help;
    options.push_back(std::move(o));
  }
  return options;
}

const RegisterCommand kFollow{
    {"follow",
     "LOG --game NAME [--new-game-per-file] [--patch-ctf] [--poll-ms N] [--once] [--sql URL [--server NAME]] "
     "[--export-html [--ranking COLUMN] "
     "[--maps] [--ctf] [--clan NAME] [--prefix P] [--hosting-footer]] [--export-site DIR [--title TEXT] "
     "[--base-url URL]]",
     "follow LOG as the server writes it: each level is added when it ends, then the database is saved",
     FollowOptionSpecs(), 1, 1, RunFollow,
     "A level is added when the separator line that ends it arrives; the level still running is not.\n"
     "The position is kept in follow.state in the data directory: the same command started again goes\n"
     "on from there, also after a crash. When LOG is replaced or truncated, the old file is finished\n"
     "and the new one read from its start. SIGTERM and SIGINT end it after the save in progress.\n"
     "Standard error gets a line where it starts, one per level added and one where it stops.\n"
     "One follower at a time follows a data directory. Other commands that save go in between two\n"
     "levels (they wait while a level is read and saved); the follower goes on from their file.\n"
     "A PostgreSQL password belongs in ~/.pgpass: one in --sql URL is overwritten in the process\n"
     "list once read, but other users of the machine may see it before.",
     true, true}};

const RegisterCommand kStatus{
    {"status",
     "",
     "print the followed log, its game, offset and last level added, and whether a follower runs",
     {},
     0,
     0,
     RunStatus,
     "Lines: Log, Game (number and name), Offset (bytes of the log read into saved levels), Levels added,\n"
     "Last level (title and local time) and Follower (\"running (pid N)\" or \"not running\")."}};

}  // namespace
}  // namespace kordex::cli
