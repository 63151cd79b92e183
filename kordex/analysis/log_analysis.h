#pragma once
// Reading one console log of the game server into a new game of the model: the level
// boundaries, the acceptance of each level, the participants and points of every line, and
// the file of unrecognised lines.

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kordex/analysis/aliases.h"
#include "kordex/analysis/log_progress.h"
#include "kordex/analysis/multi_matcher.h"
#include "kordex/analysis/pattern_table.h"
#include "kordex/platform/dialogs.h"
#include "kordex/store/data_dir_files.h"
#include "kordex/store/statistics_model.h"

namespace kordex {

class FieldReader;

inline constexpr const char* kUnknownMapName = "Unknown Map Name";

// "No more than N Games may be stored!", N the number of levels the model can hold.
std::string ModelFullMessage(const StatisticsModel& model);

// The options of the options dialog that enter the analysis.
struct AnalysisOptions {
  // "State the minimum points for a level to be included into the database:": the number at
  // the start of the option text (0 when it starts with none).
  double MinimumPoints = 0;
  // "Playing with patched CTF version! (see readme for details)".
  bool PatchCTF = false;
  // The names that stand for other players (aliases.txt); none when null.
  const AliasRules* aliases = nullptr;
};

// How the roster's limit is raised, in the words of each front end.
inline constexpr const char* kRaiseRosterInWindow = "raise Max. Player in View/Options ";
inline constexpr const char* kRaiseRosterOnCommandLine = "raise it with kordex-cli options --max-players N";

// A new player arrived while the roster holds MaxPlayers players. what() is the window's message.
class RosterFullError : public std::runtime_error {
 public:
  explicit RosterFullError(int limit);
  // "Only N Players allowed. Create a new database or " + raise + "!"
  std::string Message(std::string_view raise) const;

  int maxPlayers;
};

// The user cancelled the analysis through the progress observer.
class AnalysisCancelled : public std::runtime_error {
 public:
  AnalysisCancelled() : std::runtime_error("analysis cancelled") {}
};

// The pattern table compiled for one pass over each line: its row texts, the flag words and
// the few fixed texts the reader looks for.
class LineMatcher {
 public:
  explicit LineMatcher(const PatternTable& table);

  struct Result {
    int row = -1;          // MatchedPattern, 1-based; -1 for none
    int kind = -1;         // MatchedKind
    size_t firstPos = 0;   // start of the row's first text
    size_t firstEnd = 0;   // just after it
    size_t secondPos = 0;  // start of its second text (the line's end when it is empty)
    bool flagWord = false;
    bool youG = false;  // "You g"
  };
  // readable: as for MultiMatcher::Scan.
  void Match(std::string_view line, Result& result, size_t readable = 0);

 private:
  const PatternTable& table_;
  MultiMatcher matcher_;
  MultiMatcher::Hits hits_;
  std::vector<int> firstId_, secondId_;        // per row (0-based); -1 for an empty second text
  std::vector<std::vector<int>> rowsByFirst_;  // needle id -> rows whose first text it is
  std::vector<int> flagIds_;
  int youG_ = -1;
};

// The level separator line: one character 29, 35 characters 30, one character 31.
std::string_view SeparatorLine();

// What a line of one level passes on to the lines of the next: the slots of the last frag,
// which a carrier message at the start of the next level looks at.
struct LevelCarry {
  int victim = 0;
  int killer = 0;
  bool operator==(const LevelCarry&) const = default;
};

// One add-log analysis. The model is changed in place; on an exception the caller restores
// it (see add_log.h).
//
// AnalyseLogFile reads a whole log. A follower of a growing log drives the same steps piece
// by piece: StartGame (or ContinueGame after a restart), ReadLines as the log grows, CloseLog
// where a log ends and EndGame when the game is done.
class LogAnalysis {
 public:
  static constexpr size_t kLineLimit = 1 << 20;

  LogAnalysis(StatisticsModel& model, const PatternTable& table, const AnalysisOptions& options, Dialogs& dialogs,
              LogProgressObserver& observer);
  // Appends what is still buffered for logout.log, also after an abandoned analysis.
  ~LogAnalysis();
  LogAnalysis(const LogAnalysis&) = delete;
  LogAnalysis& operator=(const LogAnalysis&) = delete;

  // Reads logPath into a new game named gameName; unrecognised lines are appended to
  // logoutPath. False when the model was already full (ModelFullMessage) or the log holds no
  // level ("LOG holds no level of a game: nothing was added."), and no game was added; when it fills up at a level
  // boundary, the rest of the log is left out and the message says how many levels that was. Raises KordexError for a
  // file that cannot be read or written and for the run-time errors of the analysis, RosterFullError and
  // AnalysisCancelled.
  bool AnalyseLogFile(const std::string& logPath, const std::string& gameName, const std::string& logoutPath);

  // The steps of AnalyseLogFile before the first line: a new game named gameName. False when
  // the model is full (the message is shown) and no game was added.
  bool StartGame(const std::string& gameName, const std::string& logoutPath);
  // Goes on with game, whose levels so far are in the model, with no level running: the log
  // continues at a separator line.
  void ContinueGame(int32_t game, const std::string& logoutPath, LevelCarry carry);
  // Reads the lines of log (followed by MultiMatcher::kReadAhead readable bytes). With atEnd
  // the log ends there and everything is read; otherwise only what more bytes cannot change:
  // whole lines, and a separator once its title has ended. Returns the bytes read.
  // A line longer than kLineLimit is cut there: its first kLineLimit bytes go to logout.log,
  // marked as cut, and it is not analysed; a separator's title is looked for in the
  // kLineLimit bytes after it. So a reader of a growing log never holds more than that of
  // what it has not read yet, however long a line grows.
  size_t ReadLines(std::string_view log, bool atEnd);
  // The end of a log: the running level is accepted or removed as at the end of the file.
  // False when no level was running.
  bool CloseLog();
  // The end of the game: a game in which no level was found is dropped again ("LOG holds no
  // level of a game: nothing was added."); false then.
  bool EndGame(const std::string& logPath);
  // Appends the unrecognised lines held so far to logout.log.
  void FlushUnrecognised();
  LevelCarry Carry() const { return {prevVictimSlot_, prevKillerSlot_}; }
  // The game being added (after EndGame dropped it, the one before).
  int32_t Game() const { return game_; }
  // The model filled up at a level boundary: the rest of the log is left out.
  bool Stopped() const { return stopped_; }

  const LogProgress& Progress() const { return progress_; }
  // Hides the progress window (after an abandoned analysis).
  void HideProgress();

 private:
  void OpenLogout(const std::string& logoutPath);
  void IndexRoster();
  // bracket: whether the line holds a '[' (see LineEnd); readable: the bytes after it.
  void ProcessLine(std::string_view line, bool bracket, size_t readable);
  // The two fields after a separator into titleLine_; false when the log ends before them.
  bool ReadTitle(FieldReader& fields);
  // The level boundary: closes the running level (accept or reject), opens a new record.
  void NeueMap();
  bool LevelRejected() const;
  void RemoveRejectedLevel();
  void AcceptLevel();
  void OpenLevel();
  // The three steps of every line, in this order. ArtDesVorgangsFinden: what the line is (a
  // CTF flag line puts its player into a team; a line no pattern knows goes to logout.log).
  void ArtDesVorgangsFinden();
  // BeteiligteFinden: who took part, as slots of the running level: victimSlot_, and for a
  // frag killerSlot_ from the text between the pattern's two parts; -1 for none.
  void BeteiligteFinden();
  // The slot of name in the running level, adding a slot and, for a new name, a roster player.
  // -1 for a name that is empty (also after conversion from glyphs).
  int BeteiligterVorhanden(std::string_view pName);
  int NewSlot(std::string_view name, const std::string& lower);
  // PunkteVergeben: what the line earns: a frag, a suicide or a CTF event is counted into the
  // running level and its event list, the skills move, and linePoints_ says by how much.
  void PunkteVergeben();
  void AppendEvent(int subject, int second);
  // The cells of the running level (see below): ReachSlot reads the slots from the last held
  // one up to s from the model, WriteLevel writes them all back, ClearLevel starts an empty
  // level.
  void ReachSlot(int s);
  std::array<float, 16>& SlotStats(int s) {
    if (static_cast<size_t>(s) >= stats_.size()) ReachSlot(s);
    return stats_[static_cast<size_t>(s)];
  }
  int32_t& FragCell(int v, int k) {
    if (static_cast<size_t>(std::max(v, k)) >= stats_.size()) ReachSlot(std::max(v, k));
    return frags_[static_cast<size_t>(v) * static_cast<size_t>(fragSide_) + static_cast<size_t>(k)];
  }
  void WriteLevel();
  void ClearLevel();
  void AddLevelPoints();
  void ShowProgress();
  void CheckCancel();
  void FlushLogout(bool force);
  void LogCutLine(std::string_view head);

  StatisticsModel& model_;
  LineMatcher matcher_;
  const AnalysisOptions& options_;
  Dialogs& dialogs_;
  LogProgressObserver& observer_;
  LogProgress progress_;

  // Analysis state.
  int32_t game_ = 0;  // the game being added
  int32_t map_ = 0;   // the record of the level being read
  std::string_view curLine_;
  std::string cutLine_;  // curLine_ after bot tags were cut out
  bool levelRunning_ = false;
  bool levelFound_ = false;  // a level was opened in this game
  size_t separatorAt_ = 0;   // where the separator of the running boundary starts
  int32_t levelPoints_ = 0;
  std::string levelTitle_;
  std::string titleLine_;
  long pointsSoFar_ = 0;
  bool stopped_ = false;  // the model filled up: the rest of the log is left out
  int rejected_ = 0;
  bool inCutLine_ = false;  // the rest of a line cut at kLineLimit is passed over

  // Per-line state.
  LineMatcher::Result match_;
  int victimSlot_ = -1;
  int killerSlot_ = -1;
  int32_t linePoints_ = 0;
  int prevVictimSlot_ = 0;
  int prevKillerSlot_ = 0;

  // The running level's statistics rows (index = slot), frag cells and events, held here
  // while its lines are read and written to the model once when it closes: a line then costs
  // a few array cells instead of a dozen bounds-checked model calls.
  std::vector<std::array<float, 16>> stats_;
  std::vector<int32_t> frags_;  // fragSide_ x fragSide_, slots stats_.size() x stats_.size() in use
  int fragSide_ = 0;
  std::vector<StatisticsModel::EventPair> events_;

  // The running level's names as lines write them, with their slots, so a name seen before
  // is found without converting or lower-casing it; and its slot names in lower case.
  // A key is the length and the first and last eight bytes: the whole text up to sixteen.
  struct TextKey {
    uint64_t head = 0;
    uint64_t tail = 0;
    size_t size = 0;
    static TextKey Of(std::string_view text);
    uint64_t Hash() const;
    bool operator==(const TextKey&) const = default;
  };
  struct SlotText {
    TextKey key;
    int slot = 0;
    uint32_t text = 0;  // texts_ index + 1; 0 for a free place
  };
  // The place of a text in textTable_ (open addressing, a power of two at most half full):
  // where it is, or the free place where it belongs.
  SlotText& TextPlace(const TextKey& key, std::string_view text);
  std::vector<SlotText> textTable_;
  std::vector<std::string> texts_;
  std::vector<std::string> lowerSlots_;                 // index = slot
  std::unordered_map<std::string, int> rosterByLower_;  // the roster's players by lower-case name
  std::string nameBuffer_;
  std::string logout_;
  std::string logoutPath_;
  long linesSinceCheck_ = 0;
};

}  // namespace kordex
