#include "kordex/store/database_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "kordex/store/safe_file.h"
#include "kordex/store/text_fields.h"
#include "kordex/views/database_messages.h"
#include "tests/common/read_only_folder.h"
#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex {
namespace {

using testing::FileText;
using testing::PutFile;
using testing::ScriptedDialogs;
using testing::TempDir;

// Any bytes but CR and LF, with quotes, commas, blanks and '#' made likely.
std::string RandomName(std::mt19937& rng) {
  static const std::string likely = "\"\",, #'\t";
  std::uniform_int_distribution<int> length(0, 12), byte(0, 255), pick(0, 3);
  std::string name;
  for (int i = length(rng); i > 0; --i) {
    char c = pick(rng) == 0 ? likely[static_cast<size_t>(byte(rng)) % likely.size()] : static_cast<char>(byte(rng));
    if (c == '\r' || c == '\n') c = '"';
    name += c;
  }
  return name;
}

// A model with games, levels, slots, frags, events, teams, skills and clans, filled at random.
StatisticsModel RandomModel(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> small(0, 30), team(0, 1);
  std::uniform_real_distribution<float> real(-5000.0f, 5000.0f);
  StatisticsModel model;
  model.SetArrays(40, 12);
  const int players = 10, records = 7, games = 3;
  model.SetMapName(0, "All Data");
  model.SetMapPlayerCount(0, players);
  for (int p = 1; p <= players; ++p) {
    model.SetSlotName(0, p, RandomName(rng) + std::to_string(p));
    model.SetLastSkill(p, static_cast<int32_t>(900 + small(rng)));
  }
  for (int m = 0; m <= records; ++m) {
    if (m > 0) model.SetMapName(m, RandomName(rng));
    const int n = m == 0 ? players : 2 + m % 5;
    model.SetMapPlayerCount(m, static_cast<int32_t>(n));
    for (int s = 1; s <= n; ++s) {
      if (m > 0) model.SetSlotName(m, s, model.SlotName(0, s));
      model.SetSlotTeam(m, s, static_cast<int32_t>(team(rng)));
      for (int k = 1; k <= n; ++k)
        if (k != s) model.SetFragMatrix(m, s, k, static_cast<int32_t>(small(rng)));
      for (int c = 1; c <= ColumnCount; ++c) model.SetStat(m, s, c, c % 2 ? static_cast<float>(small(rng)) : real(rng));
    }
    const int events = m == 0 ? 0 : small(rng);
    model.SetMapEvents(0, 0, m, static_cast<int32_t>(events));
    for (int i = 1; i <= events; ++i) {
      model.SetMapEvents(1, i, m, static_cast<int32_t>(1 + i % n));
      model.SetMapEvents(2, i, m, static_cast<int32_t>(i % 3 ? 1 + (i + 1) % n : -5));
    }
    if (m > 0) model.SetGameMaps(m, 0, static_cast<int32_t>(m));
  }
  model.SetGameMaps(0, 0, records);
  model.SetGameCount(games);
  for (int g = 1, m = 1; g <= games; ++g) {
    model.SetGameName(g, RandomName(rng));
    const int maps = g == games ? records - m + 1 : 2;
    model.SetGameMaps(0, g, static_cast<int32_t>(maps));
    for (int k = 1; k <= maps; ++k) model.SetGameMaps(k, g, static_cast<int32_t>(m++));
  }
  model.SetClanCount(2);
  model.SetClanName(1, RandomName(rng));
  model.SetClanName(2, "\"quoted\" clan");
  for (int p = 1; p <= players; ++p) model.SetPlayerClan(p, static_cast<int32_t>(p % 3));
  model.SuicideFactor = 0;
  return model;
}

class DatabaseFileTest : public ::testing::Test {
 protected:
  DatabaseFileTest() { settings.ProgramDir = settings.IniDir = settings.DataDir = dir.path(); }
  std::string Database() const { return FileText(settings.DatabasePath()); }

  // Loads and saves as the program makes them: the store's report shown as its messages.
  static LoadOutcome Read(std::string_view content, StatisticsModel& model, DatabaseOptions& loaded, Dialogs& shown) {
    return ShowReport(ReadDatabase(content, model, loaded), "db", shown);
  }
  LoadOutcome Load(StatisticsModel& model, DatabaseOptions& loaded, Dialogs& shown) const {
    return ShowReport(LoadDataFromDisk(model, loaded, settings), settings.DatabasePath(), shown);
  }
  bool Save(const StatisticsModel& model, const DatabaseOptions& saved, Dialogs& shown) const {
    return ShowReport(SaveDataToDisk(model, saved, settings), settings.DatabasePath(), shown);
  }

  TempDir dir;
  KordexSettings settings;
  DatabaseOptions options{"3", "1200", "/usr/bin/browser"};
  ScriptedDialogs dialogs;
};

TEST_F(DatabaseFileTest, EmptyModelHasTheMinimalLayout) {
  EXPECT_EQ(WriteDatabase(StatisticsModel(), DatabaseOptions()),
            "\"V.90BETA\"\r\n1000000\r\n100000\r\n0\r\n0\r\n\"0\"\r\n-1\r\n\"1000\"\r\n"
            "\"\"\r\n0\r\n0\r\n0\r\n0\r\n"  // record 0: title, no slots, no events, pair 0
            "0\r\n\"\"\r\n0\r\n"            // no games, game 0 with no maps
            "\"no browser\"\r\n0\r\n");
}

TEST_F(DatabaseFileTest, MapBlockOfTwoSlotsHasItsLineCount) {
  StatisticsModel model;
  const auto lines = [&] {
    const std::string text = WriteDatabase(model, options);
    return std::count(text.begin(), text.end(), '\n');
  };
  const long before = lines();
  model.SetGameMaps(0, 0, 1);
  model.SetGameMaps(1, 0, 1);
  model.SetMapPlayerCount(1, 2);
  model.SetMapEvents(0, 0, 1, 3);
  // The new block, and record 1 listed in game 0.
  const long E = 3;
  EXPECT_EQ(lines() - before, 1 + 1 + 2 + 2 * (1 + 1 + 2 + 14) + 1 + 2 * (E + 1) + 1);
}

TEST_F(DatabaseFileTest, SaveLoadSaveGivesIdenticalFilesAndNames) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    const StatisticsModel model = RandomModel(seed);
    ASSERT_TRUE(Save(model, options, dialogs));
    const std::string first = Database();

    StatisticsModel loaded;
    DatabaseOptions loadedOptions;
    ASSERT_EQ(Load(loaded, loadedOptions, dialogs), LoadOutcome::Loaded);
    EXPECT_EQ(loadedOptions, options);
    for (int m = 0; m <= model.MapRecordCount(); ++m) {
      EXPECT_EQ(loaded.MapName(m), model.MapName(m));
      for (int s = 1; s <= model.MapPlayerCount(m); ++s) EXPECT_EQ(loaded.SlotName(m, s), model.SlotName(m, s));
    }
    for (int g = 1; g <= model.GameCount(); ++g) EXPECT_EQ(loaded.GameName(g), model.GameName(g));
    EXPECT_EQ(loaded.ClanName(2), "\"quoted\" clan");
    EXPECT_EQ(loaded.MapEvents(2, 3, 1), model.MapEvents(2, 3, 1));
    EXPECT_EQ(loaded.LastSkill(4), model.LastSkill(4));

    ASSERT_TRUE(Save(loaded, loadedOptions, dialogs));
    EXPECT_EQ(Database(), first);
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DatabaseFileTest, QuotedTextsUseAFormOlderFilesNeverHold) {
  LineWriter writer;
  writer.Text("plain, with comma");
  writer.Text("say \"hi\"");
  writer.Text("\"");
  const std::string out = writer.Take();
  EXPECT_EQ(out, "\"plain, with comma\"\r\n#\"say \"\"hi\"\"\"\r\n#\"\"\"\"\r\n");
  FieldReader in(out);
  EXPECT_EQ(in.ReadText(), "plain, with comma");
  EXPECT_EQ(in.ReadText(), "say \"hi\"");
  EXPECT_EQ(in.ReadText(), "\"");
  EXPECT_TRUE(in.AtEnd());
}

TEST_F(DatabaseFileTest, WholeNumbersReadBackWhereverTheyStand) {
  // Every 16-bit value, so the numbers meet the end of the buffer at every offset.
  LineWriter writer;
  for (long v = INT16_MIN; v <= INT16_MAX; ++v) writer.Whole(v);
  writer.Whole(123456789);
  const std::string text = writer.Take();
  FieldReader in(text);
  for (long v = INT16_MIN; v <= INT16_MAX; ++v) ASSERT_EQ(in.ReadInt32(), v);
  EXPECT_EQ(in.ReadInt32(), 123456789);
  EXPECT_TRUE(in.AtEnd());
  for (const char* field : {"7", "-12", " 42 ", "+5", "3,", "00000000017"}) {
    FieldReader one(field);
    EXPECT_EQ(one.ReadInt32(), std::atoi(field)) << field;
  }
}

TEST_F(DatabaseFileTest, SinglesHaveAtMostSevenDigitsAndNoTrailingZeros) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},
      {15.0f, "15"},
      {-3.0f, "-3"},
      {0.667f, "0.667"},
      {1.5f, "1.5"},
      {1234567.5f, "1234568"},
      {12345678.0f, "12345680"},
      {0.0001234f, "0.0001234"},
      {-2.25f, "-2.25"},
      {1.0f / 3.0f, "0.3333333"},
  };
  for (auto [value, text] : cases) {
    LineWriter out;
    out.Single(value);
    EXPECT_EQ(out.Take(), std::string(text) + "\r\n") << value;
  }
}

TEST_F(DatabaseFileTest, OlderVersionLoadsWithoutClans) {
  const StatisticsModel model = RandomModel(7);
  const std::string current = WriteDatabase(model, options);
  // The older layout: no version line, nothing after the browser location.
  std::string old = current.substr(current.find("\r\n") + 2);
  old = old.substr(0, old.find("\"/usr/bin/browser\"\r\n"));
  PutFile(settings.DatabasePath(), old);

  StatisticsModel loaded;
  DatabaseOptions loadedOptions;
  loadedOptions.BrowserLocation = "kept";
  EXPECT_EQ(Load(loaded, loadedOptions, dialogs), LoadOutcome::Loaded);
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{kOldVersionMessage});
  EXPECT_EQ(loadedOptions.BrowserLocation, "kept");
  EXPECT_EQ(loaded.ClanCount(), 0);
  EXPECT_EQ(loaded.GameName(2), model.GameName(2));
  EXPECT_EQ(loaded.Stat(3, 2, 7), model.Stat(3, 2, 7));

  // Saved again, it is the current layout without clans.
  StatisticsModel noClans = model;
  noClans.SetClanCount(0);
  for (int p = 1; p <= noClans.PlayerCount(); ++p) noClans.SetPlayerClan(p, 0);
  EXPECT_EQ(WriteDatabase(loaded, loadedOptions),
            WriteDatabase(noClans, DatabaseOptions{options.MinimumPoints, options.ColumnWidth, "kept"}));
}

// A file of the current layout cut anywhere, its clan section too, is damage, never read as
// the older layout: every cut either is refused or reads the same as the whole file.
TEST_F(DatabaseFileTest, CutFilesAreDamageOrReadTheSame) {
  // The last value of two digits, so a cut inside it would read another number.
  StatisticsModel model = RandomModel(3);
  model.SetClanCount(12);
  for (int c = 3; c <= 12; ++c) model.SetClanName(c, "clan " + std::to_string(c));
  model.SetPlayerClan(model.PlayerCount(), 12);
  const std::string full = WriteDatabase(model, options);
  ASSERT_EQ(full.substr(full.size() - 4), "12\r\n");
  size_t refused = 0;
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    StatisticsModel loaded;
    DatabaseOptions loadedOptions;
    const LoadReport report = ReadDatabase(std::string_view(full).substr(0, cut), loaded, loadedOptions);
    if (report.outcome == LoadOutcome::Unreadable) {
      ++refused;
      continue;
    }
    EXPECT_EQ(report.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(WriteDatabase(loaded, loadedOptions), full);
  }
  // Only the cut of the last line feed reads the same.
  EXPECT_EQ(refused, full.size() - 1);

  // Its last 20 lines cut off: damage on the line after the rest, with no word of an old version.
  size_t end = full.size();
  for (int i = 0; i <= 20; ++i) end = full.rfind('\n', end - 1);
  const std::string cut = full.substr(0, end + 1);
  StatisticsModel loaded;
  ScriptedDialogs shown;
  EXPECT_EQ(Read(cut, loaded, options, shown), LoadOutcome::Unreadable);
  EXPECT_EQ(shown.messages, std::vector<std::string>{"The database db could not be read: 62 Input past end of file "
                                                     "(line " +
                                                     std::to_string(1 + std::count(cut.begin(), cut.end(), '\n')) +
                                                     ")\rKordex starts with an empty database instead."});
}

// The store reports both what it found and why it stopped; they are shown in that order.
TEST_F(DatabaseFileTest, OlderVersionCutShortIsOldAndUnreadable) {
  const std::string current = WriteDatabase(RandomModel(7), options);
  const std::string old = current.substr(current.find("\r\n") + 2);
  const std::string cut = old.substr(0, old.find("\r\n", old.size() / 2) + 2);
  const long line = 1 + std::count(cut.begin(), cut.end(), '\n');

  StatisticsModel loaded;
  const LoadReport report = ReadDatabase(cut, loaded, options);
  EXPECT_EQ(report.outcome, LoadOutcome::Unreadable);
  EXPECT_TRUE(report.oldVersion);
  ASSERT_TRUE(report.error);
  EXPECT_EQ(report.error->code(), ErrorCode::InputPastEndOfFile);
  EXPECT_EQ(report.error->detail(), "line " + std::to_string(line));

  ScriptedDialogs shown;
  EXPECT_EQ(ShowReport(report, "db", shown), LoadOutcome::Unreadable);
  EXPECT_EQ(shown.messages,
            (std::vector<std::string>{kOldVersionMessage,
                                      "The database db could not be read: 62 Input past end of file "
                                      "(line " +
                                          std::to_string(line) + ")\rKordex starts with an empty database instead."}));
}

// An empty file, one that ends before the records it announces, and one whose numbers point
// past what they index are damage, each with the line where it shows.
TEST_F(DatabaseFileTest, TruncatedFilesAndBadIndicesAreDamage) {
  const StatisticsModel model = RandomModel(3);
  const std::string full = WriteDatabase(model, options);
  const auto linesIn = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
  // The file cut after a whole line: the end shows on the line after the last.
  const auto cutAt = [&](size_t pos) { return full.substr(0, full.find("\r\n", pos) + 2); };
  const std::string tenth = cutAt(full.size() / 10);
  const std::string inSkills = cutAt(full.find("\"/usr/bin/browser\"") - 8);
  // A value written where it does not belong, and the line it stands on.
  const auto written = [&](StatisticsModel damaged) {
    const std::string text = WriteDatabase(damaged, options);
    return std::pair{text, 1 + linesIn(text.substr(0, text.find("\r\n4321\r\n") + 2))};
  };
  StatisticsModel badSubject = model, badKiller = model, badMap = model, badClan = model;
  badSubject.SetMapEvents(1, 2, 3, 4321);
  badKiller.SetMapEvents(2, 1, 4, 4321);
  badMap.SetGameMaps(1, 2, 4321);
  badClan.SetClanCount(1);
  const std::pair<std::string, long> clanCase{WriteDatabase(badClan, options),
                                              linesIn(WriteDatabase(badClan, options)) - 10 + 2};
  const auto range = [](const std::pair<std::string, long>& c) {
    return std::pair{c.first, "9 Subscript out of range (line " + std::to_string(c.second) + ")"};
  };
  const std::pair<std::string, std::string> cases[] = {
      {"", "62 Input past end of file (line 1)"},
      {tenth, "62 Input past end of file (line " + std::to_string(1 + linesIn(tenth)) + ")"},
      {inSkills, "62 Input past end of file (line " + std::to_string(1 + linesIn(inSkills)) + ")"},
      range(written(badSubject)),
      range(written(badKiller)),
      range(written(badMap)),
      range(clanCase),
  };
  for (const auto& [content, reason] : cases) {
    SCOPED_TRACE(reason);
    ScriptedDialogs shown;
    StatisticsModel loaded = RandomModel(1);
    EXPECT_EQ(Read(content, loaded, options, shown), LoadOutcome::Unreadable);
    EXPECT_EQ(shown.messages, std::vector<std::string>{"The database db could not be read: " + reason +
                                                       "\rKordex starts with an empty database instead."});
    EXPECT_EQ(loaded.GameCount() + loaded.MapRecordCount() + loaded.PlayerCount(), 0);
  }
}

TEST_F(DatabaseFileTest, LargeCountsInAShortFileCostNoMatrix) {
  // 32767 slots announced, none given: the frag matrix must not be made for them.
  const std::string text =
      "\"V.90BETA\"\r\n100\r\n32767\r\n1\r\n0\r\n\"0\"\r\n-1\r\n\"1000\"\r\n\"\"\r\n32767\r\n\"A\"\r\n";
  StatisticsModel loaded;
  EXPECT_EQ(Read(text, loaded, options, dialogs), LoadOutcome::Unreadable);
}

// Large files are read block by block on several threads; the result must be that of
// reading them in order, including where the blocks cannot be found by counting lines. A file
// loaded from disk gives the same, though its pages are released as they are read.
TEST_F(DatabaseFileTest, LargeFilesReadAsInOrder) {
  StatisticsModel model;
  model.SetArrays(700, 30);
  const int players = 24, records = 600;
  model.SetMapName(0, "All Data");
  model.SetMapPlayerCount(0, players);
  for (int p = 1; p <= players; ++p) model.SetSlotName(0, p, "player" + std::to_string(p));
  for (int m = 1; m <= records; ++m) {
    model.SetMapName(m, "level" + std::to_string(m));
    model.SetMapPlayerCount(m, players);
    for (int s = 1; s <= players; ++s) {
      model.SetSlotName(m, s, model.SlotName(0, s));
      for (int k = 1; k <= players; ++k)
        if (k != s) model.SetFragMatrix(m, s, k, static_cast<int32_t>((m + s * k) % 7));
      for (int c = 1; c <= ColumnCount; ++c) model.SetStat(m, s, c, static_cast<float>(m * c % 97) / 4);
    }
    model.SetGameMaps(m, 0, static_cast<int32_t>(m));
    model.SetGameMaps(m, 1, static_cast<int32_t>(m));
  }
  model.SetGameMaps(0, 0, records);
  model.SetGameCount(1);
  model.SetGameName(1, "night");
  model.SetGameMaps(0, 1, records);
  const std::string text = WriteDatabase(model, options);
  ASSERT_GT(text.size(), 2u << 20);

  // The outcome of reading content, the same from memory and from the file; the saved text of
  // what was read (empty when unreadable) and the messages shown go to saved and shown.
  const auto read = [&](const std::string& content, std::string& saved, ScriptedDialogs& shown) {
    StatisticsModel fromText, fromFile;
    const LoadOutcome outcome = Read(content, fromText, options, shown);
    PutFile(settings.DatabasePath(), content);
    ScriptedDialogs fileShown;
    EXPECT_EQ(Load(fromFile, options, fileShown), outcome);
    // The same messages, the file named by its path.
    for (std::string& message : fileShown.messages)
      if (const size_t at = message.find(settings.DatabasePath()); at != std::string::npos)
        message.replace(at, settings.DatabasePath().size(), "db");
    EXPECT_EQ(fileShown.messages, shown.messages);
    saved = outcome == LoadOutcome::Loaded ? WriteDatabase(fromText, options) : "";
    EXPECT_EQ(outcome == LoadOutcome::Loaded ? WriteDatabase(fromFile, options) : "", saved);
    return outcome;
  };
  std::string saved;
  ASSERT_EQ(read(text, saved, dialogs), LoadOutcome::Loaded);
  EXPECT_EQ(saved, text);

  // Two fields on one line, late in the file: the same model.
  const size_t pair = text.find("\r\n0\r\n0\r\n", text.size() * 3 / 4);
  ASSERT_NE(pair, std::string::npos);
  const std::string joined = text.substr(0, pair) + "\r\n0," + text.substr(pair + 5);
  ASSERT_EQ(read(joined, saved, dialogs), LoadOutcome::Loaded);
  EXPECT_EQ(saved, text);

  // A damaged number late in the file is reported with its own line.
  std::string damaged = text;
  const size_t line = damaged.find("\r\n3\r\n", damaged.size() * 2 / 3) + 2;
  damaged[line] = 'x';
  const long lineNumber = 1 + std::count(damaged.begin(), damaged.begin() + static_cast<long>(line), '\n');
  ScriptedDialogs shown;
  EXPECT_EQ(read(damaged, saved, shown), LoadOutcome::Unreadable);
  EXPECT_EQ(shown.messages,
            std::vector<std::string>{"The database db could not be read: 13 Type mismatch (line " +
                                     std::to_string(lineNumber) + ")\rKordex starts with an empty database instead."});
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DatabaseFileTest, UnreadableDatabaseIsReportedThenEmpty) {
  const std::string full = WriteDatabase(RandomModel(5), options);
  std::string badNumber = full;
  badNumber.replace(badNumber.find("\r\n12\r\n"), 6, "\r\nx12\r\n");
  std::string outOfRange = full;
  outOfRange.replace(outOfRange.find("\r\n12\r\n"), 6, "\r\n0\r\n");

  struct Case {
    std::string content;
    std::string reason;
  } cases[] = {
      {badNumber, "13 Type mismatch (line 3)"},
      {outOfRange, "9 Subscript out of range"},
      {"\"V.90BETA\"\r\n100\r\n50\r\n2147483648\r\n", "6 Overflow (line 4)"},
  };
  for (const Case& c : cases) {
    PutFile(settings.DatabasePath(), c.content);
    ScriptedDialogs shown;
    StatisticsModel loaded = RandomModel(1);
    EXPECT_EQ(Load(loaded, options, shown), LoadOutcome::Unreadable);
    EXPECT_EQ(shown.messages,
              std::vector<std::string>{"The database " + settings.DatabasePath() + " could not be read: " + c.reason +
                                       "\rKordex starts with an empty database instead."});
    EXPECT_EQ(loaded.MaxMaps(), kDefaultMaxMaps);
    EXPECT_EQ(loaded.MaxPlayers(), kDefaultMaxPlayers);
    EXPECT_EQ(loaded.GameCount() + loaded.MapRecordCount() + loaded.PlayerCount() + loaded.ClanCount(), 0);
    EXPECT_EQ(loaded.MapName(0), "All Data");
  }

  // A database that cannot be read at all (here a directory) goes the same way.
  std::filesystem::remove(settings.DatabasePath());
  std::filesystem::create_directory(settings.DatabasePath());
  StatisticsModel loaded;
  EXPECT_EQ(Load(loaded, options, dialogs), LoadOutcome::Unreadable);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "The database " + settings.DatabasePath() +
                                     " could not be read: 75 Path/File access error (" + settings.DatabasePath() +
                                     " is not a regular file)\r"
                                     "Kordex starts with an empty database instead.");
}

TEST_F(DatabaseFileTest, MissingDatabaseGivesTheEmptyDefaultModel) {
  StatisticsModel loaded = RandomModel(2);
  EXPECT_EQ(Load(loaded, options, dialogs), LoadOutcome::Missing);
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"No Data on Players!"});
  EXPECT_EQ(loaded.MaxMaps(), kDefaultMaxMaps);
  EXPECT_EQ(loaded.MaxPlayers(), kDefaultMaxPlayers);
  EXPECT_EQ(loaded.GameCount() + loaded.MapRecordCount() + loaded.PlayerCount() + loaded.ClanCount(), 0);
  EXPECT_EQ(DatabaseCaption(settings), "Kordex: player.dat");
}

TEST_F(DatabaseFileTest, BackupHoldsTheSecondToLastSave) {
  settings.DatabaseFile = "league.dat";
  for (unsigned seed : {1u, 2u, 3u}) ASSERT_TRUE(Save(RandomModel(seed), options, dialogs));
  EXPECT_EQ(Database(), WriteDatabase(RandomModel(3), options));
  EXPECT_EQ(FileText(dir.path() + "player.bak"), WriteDatabase(RandomModel(2), options));
}

TEST_F(DatabaseFileTest, FailedWriteLeavesTheOldFileWhole) {
  ASSERT_TRUE(Save(RandomModel(1), options, dialogs));
  ASSERT_TRUE(Save(RandomModel(2), options, dialogs));
  const std::string old = Database(), backup = FileText(settings.BackupPath());
  const std::string next = WriteDatabase(RandomModel(3), options);

  for (size_t failAfter : {size_t{0}, size_t{1}, next.size() / 2, next.size() - 1}) {
    SCOPED_TRACE(failAfter);
    ScriptedDialogs shown;
    {
      ScopedWriteFailure failure(failAfter);
      EXPECT_FALSE(Save(RandomModel(3), options, shown));
    }
    EXPECT_EQ(Database(), old);
    EXPECT_EQ(FileText(settings.BackupPath()), backup);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_NE(entry.path().filename().string().front(), '.') << "temporary file left: " << entry.path();
    EXPECT_EQ(shown.messages, std::vector<std::string>{"The database could not be saved to " + settings.DatabasePath() +
                                                       ": 61 Disk full\rThe file on disk is unchanged."});
  }
  {
    ScopedWriteFailure failure(next.size());
    EXPECT_TRUE(Save(RandomModel(3), options, dialogs));
  }
  EXPECT_EQ(Database(), next);
  EXPECT_EQ(FileText(settings.BackupPath()), old);
}

// A model holding what its file could not be read back with is not saved: the message names
// the value, and the file and its backup stay as they were.
TEST_F(DatabaseFileTest, ModelThatWouldNotReadBackIsNotSaved) {
  ASSERT_TRUE(Save(RandomModel(1), options, dialogs));
  ASSERT_TRUE(Save(RandomModel(2), options, dialogs));
  const std::string old = Database(), backup = FileText(settings.BackupPath());
  const StatisticsModel model = RandomModel(3);
  StatisticsModel badSubject = model, badKiller = model, badMap = model, badClan = model, brokenName = model,
                  brokenClan = model;
  badSubject.SetMapEvents(1, 2, 3, 0);
  badKiller.SetMapEvents(2, 1, 4, 9);
  badMap.SetGameMaps(1, 2, 8);
  badClan.SetPlayerClan(4, 3);
  brokenName.SetSlotName(5, 2, "two\nlines");
  brokenClan.SetClanName(2, "cr\r");
  DatabaseOptions brokenOption = options;
  brokenOption.BrowserLocation = "a\r\nb";
  struct Case {
    const StatisticsModel& model;
    const DatabaseOptions& options;
    std::optional<SavedLimits> limits;
    std::string reason;
  } cases[] = {
      {badSubject, options, {}, "9 Subscript out of range (events of level 3)"},
      {badKiller, options, {}, "9 Subscript out of range (events of level 4)"},
      {badMap, options, {}, "9 Subscript out of range (game 2)"},
      {badClan, options, {}, "9 Subscript out of range (clan of player 4)"},
      {brokenName, options, {}, "5 Invalid procedure call or argument (level 5, slot 2 holds a line break)"},
      {brokenClan, options, {}, "5 Invalid procedure call or argument (clan 2 holds a line break)"},
      {model, brokenOption, {}, "5 Invalid procedure call or argument (an option holds a line break)"},
      {model, options, SavedLimits{7, 12}, "9 Subscript out of range (limits)"},
      {model, options, SavedLimits{40, 9}, "9 Subscript out of range (level 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ScriptedDialogs shown;
    EXPECT_FALSE(ShowReport(SaveDataToDisk(c.model, c.options, settings, c.limits), settings.DatabasePath(), shown));
    EXPECT_EQ(shown.messages, std::vector<std::string>{"The database could not be saved to " + settings.DatabasePath() +
                                                       ": " + c.reason + "\rThe file on disk is unchanged."});
    EXPECT_EQ(Database(), old);
    EXPECT_EQ(FileText(settings.BackupPath()), backup);
  }
  // The same limits as the data needs save.
  ASSERT_EQ(SaveDataToDisk(model, options, settings, SavedLimits{8, 10}).error, std::nullopt);
}

TEST_F(DatabaseFileTest, APrivateDatabaseStaysPrivate) {
  ASSERT_TRUE(Save(RandomModel(1), options, dialogs));
  std::filesystem::permissions(settings.DatabasePath(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(Save(RandomModel(2), options, dialogs));
  EXPECT_EQ(std::filesystem::status(settings.DatabasePath()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(Database(), WriteDatabase(RandomModel(2), options));
}

TEST_F(DatabaseFileTest, LargeDatabaseFailingLateLeavesTheOldFileWhole) {
  // Large enough to be written in several pieces, so the failure comes after some of them.
  StatisticsModel large = RandomModel(4);
  large.SetArrays(3000, 12);
  const StatisticsModel source = RandomModel(4);
  large.SetMapPlayerCount(0, 0);
  for (int m = 1; m <= 2500; ++m) {
    large.SetGameMaps(m, 0, static_cast<int32_t>(m));
    for (int s = 1; s <= source.MapPlayerCount(1); ++s) large.SetSlotName(m, s, source.SlotName(1, s));
    large.SetMapPlayerCount(m, source.MapPlayerCount(1));
    for (int s = 1; s <= source.MapPlayerCount(1); ++s)
      for (int c = 1; c <= ColumnCount; ++c) large.SetStat(m, s, c, source.Stat(1, s, c));
  }
  large.SetGameMaps(0, 0, 2500);
  const std::string content = WriteDatabase(large, options);
  ASSERT_GT(content.size(), size_t{1} << 20);

  ASSERT_TRUE(Save(RandomModel(1), options, dialogs));
  const std::string old = Database();
  {
    ScopedWriteFailure failure(content.size() - 100);
    EXPECT_FALSE(Save(large, options, dialogs));
  }
  EXPECT_EQ(Database(), old);
  // A late level that could not be read back is refused by the thread that writes it.
  StatisticsModel badLate = large;
  badLate.SetEventList(2400, {{99, 0}});
  ScriptedDialogs shown;
  EXPECT_FALSE(Save(badLate, options, shown));
  EXPECT_EQ(shown.messages, std::vector<std::string>{"The database could not be saved to " + settings.DatabasePath() +
                                                     ": 9 Subscript out of range (events of level 2400)\r"
                                                     "The file on disk is unchanged."});
  EXPECT_EQ(Database(), old);
  ASSERT_TRUE(Save(large, options, dialogs));
  EXPECT_EQ(Database(), content);
}

TEST_F(DatabaseFileTest, SaveIntoAMissingOrReadOnlyDirectoryIsReported) {
  settings.DataDir = dir.path() + "gone/";
  EXPECT_FALSE(Save(StatisticsModel(), options, dialogs));
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"The database could not be saved to " + settings.DatabasePath() +
                                                       ": 76 Path not found\rThe file on disk is unchanged."});

  settings.DataDir = dir.path();
  const common::testing::ReadOnlyFolder readOnly(dir.path());
  if (readOnly.Error() != EROFS) GTEST_SKIP() << "no read-only mount can be made here";
  ScriptedDialogs shown;
  EXPECT_FALSE(Save(StatisticsModel(), options, shown));
  EXPECT_EQ(shown.messages, std::vector<std::string>{"The database could not be saved to " + settings.DatabasePath() +
                                                     ": 70 Read-only file system\rThe file on disk is unchanged."});
}

}  // namespace
}  // namespace kordex
