// kordex-cli export-site on the sample logs: where it writes, what it prints, and the options
// it refuses.

#include <gtest/gtest.h>

#include <filesystem>

#include "kordex/web/site_folder.h"
#include "tests/common/read_only_folder.h"
#include "tests/kordex/cli/cli_run.h"

namespace kordex::testing {
namespace {

namespace fs = std::filesystem;

// Each test works through separate runs of the command line on one temporary data directory, so
// whatever one run hands to the next goes through the files there. The directory starts with both
// sample logs added, the first as game 1 and the second as game 2.
class ExportSiteCli : public ::testing::Test {
 protected:
  // A failed ASSERT here is fatal, so the test body does not run on a half-filled database.
  void SetUp() override {
    const std::string samples = std::string(KORDEX_SOURCE_DATA) + "/../samples/";
    for (const char* game : {"2026-12-18", "2026-12-19-ctf"})
      ASSERT_TRUE(RunCliOn(dir.path(), {"add-log", samples + game + ".log", "--game", game}));
  }
  TempDir dir;
};

TEST_F(ExportSiteCli, WritesIntoTheDataDirectoryAndSkipsUnchangedPages) {
  CliRun first = RunCli(dir.path(), {"export-site"});
  ASSERT_EQ(first.code, 0) << first.err;
  // The path from dir.path() already ends in a slash, which is why the folder name is joined to it
  // directly.
  EXPECT_EQ(first.out, dir.path() + "site/index.html\n");
  EXPECT_NE(first.err.find(" files written, 0 unchanged\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir.path() + "site/level-4-ctf-twin-bastions.html"));
  CliRun again = RunCli(dir.path(), {"export-site"});
  EXPECT_EQ(again.code, 0);
  // "0 files written," is exactly 16 characters long, so a count such as 10 fails at the first
  // character.
  EXPECT_EQ(again.err.substr(0, 16), "0 files written,");

  // Neither public nor public/stats exists yet, and the path has no closing slash. The export has
  // to make both folders and add the slash itself.
  const std::string other = dir.path() + "public/stats";
  // The title mixes a two-byte UTF-8 letter, which must come through unchanged, with angle
  // brackets, which must be escaped. The base address also lacks its closing slash, yet the
  // canonical link below has one.
  CliRun published = RunCli(dir.path(), {"export-site", "--dir", other, "--title", "Caf\xC3\xA9 <night>", "--base-url",
                                         "https://example.org/stats"});
  ASSERT_EQ(published.code, 0) << published.err;
  EXPECT_EQ(published.out, other + "/index.html\n");
  const std::string home = FileText(other + "/index.html");
  EXPECT_NE(home.find("<title>Caf\xC3\xA9 &lt;night&gt;</title>"), std::string::npos);
  EXPECT_NE(home.find("<link rel=\"canonical\" href=\"https://example.org/stats/index.html\">"), std::string::npos);
  EXPECT_TRUE(fs::exists(other + "/sitemap.xml"));
}

// A site that could not be written whole: exit code 1, the failures named, and no home page
// printed for a script to publish.
TEST_F(ExportSiteCli, AFailedExportPrintsNoHomePage) {
  const std::string site = dir.path() + "site/";
  // A folder that bears the home page's name stands where the file has to go, so this one page
  // cannot be written.
  fs::create_directories(site + "index.html");
  const CliRun run = RunCli(dir.path(), {"export-site"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  // rfind with position 0 matches at the start only: the failure must be the first thing printed.
  EXPECT_EQ(run.err.rfind("kordex-cli: " + site + "index.html: ", 0), 0u) << run.err;
  fs::remove(site + "index.html");
  // With the obstacle gone the same folder exports normally, so the failed run left nothing behind
  // that blocks the next one.
  ASSERT_EQ(RunCli(dir.path(), {"export-site"}).out, site + "index.html\n");

  // The rest needs a data directory that answers writes with EROFS. Where that cannot be had, the
  // test counts as skipped, although the checks above have already run.
  const common::testing::ReadOnlyFolder readOnly(dir.path());
  if (readOnly.Error() != EROFS) GTEST_SKIP() << "no read-only mount can be made here";
  const CliRun folder = RunCli(dir.path(), {"export-site", "--dir", dir.path() + "other"});
  EXPECT_EQ(folder.code, 1);
  EXPECT_EQ(folder.out, "");
  EXPECT_EQ(folder.err,
            "Something went wrong: 70 Read-only file system\rcannot create the folder " + dir.path() + "other/\n");
}

// What an export killed while it wrote left in the folder, the next export removes and names;
// the site's own files and the user's stay.
TEST_F(ExportSiteCli, TheNextExportRemovesWhatAKilledOneLeft) {
  ASSERT_EQ(RunCli(dir.path(), {"export-site"}).code, 0);
  const std::string site = dir.path() + "site/";
  // The names follow the pattern dot, target file, dash, six characters. The second has two dots
  // because its target, .kordex-site, begins with one itself.
  for (const char* name : {".index.html-AbC123", "..kordex-site-XyZ789", ".ranking.html-a1b2c3"})
    PutFile(site + name, "half a page");
  // This name has the same ending but no leading dot, so it must not be taken for a leftover.
  PutFile(site + "notes.txt-AbC123", "the user's");
  const CliRun next = RunCli(dir.path(), {"export-site"});
  ASSERT_EQ(next.code, 0) << next.err;
  // Only the first line is compared, since the usual count of files follows it. The names are
  // expected in byte order, not in the order they were created above.
  EXPECT_EQ(next.err.substr(0, next.err.find('\n') + 1),
            "Removed the temporary files that saves cut short left in " + site +
                ": ..kordex-site-XyZ789, .index.html-AbC123, .ranking.html-a1b2c3.\n");
  // The search starts at 1 to step over the message at the very beginning; a second one would mean
  // the leftovers were reported twice.
  EXPECT_EQ(next.err.find("Removed", 1), std::string::npos);
  for (const char* name : {".index.html-AbC123", "..kordex-site-XyZ789", ".ranking.html-a1b2c3"})
    EXPECT_FALSE(fs::exists(site + name)) << name;
  EXPECT_TRUE(fs::exists(site + "notes.txt-AbC123"));
  EXPECT_TRUE(fs::exists(site + "index.html"));
}

// After each change to the database, an export into the folder of the last one writes exactly
// the files a full export into an empty folder writes (pages of players gone stay behind).
TEST_F(ExportSiteCli, AnExportAfterAChangeIsAFullExport) {
  const std::string samples = std::string(KORDEX_SOURCE_DATA) + "/../samples/";
  const std::string site = dir.path() + "site/";
  ASSERT_EQ(RunCli(dir.path(), {"export-site"}).code, 0);
  // Each change builds on the database the earlier ones left, so the order matters: Drone joins a
  // clan before being deleted, and Widget has to outlast the merge to be put in that clan. Markup
  // characters in the new names take escaping through both kinds of export.
  const std::vector<std::string> changes[] = {
      {"add-log", samples + "2026-12-20.log", "--game", "2026-12-20"},
      {"rename-map", "--game", "1", "--map", "2", "Slag & <Pits>"},
      {"delete-map", "--game", "1", "--map", "1"},
      {"merge-players", "Frost01", "Widget"},
      {"hide", "Vortex"},
      {"new-clan", "Night<Owls>"},
      {"set-clan", "Night<Owls>", "Widget", "Drone"},
      {"rename-game", "2", "Saturday"},
      {"delete-player", "Drone"},
      {"options", "--subtract-suicides", "off"},
  };
  int step = 0;
  for (const auto& change : changes) {
    SCOPED_TRACE(change[0]);
    ASSERT_TRUE(RunCliOn(dir.path(), change));
    const CliRun again = RunCli(dir.path(), {"export-site"});
    ASSERT_EQ(again.code, 0) << again.err;
    // The number is raised before use, giving full-1, full-2 and so on, so each full export starts
    // without pages or a manifest to reuse.
    const std::string full = dir.path() + "full-" + std::to_string(++step) + "/";
    ASSERT_TRUE(RunCliOn(dir.path(), {"export-site", "--dir", full}));
    // Walking the full folder rather than the site leaves out pages of removed players, which
    // exist only in the site.
    for (const auto& entry : fs::directory_iterator(full)) {
      const std::string name = entry.path().filename().string();
      if (name == kSiteManifest) continue;
      // Comparing inside EXPECT_TRUE keeps a mismatch to the page's name instead of printing two
      // whole pages.
      EXPECT_TRUE(FileText(site + name) == FileText(full + name)) << name;
    }
  }
}

TEST_F(ExportSiteCli, RefusesBadOptions) {
  // Both cases are turned down while the options are read: exit code 2, and no site folder made,
  // as the check after the loop shows. A folder that cannot be created is a failure of the export
  // itself and gives 1.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"export-site", "--base-url", "ftp://example.org/"},
       "kordex-cli: --base-url: the base address must be an http:// or https:// address without spaces, quotes or "
       "angle brackets\n"},
      {{"export-site", "--title", ""}, "kordex-cli: --title needs a text\n"},
  };
  for (const auto& c : cases) {
    CliRun run = RunCli(dir.path(), c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_FALSE(fs::exists(dir.path() + "site"));
  // A plain file already has the name the folder needs.
  PutFile(dir.path() + "taken", "a file, not a folder");
  CliRun blocked = RunCli(dir.path(), {"export-site", "--dir", dir.path() + "taken"});
  EXPECT_EQ(blocked.code, 1);
  EXPECT_NE(blocked.err.find("cannot create the folder " + dir.path() + "taken/"), std::string::npos) << blocked.err;
}

}  // namespace
}  // namespace kordex::testing
