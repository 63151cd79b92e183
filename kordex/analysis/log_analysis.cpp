#include "kordex/analysis/log_analysis.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "kordex/analysis/ctf_events.h"
#include "kordex/analysis/formulas.h"
#include "kordex/analysis/glyph_text.h"
#include "kordex/store/checked_int.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"
#include "kordex/store/text_fields.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kordex {

namespace {

// The level separator: one character 29, 35 characters 30, one character 31.
const std::string kSeparator = "\x1D" + std::string(35, '\x1E') + "\x1F";
constexpr size_t kLogoutFlushSize = 1 << 20;
constexpr long kLinesBetweenCancelChecks = 4096;

// The first tag " [...]" that holds "bot": where it starts (at the blank) and its length;
// clan tags and a tag left open are none. npos when there is none.
struct TagSpan {
  size_t start = std::string_view::npos;
  size_t size = 0;
};
TagSpan BotTag(std::string_view line) {
  for (size_t open = line.find('['); open != std::string_view::npos; open = line.find('[', open + 1)) {
    if (open == 0 || line[open - 1] != ' ') continue;
    const size_t close = line.find(']', open + 1);
    if (close == std::string_view::npos) return {};
    if (line.substr(open + 1, close - open - 1).find("bot") != std::string_view::npos)
      return {open - 1, close - open + 2};
  }
  return {};
}

// The end of the line that starts at pos: its first carriage return or line feed, or the end
// of the log. Sets bracket when the line holds a '[', as a bot tag does.
size_t LineEnd(std::string_view log, size_t pos, bool& bracket) {
  const char* data = log.data();
  size_t i = pos;
#if defined(__x86_64__)
  // Sixteen bytes at a time: lines are short, and most hold no bracket.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i open = _mm_set1_epi8('[');
  for (; i + 16 <= log.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const auto ends =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    const auto opens = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, open)));
    if (ends != 0) {
      const unsigned e = static_cast<unsigned>(__builtin_ctz(ends));
      bracket = bracket || (opens & ((1u << e) - 1)) != 0;
      return i + e;
    }
    bracket = bracket || opens != 0;
  }
#endif
  for (; i < log.size(); ++i) {
    if (data[i] == '\n' || data[i] == '\r') return i;
    bracket = bracket || data[i] == '[';
  }
  return log.size();
}

// The levels that start in log: separator lines with a title line after them.
int LevelsAfter(std::string_view log) {
  int levels = 0;
  for (size_t at = log.find(kSeparator); at != std::string_view::npos; at = log.find(kSeparator, at + 1)) {
    FieldReader fields(log.substr(at + kSeparator.size()));
    try {
      fields.ReadText();  // the rest of the separator's line
      fields.ReadText();
      fields.ReadText();
      ++levels;
    } catch (const KordexError&) {
      break;
    }
  }
  return levels;
}

// Appends text to the file at path, creating it; a failure names the file and its cause.
void AppendToFile(const std::string& path, std::string_view text) {
  // logout.log may be a device (/dev/null for none); a FIFO without a reader fails at once
  // instead of blocking.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) throw FileError(errno, path);
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      throw FileError(err, path);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) throw FileError(errno, path);
}

// Adds amount to a statistics cell as the model's AddStat does: in double, stored as float.
void AddTo(float& cell, double amount) { cell = static_cast<float>(static_cast<double>(cell) + amount); }

// The whole log in memory the system may back with large pages (a log of some hundred
// megabytes, faulted in four kilobytes at a time, took about as long to read as to match),
// followed by MultiMatcher::kReadAhead zero bytes.
class LogText {
 public:
  explicit LogText(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) throw KordexError(ErrorCode::FileNotFound, path);
    try {
      Read(fd, path);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
  }

  std::string_view Text() const {
    return data_ ? std::string_view(data_.get(), data_.get_deleter().size - MultiMatcher::kReadAhead) : "";
  }

 private:
  // The size the file has now: what a server appends meanwhile is left for the next log.
  void Read(int fd, const std::string& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw KordexError(ErrorCode::DeviceIOError, path);
    const auto size = static_cast<size_t>(st.st_size);
    if (size == 0) return;
    const size_t mapped = size + MultiMatcher::kReadAhead;
    void* memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    data_ = std::unique_ptr<char, Unmap>(static_cast<char*>(memory), Unmap{mapped});
    ::madvise(memory, mapped, MADV_HUGEPAGE);
    for (size_t done = 0; done < size;) {
      const ssize_t n = ::pread(fd, data_.get() + done, size - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw KordexError(ErrorCode::DeviceIOError, path);
      done += static_cast<size_t>(n);
    }
  }

  struct Unmap {
    size_t size;
    void operator()(char* data) const { ::munmap(data, size); }
  };
  std::unique_ptr<char, Unmap> data_{nullptr, Unmap{0}};
};

}  // namespace

std::string ModelFullMessage(const StatisticsModel& model) {
  return "No more than " + std::to_string(model.MaxMaps() - 1) + " Games may be stored!";
}

std::string_view SeparatorLine() { return kSeparator; }

namespace {

std::string RosterFullText(int maxPlayers, std::string_view raise) {
  return "Only " + std::to_string(maxPlayers) + " Players allowed. Create a new database or " + std::string(raise) +
         "!";
}

}  // namespace

RosterFullError::RosterFullError(int limit)
    : std::runtime_error(RosterFullText(limit, kRaiseRosterInWindow)), maxPlayers(limit) {}

std::string RosterFullError::Message(std::string_view raise) const { return RosterFullText(maxPlayers, raise); }

LineMatcher::LineMatcher(const PatternTable& table) : table_(table) {
  for (const PatternTable::Row& row : table.Rows()) {
    firstId_.push_back(matcher_.Add(row.first));
    secondId_.push_back(row.second.empty() ? -1 : matcher_.Add(row.second));
  }
  for (std::string_view word : {kFlagGot, kFlagLost, kFlagCaptured, kFlagReturned})
    flagIds_.push_back(matcher_.Add(word));
  youG_ = matcher_.Add("You g");
  matcher_.Build();
  rowsByFirst_.resize(static_cast<size_t>(matcher_.NeedleCount()));
  for (size_t row = 0; row < firstId_.size(); ++row)
    rowsByFirst_[static_cast<size_t>(firstId_[row])].push_back(static_cast<int>(row));
}

void LineMatcher::Match(std::string_view line, Result& result, size_t readable) {
  result = Result();
  matcher_.Scan(line, hits_, readable);
  if (!hits_.Any()) return;
  // The first row in table order whose two texts both occurred.
  int best = static_cast<int>(firstId_.size());
  hits_.ForEach([&](int id) {
    for (int row : rowsByFirst_[static_cast<size_t>(id)]) {
      if (row >= best) break;
      const int second = secondId_[static_cast<size_t>(row)];
      if (second < 0 || hits_.Has(second)) {
        best = row;
        break;
      }
    }
  });
  if (best < static_cast<int>(firstId_.size())) {
    const auto r = static_cast<size_t>(best);
    result.row = best + 1;
    result.kind = table_.Rows()[r].kind;
    result.firstPos = hits_.FirstPos(firstId_[r]);
    result.firstEnd = result.firstPos + table_.Rows()[r].first.size();
    result.secondPos = secondId_[r] < 0 ? line.size() : hits_.FirstPos(secondId_[r]);
  }
  for (int id : flagIds_) result.flagWord = result.flagWord || hits_.Has(id);
  result.youG = hits_.Has(youG_);
}

LogAnalysis::LogAnalysis(StatisticsModel& model, const PatternTable& table, const AnalysisOptions& options,
                         Dialogs& dialogs, LogProgressObserver& observer)
    : model_(model), matcher_(table), options_(options), dialogs_(dialogs), observer_(observer) {}

LogAnalysis::~LogAnalysis() {
  try {
    FlushLogout(true);
  } catch (const KordexError&) {
    // Only the unrecognised lines are lost; the action has reported its own outcome.
  }
}

void LogAnalysis::ShowProgress() { observer_.ProgressChanged(progress_); }

void LogAnalysis::HideProgress() {
  progress_.Visible = false;
  ShowProgress();
}

void LogAnalysis::CheckCancel() {
  linesSinceCheck_ = 0;
  if (observer_.CancelRequested()) throw AnalysisCancelled();
}

void LogAnalysis::FlushLogout(bool force) {
  if (logout_.empty() || (!force && logout_.size() < kLogoutFlushSize)) return;
  const std::string text = std::exchange(logout_, std::string());
  AppendToFile(logoutPath_, text);
}

bool LogAnalysis::AnalyseLogFile(const std::string& logPath, const std::string& gameName,
                                 const std::string& logoutPath) {
  const auto start = std::chrono::steady_clock::now();
  levelRunning_ = false;
  progress_ = LogProgress();
  progress_.Visible = true;
  ShowProgress();

  const LogText log(logPath);
  bool added = StartGame(gameName, logoutPath);
  if (added) {
    ReadLines(log.Text(), true);
    CloseLog();
    added = EndGame(logPath);
  }
  FlushLogout(true);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f s", elapsed.count());
  progress_.ZeitAnzeige = seconds;
  progress_.OkEnabled = true;
  // A log that added nothing leaves no counts behind: the message says it all.
  progress_.Visible = added;
  ShowProgress();
  return added;
}

void LogAnalysis::OpenLogout(const std::string& logoutPath) {
  logoutPath_ = logoutPath;
  AppendToFile(logoutPath_, "");
}

void LogAnalysis::IndexRoster() {
  rosterByLower_.clear();
  for (int p = 1; p <= model_.PlayerCount(); ++p)
    rosterByLower_.emplace(LowerName(model_.SlotName(AllDataRecord, p)), p);  // the first equal name wins
}

bool LogAnalysis::StartGame(const std::string& gameName, const std::string& logoutPath) {
  OpenLogout(logoutPath);
  if (model_.MapRecordCount() == model_.MaxMaps() - 1) {
    dialogs_.Message(ModelFullMessage(model_));
    return false;
  }
  model_.SetGameCount(CheckedAdd32(model_.GameCount(), 1));
  const int32_t game = model_.GameCount();
  model_.SetGameName(game, gameName);
  game_ = game;
  levelRunning_ = false;
  levelFound_ = false;
  IndexRoster();
  return true;
}

void LogAnalysis::ContinueGame(int32_t game, const std::string& logoutPath, LevelCarry carry) {
  OpenLogout(logoutPath);
  game_ = game;
  levelRunning_ = false;
  levelFound_ = true;
  prevVictimSlot_ = carry.victim;
  prevKillerSlot_ = carry.killer;
  IndexRoster();
}

bool LogAnalysis::CloseLog() {
  if (!levelRunning_) return false;
  WriteLevel();
  if (LevelRejected())
    RemoveRejectedLevel();
  else
    AcceptLevel();
  levelRunning_ = false;
  return true;
}

bool LogAnalysis::EndGame(const std::string& logPath) {
  const bool kept = levelFound_ || stopped_;
  if (!kept) {
    const int32_t game = game_;
    model_.SetGameName(game, "");
    model_.SetGameCount(static_cast<int32_t>(game - 1));
    game_ = static_cast<int32_t>(game - 1);
    dialogs_.Message(logPath + " holds no level of a game: nothing was added.");
  }
  progress_.Games = std::to_string(model_.GameMaps(0, game_));
  return kept;
}

void LogAnalysis::FlushUnrecognised() { FlushLogout(true); }

void LogAnalysis::LogCutLine(std::string_view head) {
  logout_.append(head);
  logout_ += " [cut: the line goes on past " + std::to_string(kLineLimit) + " bytes]\r\r\n";
  FlushLogout(false);
}

namespace {

// Whether the title fields read up to end depend on nothing after the text: they ended at a
// comma or a line feed, or at a carriage return with the byte after it already there.
bool FieldsComplete(std::string_view text, size_t end) {
  if (end < text.size()) return true;
  return end > 0 && (text[end - 1] == '\n' || text[end - 1] == ',');
}

}  // namespace

size_t LogAnalysis::ReadLines(std::string_view log, bool atEnd) {
  size_t pos = 0;
  while (pos < log.size()) {
    bool bracket = false;
    const size_t start = pos;
    const size_t end = LineEnd(log, pos, bracket);
    // Without the end of the log, a line is whole once its end is there and, after a carriage
    // return, the byte that says whether a line feed belongs to it.
    const bool open = !atEnd && (end == log.size() || (log[end] == '\r' && end + 1 == log.size()));
    // A lone carriage return ends a line too: a name holding one could not be saved, since
    // every database line ends there.
    const size_t next = end + (log.substr(end, 2) == "\r\n" ? 2 : 1);
    if (inCutLine_) {
      // What is left of a cut line is passed over, up to its end.
      if (open || end == log.size()) {
        inCutLine_ = !atEnd;
        return end;
      }
      inCutLine_ = false;
      pos = next;
      continue;
    }
    if (end - start > kLineLimit) {
      LogCutLine(log.substr(start, kLineLimit));
      inCutLine_ = true;
      pos = start + kLineLimit;
      continue;
    }
    if (open) return start;
    const std::string_view line = log.substr(pos, end - pos);
    pos = next;

    if (line.starts_with("You")) continue;
    if (line == kSeparator) {
      // The title is read as input fields: the empty line after the separator, then the
      // title up to a comma; what follows a comma is read as the next line.
      // A separator with nothing after it (a server stopped at a level change) opens no level;
      // while the log grows, its title may still come, within the line limit.
      const std::string_view rest = log.substr(std::min(pos, log.size()), kLineLimit);
      const bool full = log.size() - std::min(pos, log.size()) > kLineLimit;
      FieldReader fields(rest);
      if (rest.find_first_not_of(" \t\r\n") == std::string_view::npos || !ReadTitle(fields)) {
        if (full) continue;
        return atEnd ? log.size() : start;
      }
      if (!atEnd && !full && !FieldsComplete(rest, fields.Position())) return start;
      pos += fields.Position();
      curLine_ = titleLine_;
      separatorAt_ = start;
      NeueMap();
      if (stopped_) {
        dialogs_.Message(ModelFullMessage(model_) + "\r" + std::to_string(1 + LevelsAfter(log.substr(pos))) +
                         " levels of the log were left out.");
        return log.size();
      }
      continue;
    }
    if (!levelRunning_) continue;
    ProcessLine(line, bracket, log.size() - end + MultiMatcher::kReadAhead);
    if (++linesSinceCheck_ >= kLinesBetweenCancelChecks) {
      CheckCancel();
      FlushLogout(false);
    }
  }
  return pos;
}

bool LogAnalysis::ReadTitle(FieldReader& fields) {
  try {
    fields.ReadText();
    titleLine_ = fields.ReadText();
    return true;
  } catch (const KordexError& e) {
    if (e.code() != ErrorCode::InputPastEndOfFile) throw;
    return false;
  }
}

void LogAnalysis::ProcessLine(std::string_view line, bool bracket, size_t readable) {
  curLine_ = line;
  if (const TagSpan tag = bracket ? BotTag(line) : TagSpan(); tag.start != std::string_view::npos) {
    // The part before the tag joined to the part after it. Both players of a line may be bots.
    cutLine_.assign(line.substr(0, tag.start)).append(line.substr(tag.start + tag.size));
    if (const TagSpan second = BotTag(cutLine_); second.start != std::string_view::npos)
      cutLine_.erase(second.start, second.size);
    curLine_ = cutLine_;
    readable = 0;
  }
  matcher_.Match(curLine_, match_, readable);
  ArtDesVorgangsFinden();
  BeteiligteFinden();
  PunkteVergeben();
}

void LogAnalysis::AcceptLevel() {
  // "Points:" counts what the database gains: the points of the accepted levels.
  AddLevelPoints();
  AddMapFinals(model_, AllDataRecord, map_);
  UpDateLastSkill(model_, map_);
  observer_.LevelAccepted(map_);
  levelPoints_ = 0;
}

void LogAnalysis::AddLevelPoints() {
  pointsSoFar_ += levelPoints_;
  progress_.Frags = std::to_string(pointsSoFar_);
}

bool LogAnalysis::LevelRejected() const {
  return model_.MapPlayerCount(map_) < 2 || options_.MinimumPoints > levelPoints_;
}

void LogAnalysis::NeueMap() {
  map_ = model_.MapRecordCount();
  progress_.Games = std::to_string(model_.GameMaps(0, game_));
  ShowProgress();
  CheckCancel();
  // A rejected level leaves its record for the next one; otherwise a full model ends the log
  // here, after the running level, so no later level is merged into it.
  if (model_.MapRecordCount() == model_.MaxMaps() - 1 && !(levelRunning_ && LevelRejected())) {
    if (levelRunning_) {
      WriteLevel();
      AcceptLevel();
      observer_.LevelClosed(separatorAt_);
      levelRunning_ = false;
    }
    stopped_ = true;
    return;
  }
  levelTitle_ = ConvertName(curLine_.empty() ? curLine_ : curLine_.substr(1));
  // Every stored level gets a usable title, whatever came before it in the log.
  if (levelTitle_.size() < 2) {
    dialogs_.Message(
        "The name of the map seems corrupted (happens with custom levels)\r"
        "Rename it later. It is logged as 'Unknown Map Name'");
    levelTitle_ = kUnknownMapName;
  }
  if (levelRunning_) {
    WriteLevel();
    if (LevelRejected()) {
      rejected_ += 1;
      progress_.Rejected = std::to_string(rejected_);
      const int m = map_;
      model_.ZeroTheMap(m);
      model_.SetMapName(m, levelTitle_);
      model_.SetMapEvents(0, 0, m, 0);
      levelPoints_ = 0;
      ClearLevel();
      ShowProgress();
      return;
    }
    AcceptLevel();
    observer_.LevelClosed(separatorAt_);
  }
  OpenLevel();
}

void LogAnalysis::OpenLevel() {
  levelRunning_ = true;
  levelFound_ = true;
  const int32_t m = CheckedAdd32(model_.MapRecordCount(), 1);
  model_.SetGameMaps(0, 0, m);
  model_.ZeroTheMap(m);
  const int g = game_;
  const int32_t k = CheckedAdd32(model_.GameMaps(0, g), 1);
  model_.SetGameMaps(k, g, m);
  model_.SetGameMaps(0, g, k);
  model_.SetGameMaps(m, 0, m);
  map_ = m;
  model_.SetMapEvents(0, 0, m, 0);
  model_.SetMapName(m, levelTitle_);
  progress_.Games = std::to_string(k);
  levelPoints_ = 0;
  ClearLevel();
  ShowProgress();
}

void LogAnalysis::RemoveRejectedLevel() {
  rejected_ += 1;
  progress_.Rejected = std::to_string(rejected_);
  const int m = map_;
  const int g = game_;
  const int k = model_.GameMaps(0, g);
  model_.SetGameMaps(k, g, 0);
  model_.SetGameMaps(0, g, static_cast<int32_t>(k - 1));
  model_.SetGameMaps(m, 0, 0);
  model_.ZeroTheMap(m);
  model_.SetMapName(m, "");
  model_.SetGameMaps(0, 0, static_cast<int32_t>(model_.MapRecordCount() - 1));
}

void LogAnalysis::ClearLevel() {
  stats_.clear();
  frags_.clear();
  fragSide_ = 0;
  events_.clear();
  texts_.clear();
  textTable_.assign(64, SlotText());
  lowerSlots_.assign(1, std::string());
}

void LogAnalysis::ReachSlot(int s) {
  const int held = static_cast<int>(stats_.size());
  if (s >= fragSide_) {
    // Geometric growth keeps adding slots one by one linear.
    const int side = std::max(s + 1, 2 * fragSide_);
    std::vector<int32_t> frags(static_cast<size_t>(side) * side);
    for (int v = 0; v < held; ++v)
      std::copy_n(frags_.begin() + static_cast<long>(v) * fragSide_, held, frags.begin() + static_cast<long>(v) * side);
    frags_.swap(frags);
    fragSide_ = side;
  }
  // Cells the level had not used yet are read from the model, so writing them back later
  // leaves them as they were.
  const int m = map_;
  for (int t = held; t <= s; ++t) {
    stats_.push_back(model_.StatRow(m, t));
    for (int k = 0; k <= t; ++k) {
      frags_[static_cast<size_t>(t) * fragSide_ + k] = model_.FragMatrix(m, t, k);
      frags_[static_cast<size_t>(k) * fragSide_ + t] = model_.FragMatrix(m, k, t);
    }
  }
}

void LogAnalysis::WriteLevel() {
  const int m = map_;
  const int slots = static_cast<int>(stats_.size());
  for (int s = 1; s < slots; ++s) {
    model_.SetStatRow(m, s, stats_[static_cast<size_t>(s)]);
    model_.SetFragRow(m, s, frags_.data() + static_cast<size_t>(s) * fragSide_ + 1, slots - 1);
  }
  model_.SetEventList(m, events_);
}

LogAnalysis::TextKey LogAnalysis::TextKey::Of(std::string_view text) {
  TextKey key;
  key.size = text.size();
  const char* bytes = text.data();
  if (text.size() >= sizeof key.head) {
    std::memcpy(&key.head, bytes, sizeof key.head);
    std::memcpy(&key.tail, bytes + text.size() - sizeof key.tail, sizeof key.tail);
  } else if (text.size() >= 4) {
    // Two loads of four that overlap cover a short name without a copy of variable length.
    uint32_t first = 0;
    uint32_t last = 0;
    std::memcpy(&first, bytes, 4);
    std::memcpy(&last, bytes + text.size() - 4, 4);
    key.head = first | static_cast<uint64_t>(last) << 32;
  } else {
    for (size_t i = 0; i < text.size(); ++i)
      key.head |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
  }
  return key;
}

uint64_t LogAnalysis::TextKey::Hash() const { return (head ^ tail * 0x9E3779B97F4A7C15u ^ size) * 0xC2B2AE3D27D4EB4Fu; }

LogAnalysis::SlotText& LogAnalysis::TextPlace(const TextKey& key, std::string_view text) {
  const size_t mask = textTable_.size() - 1;
  for (size_t i = key.Hash() >> (64 - std::countr_zero(textTable_.size()));; i = (i + 1) & mask) {
    SlotText& place = textTable_[i];
    if (place.text == 0 || (place.key == key && (key.size <= 2 * sizeof key.head || texts_[place.text - 1] == text)))
      return place;
  }
}

void LogAnalysis::ArtDesVorgangsFinden() {
  if (match_.flagWord) SpielerTeamZuordnen(model_, map_, curLine_);
  if (match_.row < 0 && !match_.youG) {
    logout_.append(curLine_);
    logout_ += "\r\r\n";
  }
}

void LogAnalysis::BeteiligteFinden() {
  victimSlot_ = -1;
  killerSlot_ = -1;
  if (match_.row < 0) return;
  const std::string_view first = curLine_.substr(0, match_.firstPos);
  if (match_.kind != KindFrag) {
    victimSlot_ = BeteiligterVorhanden(first);
    return;
  }
  // The killer runs from the end of the first text to the first occurrence of the second.
  if (match_.secondPos < match_.firstEnd)
    throw KordexError(ErrorCode::InvalidProcedureCall, "second pattern text before the end of the first");
  const std::string_view second = curLine_.substr(match_.firstEnd, match_.secondPos - match_.firstEnd);
  victimSlot_ = BeteiligterVorhanden(first);
  killerSlot_ = BeteiligterVorhanden(second);
  // An empty name is no player: the line records nothing.
  if (victimSlot_ < 0 || killerSlot_ < 0) victimSlot_ = killerSlot_ = -1;
}

int LogAnalysis::BeteiligterVorhanden(std::string_view pName) {
  const TextKey key = TextKey::Of(pName);
  if (const SlotText& known = TextPlace(key, pName); known.text != 0) return known.slot;
  std::string_view name = pName;
  if (HasHighGlyph(pName)) {
    ConvertNameInto(pName, nameBuffer_);
    name = nameBuffer_;
  }
  if (options_.aliases)
    if (const auto canonical = options_.aliases->Canonical(name)) name = *canonical;
  int slot = -1;
  if (!name.empty()) {
    // Slot names of a level differ without regard to case, so the lower-case form finds one.
    const std::string lower = LowerName(std::string(name));
    const auto found = std::find(lowerSlots_.begin() + 1, lowerSlots_.end(), lower);
    slot = found != lowerSlots_.end() ? static_cast<int>(found - lowerSlots_.begin()) : NewSlot(name, lower);
  }
  texts_.emplace_back(pName);
  if (texts_.size() * 2 > textTable_.size()) {
    std::vector<SlotText> known(textTable_.size() * 2);
    known.swap(textTable_);
    for (const SlotText& k : known)
      if (k.text != 0) TextPlace(k.key, texts_[k.text - 1]) = k;
  }
  TextPlace(key, pName) = {key, slot, static_cast<uint32_t>(texts_.size())};
  return slot;
}

int LogAnalysis::NewSlot(std::string_view name, const std::string& lower) {
  const int m = map_;
  const int32_t slot = CheckedAdd32(model_.MapPlayerCount(m), 1);
  const auto player = rosterByLower_.find(lower);
  int32_t skill = kStartSkill;
  if (player != rosterByLower_.end()) {
    skill = model_.LastSkill(player->second);
  } else if (model_.PlayerCount() < model_.MaxPlayers()) {
    const int32_t p = static_cast<int32_t>(model_.PlayerCount() + 1);
    model_.SetSlotName(AllDataRecord, p, std::string(name));
    model_.SetMapPlayerCount(AllDataRecord, p);
    model_.SetLastSkill(p, kStartSkill);
    rosterByLower_.emplace(lower, p);
    model_.ClearPlayerHidden();
    observer_.RosterChanged();
  } else {
    throw RosterFullError(model_.MaxPlayers());
  }
  model_.SetSlotName(m, slot, std::string(name));
  model_.SetMapPlayerCount(m, slot);
  SlotStats(slot)[ColSkill] = skill;
  lowerSlots_.push_back(lower);
  return slot;
}

void LogAnalysis::AppendEvent(int subject, int second) {
  if (events_.size() >= static_cast<size_t>(INT32_MAX)) throw KordexError(ErrorCode::Overflow);
  events_.push_back({static_cast<int32_t>(subject), static_cast<int32_t>(second)});
}

void LogAnalysis::PunkteVergeben() {
  linePoints_ = 0;
  if (victimSlot_ == killerSlot_) return;
  const int kind = match_.kind;
  if (killerSlot_ >= 0 && kind == KindFrag) {
    int32_t& frags = FragCell(victimSlot_, killerSlot_);  // reaches both slots
    frags = CheckedAdd32(frags, 1);
    linePoints_ = 1;
    TransferSkill(stats_[static_cast<size_t>(killerSlot_)][ColSkill],
                  stats_[static_cast<size_t>(victimSlot_)][ColSkill]);
    AppendEvent(victimSlot_, killerSlot_);
  } else if (kind == KindSuicide) {
    AddTo(SlotStats(victimSlot_)[ColSuicides], 1);
    linePoints_ = -1;
    AppendEvent(victimSlot_, -kind);
  } else if (kind == KindCarrierFraggedUnpatched) {
    // The frag of the carrier was the line before; its killer earns the credit. That line may
    // be of the level before, whose killer's slot this level need not have: an event naming
    // it would make a file that cannot be read back.
    if (!options_.PatchCTF && prevVictimSlot_ == victimSlot_ && prevKillerSlot_ > 0 &&
        prevKillerSlot_ <= model_.MapPlayerCount(map_)) {
      const CtfAward award = CtfAwardOf(kind);
      AddTo(SlotStats(prevKillerSlot_)[static_cast<size_t>(award.column)], award.amount);
      linePoints_ = static_cast<int32_t>(award.amount);
      AppendEvent(prevKillerSlot_, -kind);
    }
  } else {
    const CtfAward award = CtfAwardOf(kind);
    if (award.column != 0 && (kind != KindCarrierFragPatched || options_.PatchCTF)) {
      AddTo(SlotStats(victimSlot_)[static_cast<size_t>(award.column)], award.amount);
      linePoints_ = static_cast<int32_t>(award.amount);
    }
    AppendEvent(victimSlot_, -kind);
  }
  prevVictimSlot_ = victimSlot_;
  prevKillerSlot_ = killerSlot_;
  levelPoints_ = CheckedAdd32(levelPoints_, linePoints_);
}

}  // namespace kordex
