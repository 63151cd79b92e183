/*
 * Stores how far a log has been followed as a text file of keyed, tab-separated lines, and reads
 * it back strictly. WriteFollowState formats the whole state and replaces the file;
 * ReadFollowState passes the text to ParseFollowState, where StateReader takes the lines in
 * exactly the order they were written, so writer and reader must be changed together. A wrong line
 * raises FollowStateError instead of giving a half-filled state. IdentifyFile and IsSameFile
 * recognise a log by device, inode and a hash of its beginning, and MarkOf takes the counts that
 * describe the database at that moment.
 */
#include "kordex/live/follow_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <vector>

#include "common/hash.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"

namespace kordex {

namespace {

// First line of the file, compared whole: a text that merely begins with it is refused too.
constexpr const char* kStateMark = "kordex follow state 1";
// Upper limit of the hashed beginning; a shorter file is hashed whole.
constexpr size_t kHeadBytes = 4096;

// A few kilobytes once per file, no need for more.
uint64_t Hash(std::string_view bytes) { return common::Fnv1a64(bytes); }

// Reads the first size bytes without moving the descriptor's file position. pread may deliver less
// than asked, hence the loop; at the end of the file the result is shorter than size, and
// IsSameFile relies on that length.
std::string Head(int fd, size_t size, const std::string& path) {
  std::string head(size, '\0');
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, head.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0) throw KordexError(ErrorCode::DeviceIOError, path);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  head.resize(done);
  return head;
}

struct stat StatOf(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw KordexError(ErrorCode::DeviceIOError, path);
  return st;
}

// Texts (paths, names, titles) may hold any byte; tabs and line ends are escaped.
std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      // The backslash must be doubled too, or a text holding a backslash followed by "t" would
      // come back with a tab.
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    // Any other character stands for itself, which also turns a doubled backslash back into one.
    // Both are consumed together, so a "t" after the pair stays a plain letter.
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// Writes the heading and eight lines, in the order Checkpoint reads them. Only the game name and
// the title are free text and need Escape; the rest are numbers.
void WriteCheckpoint(std::string& out, const char* heading, const FollowCheckpoint& c) {
  const auto n = [](auto v) { return std::to_string(v); };
  out += std::string(heading) + "\n";
  out += "file\t" + n(c.file.device) + "\t" + n(c.file.inode) + "\t" + n(c.file.headSize) + "\t" + n(c.file.headHash) +
         "\n";
  out += "game\t" + n(c.game) + "\t" + Escape(c.gameName) + "\n";
  out += "offset\t" + n(c.offset) + "\n";
  out += "logout\t" + n(c.logoutSize) + "\n";
  out += "carry\t" + n(c.carry.victim) + "\t" + n(c.carry.killer) + "\n";
  out += "levels\t" + n(c.levels) + "\n";
  out += "last\t" + n(c.lastTime) + "\t" + Escape(c.lastTitle) + "\n";
  out += "mark\t" + n(c.mark.records) + "\t" + n(c.mark.games) + "\t" + n(c.mark.players) + "\t" + n(c.mark.gameMaps) +
         "\n";
}

// The lines of the file, each split at its tabs, checked key by key.
class StateReader {
 public:
  // The lines are views into text, which must outlive the reader and every field it returns. A
  // line end closes a line and opens no new one: "a" and "b", each with its line end, give two
  // lines.
  StateReader(std::string_view text, const std::string& path) : path_(path) {
    while (!text.empty()) {
      const size_t end = text.find('\n');
      lines_.emplace_back(text.substr(0, end));
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
  }

  bool AtEnd() const { return next_ >= lines_.size(); }

  // The fields after key on the next line; exactly count of them (the last keeps its tabs).
  std::vector<std::string_view> Fields(std::string_view key, size_t count) {
    // Set before the first check so that messages can name the key. It is a view as well, so keys
    // must be constants or otherwise outlive the reader.
    key_ = key;
    if (AtEnd()) Damaged("it ends before line " + std::to_string(lines_.size() + 1) + " (" + std::string(key) + ")");
    std::string_view line = lines_[next_++];
    std::vector<std::string_view> fields;
    const std::string expected = "\"" + std::string(key) + "\" expected";
    // The character after the key must be a tab, so a line starting with "games" does not pass for
    // "game". With count 0 the key must be the entire line, which is checked further down.
    if (!line.starts_with(key) || (count > 0 && line.substr(key.size(), 1) != "\t")) Fail(expected);
    line.remove_prefix(key.size() + (count > 0 ? 1 : 0));
    // Splits off all values but the last, which takes the rest of the line. A surplus tab in a
    // line of numbers thus ends up in the last value, where Number refuses it.
    for (size_t i = 0; i + 1 < count; ++i) {
      const size_t tab = line.find('\t');
      if (tab == std::string_view::npos) Fail(std::to_string(count) + " values expected", true);
      fields.push_back(line.substr(0, tab));
      line.remove_prefix(tab + 1);
    }
    if (count > 0)
      fields.push_back(line);
    else if (!line.empty())
      Fail(expected);
    return fields;
  }

  template <typename T>
  T Number(std::string_view field) {
    T value{};
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field has to be a number that fits T. Empty text, "12x", a leading blank, a value
    // too large and "-1" for an unsigned type all fail.
    if (ec != std::errc() || end != field.data() + field.size()) Fail("not a number", true);
    return value;
  }

  // Nothing may follow the last position.
  void End() {
    if (!AtEnd() && !lines_[next_++].empty()) Fail("nothing may follow the last position");
  }

  // Starts after the heading, which the caller has read. The fields stay valid when f is assigned
  // anew, as they point into the text and not into the vector.
  FollowCheckpoint Checkpoint() {
    FollowCheckpoint c;
    auto f = Fields("file", 4);
    c.file = {Number<uint64_t>(f[0]), Number<uint64_t>(f[1]), Number<uint64_t>(f[2]), Number<uint64_t>(f[3])};
    f = Fields("game", 2);
    c.game = Number<int>(f[0]);
    c.gameName = Unescape(f[1]);
    c.offset = Number<uint64_t>(Fields("offset", 1)[0]);
    c.logoutSize = Number<uint64_t>(Fields("logout", 1)[0]);
    f = Fields("carry", 2);
    c.carry = {Number<int>(f[0]), Number<int>(f[1])};
    c.levels = Number<long>(Fields("levels", 1)[0]);
    f = Fields("last", 2);
    c.lastTime = Number<int64_t>(f[0]);
    c.lastTitle = Unescape(f[1]);
    f = Fields("mark", 4);
    c.mark = {Number<long>(f[0]), Number<long>(f[1]), Number<long>(f[2]), Number<long>(f[3])};
    return c;
  }

  // What is wrong with the line read last, named by its key when it has one. Its own bytes
  // are not quoted: a damaged file may hold anything.
  [[noreturn]] void Fail(const std::string& why, bool ofKey = false) const {
    // Fields has already moved next_ past the line, so it equals that line's number counted from
    // 1.
    Damaged("at line " + std::to_string(next_) + (ofKey ? " (" + std::string(key_) + ")" : "") + ": " + why);
  }

  [[noreturn]] void Damaged(const std::string& where) const {
    throw FollowStateError(path_ + " is damaged " + where + ".");
  }

 private:
  std::string path_;
  std::vector<std::string_view> lines_;
  size_t next_ = 0;
  std::string_view key_;  // of the line read last
};

}  // namespace

FileIdentity IdentifyFile(int fd, const std::string& path) {
  const struct stat st = StatOf(fd, path);
  // head.size() is recorded rather than the size from fstat, so length and hash agree even if the
  // file shrinks in between. A log of 100 bytes records 100, one of a million records 4096.
  const std::string head = Head(fd, std::min(static_cast<size_t>(st.st_size), kHeadBytes), path);
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), head.size(), Hash(head)};
}

// The log may have grown since it was recorded, so only the recorded length is compared. With 100
// bytes recorded and 5000 there now, the first 100 decide. A file cut below that length gives a
// shorter head and is another file, as is one that reuses the inode with a different beginning. If
// the log was empty when recorded, device and inode alone decide.
bool IsSameFile(const FileIdentity& recorded, int fd, const std::string& path) {
  const struct stat st = StatOf(fd, path);
  if (static_cast<uint64_t>(st.st_dev) != recorded.device || static_cast<uint64_t>(st.st_ino) != recorded.inode)
    return false;
  const std::string head = Head(fd, recorded.headSize, path);
  return head.size() == recorded.headSize && Hash(head) == recorded.headHash;
}

DatabaseMark MarkOf(const StatisticsModel& model, int game) {
  // A game number outside 1 to GameCount is not passed to GameMaps; -1 cannot be mistaken for a
  // count of maps.
  const long maps = game >= 1 && game <= model.GameCount() ? model.GameMaps(0, game) : -1;
  return {model.MapRecordCount(), model.GameCount(), model.PlayerCount(), maps};
}

std::string FormatFollowState(const FollowState& state) {
  std::string out = std::string(kStateMark) + "\n";
  out += "log\t" + Escape(state.log) + "\n";
  out += "argument\t" + std::string(state.newGamePerFile ? "1" : "0") + "\t" + Escape(state.gameArgument) + "\n";
  WriteCheckpoint(out, "committed", state.committed);
  // No flag says whether a pending checkpoint exists: its section is there or it is not, and
  // ParseFollowState decides by whether lines remain.
  if (state.pending) WriteCheckpoint(out, "pending", *state.pending);
  return out;
}

FollowState ParseFollowState(std::string_view text, const std::string& path) {
  StateReader reader(text, path);
  FollowState state;
  reader.Fields(kStateMark, 0);
  state.log = Unescape(reader.Fields("log", 1)[0]);
  const auto argument = reader.Fields("argument", 2);
  // Compared as text, so "01" or "true" is refused instead of being read as a flag.
  if (argument[0] != "0" && argument[0] != "1") reader.Fail("0 or 1 expected", true);
  state.newGamePerFile = argument[0] == "1";
  state.gameArgument = Unescape(argument[1]);
  reader.Fields("committed", 0);
  state.committed = reader.Checkpoint();
  // The committed checkpoint is required. Once it is read, a further line has to be the heading
  // "pending".
  if (!reader.AtEnd()) {
    reader.Fields("pending", 0);
    state.pending = reader.Checkpoint();
  }
  reader.End();
  return state;
}

std::optional<FollowState> ReadFollowState(const std::string& dataDir) {
  const std::string path = dataDir + kFollowStateFile;
  const std::optional<std::string> text = ReadWholeFile(path);
  // No text gives an empty result, which callers can tell from a damaged file, as that raises
  // FollowStateError.
  if (!text) return std::nullopt;
  return ParseFollowState(*text, path);
}

void WriteFollowState(const std::string& dataDir, const FollowState& state) {
  WriteFileReplacing(dataDir + kFollowStateFile, FormatFollowState(state));
}

}  // namespace kordex
