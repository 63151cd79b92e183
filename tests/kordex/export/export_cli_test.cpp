// The export commands of the built kordex-cli on the sample database: the site and the
// one-file exports of a script, byte for byte the pages the window writes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "kordex/store/database_file.h"
#include "tests/kordex/cli/cli_run.h"
#include "tests/kordex/export/export_fixture.h"

namespace kordex::testing {
namespace {

namespace fs = std::filesystem;

// Runs the export commands on the sample database and compares the files they write with stored
// golden pages. The constructor saves the model as player.dat, Cli adds the program directory to
// the arguments, and a successful export prints the path of its result, which the tests check
// before reading the files.
class ExportCliTest : public ::testing::Test {
 protected:
  ExportCliTest() {
    std::ofstream(dir_ + "player.dat", std::ios::binary) << WriteDatabase(SampleModel(), DatabaseOptions());
  }

  // Standard output of a run that exited with 0, else std::nullopt.
  std::optional<std::string> Cli(std::vector<std::string> args) {
    // Goes in front of the command name; args is a copy, so the caller's list stays unchanged.
    args.insert(args.begin(), {"--program-dir", std::string(KORDEX_BIN_DIR) + "/../share/kordex"});
    return RunCliOn(dir_, args);
  }

  // The skip sits in SetUp because it returns from the function, which a constructor does not
  // allow, and a skip here also keeps the test body from running.
  void SetUp() override {
    if (!fs::exists(CliPath())) GTEST_SKIP() << "kordex-cli is not built";
  }

  TempDir temp_;
  const std::string dir_ = temp_.path();
};

TEST_F(ExportCliTest, ExportHtmlWritesTheSiteAndPrintsWhereItIs) {
  EXPECT_EQ(Cli({"export-html", "--ranking", "Kills", "--maps", "--ctf", "--clan", "Red<Fox>", "--hosting-footer"}),
            dir_ + "HTML/main.htm\n");
  for (const char* name : {"main.htm", "indexn.htm", "indexcla.htm", "2ctf.htm", "1clan.htm", "ranking.htm"}) {
    SCOPED_TRACE(name);
    ExpectGolden(name, FileText(dir_ + "HTML/" + name));
  }
  EXPECT_TRUE(fs::exists(dir_ + "HTML/kordex.jpg"));
}

TEST_F(ExportCliTest, ExportTableWritesTheFileOfTheFormatAndSelection) {
  struct Case {
    std::vector<std::string> args;
    std::string file;
  };
  // Without --format the file is an .xls beside the database, while html goes into HTML/.
  // --ranking switches from the results table to a ranking, and its column can be a name or a
  // number.
  const Case cases[] = {
      {{"--game", "1", "--map", "dm3"}, "zresults.xls"},
      {{"--game", "1", "--map", "1", "--format", "html"}, "HTML/zresults.htm"},
      {{"--game", "Friday <night>", "--map", "1", "--ranking", "Frags"}, "zranking.xls"},
      {{"--game", "1", "--map", "1", "--ranking", "5", "--format", "html"}, "HTML/zranks.htm"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"export-table"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Cli(args), dir_ + c.file + "\n");
    // Golden files lie in one flat folder, so HTML/zranks.htm is compared with zranks.htm.
    ExpectGolden(fs::path(c.file).filename().string(), FileText(dir_ + c.file));
  }
}

TEST_F(ExportCliTest, WrongChoicesAreRefused) {
  EXPECT_EQ(Cli({"export-html", "--ctf"}), std::nullopt);
  EXPECT_EQ(Cli({"export-html", "--clan", "Nobody"}), std::nullopt);
  EXPECT_EQ(Cli({"export-html", "--ranking", "Luck"}), std::nullopt);
  EXPECT_EQ(Cli({"export-table", "--format", "pdf"}), std::nullopt);
  // The fixture directory is new for each test, so a missing folder shows that the refused
  // commands stopped before creating it.
  EXPECT_FALSE(fs::exists(dir_ + "HTML"));
}

}  // namespace
}  // namespace kordex::testing
