// Writes the seed corpora of the kordex fuzzers into <dir>/kordex_{log,pattern,database,ini}:
// logs from the test log builder, the shipped pattern file and small variants, databases of
// the models those logs make (current and older layout), and ini files; and
// <dir>/kordex_log.dict, the texts of the shipped pattern rows, so the log fuzzer finds every
// kind of line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kordex/analysis/add_log.h"
#include "kordex/platform/silent_dialogs.h"
#include "kordex/store/database_file.h"
#include "kordex/store/settings.h"
#include "tests/kordex/support/log_builder.h"

namespace fs = std::filesystem;
using kordex::testing::Flag;
using kordex::testing::LogBuilder;

namespace {

// Binary mode keeps the "\r\n" line ends and odd bytes of the seeds exactly as built, and
// truncation lets a second run replace the files of the first. A file that cannot be opened, such
// as one in a folder that does not exist, ends in the throw.
void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty string rather than an error, so a caller that needs
// the content has to test for that, as main does for the pattern file.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The order matters: main adds these logs one after another to the same model, so each later
// database seed also holds the results of the logs before it.
std::vector<std::string> SeedLogs() {
  LogBuilder deathmatch;
  deathmatch.Level("The Foundry")
      .Frag("Ann", "Bob")
      .FragPlain("Bob", "Ann")
      .Suicide("Cy")
      .Frag("Cy", "Ann")
      .Line("Ann: good game, \"Bob\", well played")
      .Line("Dee entered the game")
      .Level("Dark Hall")
      .Frag("Bob", "Dee")
      .Frag("Dee", "Bob")
      .Suicide("Bob");
  LogBuilder ctf;
  ctf.Level("Twin Forts")
      .Got("Ann", Flag::Red)
      .Captured("Ann", Flag::Red)
      .Award(4, "Bob")
      .Got("Cy", Flag::Blue)
      .Frag("Cy", "Bob")
      .Lost("Cy", Flag::Blue)
      .Award(10, "Bob")
      .Returned("Dee", Flag::Blue)
      .Award(6, "Ann")
      .Award(7, "Cy")
      .Award(8, "Dee")
      .Frag("Ann [bot]", "Cy")
      .Line("Ann " + kordex::testing::Glyphs("You got") + " the flag");
  // Names with quotes, commas, a tab and glyph characters, which the database text has to carry
  // inside its own quoted fields, and a frag whose two names are the same.
  LogBuilder names;
  names.Level("Q, \"quoted\"")
      .Frag(kordex::testing::Glyphs("Neon") + ",x", "\"q\"")
      .FragPlain("a\tb", "#1")
      .Frag("Z", "Z");
  return {deathmatch.Text(), ctf.Text(), names.Text()};
}

// One entry of a libFuzzer dictionary: the bytes in quotes, anything unusual escaped.
std::string DictionaryEntry(const std::string& bytes) {
  std::string entry = "\"";
  for (const char c : bytes) {
    // Unsigned, so that a byte from 128 up is formatted as two digits: 0xE9 gives \xE9, where a
    // negative char would widen to FFFFFFE9 and not fit.
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 127 || c == '"' || c == '\\') {
      // A backslash, an x, two hex digits and the closing zero.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      entry += hex;
    } else {
      entry += c;
    }
  }
  return entry + "\"\n";
}

std::string LogDictionary(const kordex::PatternTable& table) {
  std::string dict = DictionaryEntry(LogBuilder().Level("").Text());
  // These words go through Glyphs as the log text does, because the plain letters would not match
  // the bytes in a log.
  for (const char* word : {"got", "captured", "returned", "lost", "RED", "BLUE", "You got"})
    dict += DictionaryEntry(kordex::testing::Glyphs(word));
  for (const auto& row : table.Rows()) {
    dict += DictionaryEntry(row.first);
    if (!row.second.empty()) dict += DictionaryEntry(row.second);
  }
  return dict;
}

// The older layout: no version mark at the start, nothing after the browser location.
std::string OlderLayout(const std::string& current, const std::string& browser) {
  const std::string mark = std::string("\"") + kordex::kVersionMark + "\"\r\n";
  const std::string tail = "\"" + browser + "\"\r\n";
  // Searched from the end, so an earlier field with the same text is not taken for the browser
  // line.
  const size_t end = current.rfind(tail);
  // rfind with position 0 only tests whether the text starts with the mark. A changed layout stops
  // the run here instead of producing a wrong seed.
  if (current.rfind(mark, 0) != 0 || end == std::string::npos) throw std::runtime_error("unexpected database layout");
  // The second argument is a length, hence the subtraction: with a mark of 10 bytes and a 24-byte
  // tail found at 100, 114 bytes from offset 10 are kept, up to the end of the tail at 124.
  return current.substr(mark.size(), end + tail.size() - mark.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_kordex_seeds output-dir kordex-data-dir\n");
    return 2;
  }
  try {
    const fs::path out = argv[1], data = argv[2];
    const fs::path logs = out / "kordex_log", patterns = out / "kordex_pattern", databases = out / "kordex_database",
                   inis = out / "kordex_ini", work = out / "kordex_work";
    for (const fs::path& dir : {logs, patterns, databases, inis, work}) fs::create_directories(dir);

    kordex::SilentDialogs dialogs;
    kordex::LogProgressObserver observer;
    const kordex::PatternTable table = kordex::LoadDeathString(data.string() + "/");
    Put(out / "kordex_log.dict", LogDictionary(table));
    kordex::StatisticsModel model;
    kordex::AddLogContext context{model, table, {}, dialogs, observer, work.string() + "/", ""};
    const kordex::DatabaseOptions options{"0", "1000", "/usr/bin/seedbrowser"};
    int n = 0;
    // One model collects all the logs, so current0 holds the first log and current2 all three.
    for (const std::string& log : SeedLogs()) {
      const fs::path path = logs / ("log" + std::to_string(n) + ".log");
      Put(path, log);
      kordex::AddLogFile(context, path.string(), "game " + std::to_string(n));
      model.SetClanCount(1);
      model.SetClanName(1, "Clan, \"one\"");
      model.SetPlayerClan(1, 1);
      const std::string current = kordex::WriteDatabase(model, options);
      Put(databases / ("current" + std::to_string(n) + ".dat"), current);
      Put(databases / ("older" + std::to_string(n) + ".dat"), OlderLayout(current, options.BrowserLocation));
      ++n;
    }
    Put(databases / "empty.dat", kordex::WriteDatabase(kordex::StatisticsModel(), {}));
    // Damage the loader must refuse: a file cut short, and an event whose slot is not one.
    const std::string last = kordex::WriteDatabase(model, options);
    Put(databases / "truncated.dat", last.substr(0, last.size() / 10));
    // Changed in a copy, so the model behind the other seeds keeps its valid events.
    kordex::StatisticsModel badSlot = model;
    badSlot.SetMapEvents(1, 1, 1, 32767);
    Put(databases / "bad-event-slot.dat", kordex::WriteDatabase(badSlot, options));

    const std::string shipped = Read(data / kordex::kPatternFile);
    if (shipped.empty()) throw std::runtime_error("no pattern file in " + data.string());
    Put(patterns / "shipped.dat", shipped);
    // Small variants of the row forms: a comment, a row with two texts, a lone "/" and a row whose
    // second text is empty.
    Put(patterns / "small.dat", "// comment\r\n\" was hit by \",\"'s club\",1\r\n\"/\"\r\n\" died\",\"\",2\r\n");

    kordex::KordexSettings settings;
    settings.IniDir = work.string() + "/";
    settings.DataDir = work.string() + "/";
    settings.DatabaseFile = "my \"stats\", 2.dat";
    settings.placement = kordex::WindowPlacement{120, 240, 6000, 9000};
    kordex::KordexIniSave(settings);
    // Copied out before the next save, which writes to the same path because IniDir stays as it
    // is.
    Put(inis / "placed.ini", Read(settings.IniPath()));
    // The second ini has no window placement and names a data folder that is not expected to
    // exist.
    settings.placement.reset();
    settings.DataDir = "/nonexistent/dir";
    kordex::KordexIniSave(settings);
    Put(inis / "default.ini", Read(settings.IniPath()));
    // Reached only when everything succeeded; after an exception the work folder stays, and the
    // next run accepts it as it is.
    fs::remove_all(work);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_kordex_seeds: %s\n", error.what());
    return 1;
  }
  return 0;
}
