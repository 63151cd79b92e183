// The one-file exports: the main table and the ranking as tab-separated tables and as single
// HTML pages, byte for byte, in both modes of the main window, and a file that cannot be written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "kordex/export/single_exports.h"
#include "tests/kordex/export/export_fixture.h"

namespace kordex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class SingleExportTest : public ExportTest {
 protected:
  // The first game's deathmatch level, and its ranking by Frags.
  SingleExportTest() {
    session.selection.SelectGame(1);
    session.selection.SelectMap(1);
    ranking.Activate();
    ranking.SelectColumn(ColFrags - 1);
  }
};

TEST_F(SingleExportTest, EveryExportMatchesItsGoldenFile) {
  // The HTML pages make the HTML folder ready first: they show its pictures.
  EXPECT_EQ(HtmlRankingExport(session, ranking, sink, dialogs, false), "/data/HTML/zranks.htm");
  EXPECT_EQ(sink.files.count("/data/HTML/wall.jpg"), 1u);
  EXPECT_EQ(TabbedTableExport(session, sink, dialogs), "/data/zresults.xls");
  EXPECT_EQ(TabbedRankingExport(session, ranking, sink, dialogs), "/data/zranking.xls");
  EXPECT_EQ(HtmlTableExport(session, sink, dialogs, false), "/data/HTML/zresults.htm");
  for (const char* path :
       {"/data/zresults.xls", "/data/zranking.xls", "/data/HTML/zresults.htm", "/data/HTML/zranks.htm"}) {
    SCOPED_TRACE(path);
    const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
    ExpectGolden(name, sink.files.at(path));
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SingleExportTest, ScoresByMapsKeepTheSelectorLinesAndShowTheTitleTotals) {
  session.selection.SwitchMapsPlayed();
  session.selection.SelectTitle(2);  // "dm3", played twice
  TabbedTableExport(session, sink, dialogs);
  const std::string& tabbed = sink.files.at("/data/zresults.xls");
  // The selectors keep the level chosen before; the table holds both plays of "dm3".
  EXPECT_THAT(tabbed, StartsWith("Kordex by Tolan Brask\r\nGame: Friday <night>\r\nMap: dm3\r\n"
                                 "\tAnn\tBob & Co\tCy\tEve\t\r\nAnn\t0\t1\t2\t2\t\r\n"));
  HtmlTableExport(session, sink, dialogs, false);
  EXPECT_THAT(
      sink.files.at("/data/HTML/zresults.htm"),
      HasSubstr("NATURALSIZEFLAG=\"0\">dm3</PRE>\r\n<b><h2>Times played: 2</b></h2>\r\n"
                "<center><TABLE BACKGROUND=\"wall.jpg\" BORDER=1 cellpadding=1 align=middle text=\"#FFFFFF\">\r\n"));
}

TEST_F(SingleExportTest, EmptyCellsAndOneColumnGridsStillEndEveryLineWithATab) {
  session.model = StatisticsModel();
  session.selection.UpdateChooseDate();
  TabbedTableExport(session, sink, dialogs);
  // No players: the one column of row names, the header cell empty.
  EXPECT_EQ(sink.files.at("/data/zresults.xls"),
            "Kordex by Tolan Brask\r\nGame: All Games\r\nMap: All Maps\r\n\t\r\nKills\t\r\nDeaths\t\r\n"
            "Efficiency\t\r\nSkill\t\r\nSuicides\t\r\nFrags\t\r\n");
}

// A name with a tab or a line break keeps every row at its count of cells; a name a
// spreadsheet would run as a formula is written as text.
TEST_F(SingleExportTest, HostileNamesAreCellsOfTheirOwn) {
  ViewsModelBuilder b;
  const int game = b.AddGame("Tab\tnight");
  const int dm = b.AddMap(game, "dm\r\n1", {"Tab\tName", "=cmd|' /C calc'!A0", "-NX-Jorro"});
  b.Frag(dm, "Tab\tName", "=cmd|' /C calc'!A0", 3);
  b.Frag(dm, "-NX-Jorro", "Tab\tName", 1);
  session.model = b.model;
  session.selection.UpdateChooseDate();
  session.selection.SelectGame(1);
  session.selection.SelectMap(1);
  ranking.Activate();
  ranking.SelectColumn(ColFrags - 1);
  TabbedTableExport(session, sink, dialogs);
  TabbedRankingExport(session, ranking, sink, dialogs);
  const std::string& table = sink.files.at("/data/zresults.xls");
  EXPECT_THAT(table, StartsWith("Kordex by Tolan Brask\r\nGame: Tab night\r\nMap: dm  1\r\n"
                                "\tTab Name\t'=cmd|' /C calc'!A0\t'-NX-Jorro\t\r\n"));
  for (const char* path : {"/data/zresults.xls", "/data/zranking.xls"}) {
    SCOPED_TRACE(path);
    std::istringstream lines(sink.files.at(path));
    std::string line;
    while (std::getline(lines, line) && line.find('\t') == std::string::npos) {
    }  // the lines above the table
    const auto cells = std::count(line.begin(), line.end(), '\t');
    int rows = 0;
    while (std::getline(lines, line)) {
      EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), cells) << line;
      ++rows;
    }
    EXPECT_GT(rows, 2);
  }
  EXPECT_THAT(sink.files.at("/data/zranking.xls"), HasSubstr("\t'=cmd|' /C calc'!A0\t"));
}

TEST_F(SingleExportTest, AFileThatCannotBeWrittenIsNamedInOneMessage) {
  class ReadOnlySink : public MemorySink {
    std::string WriteFile(const std::string&, const std::string&) override { return "Read-only file system"; }
  } readOnly;
  EXPECT_EQ(TabbedRankingExport(session, ranking, readOnly, dialogs), "");
  EXPECT_THAT(dialogs.messages, ElementsAre("Could not write the file /data/zranking.xls (Read-only file system)!"));
}

TEST_F(SingleExportTest, HtmlPagesAreOfferedToTheBrowser) {
  session.options.BrowserLocation = "/usr/bin/webview";
  HtmlTableExport(session, sink, dialogs, true);
  EXPECT_EQ(desktop.started, (std::vector<std::vector<std::string>>{{"/usr/bin/webview", "/data/HTML/zresults.htm"}}));
  session.options.BrowserLocation = "/nonexistent/browser";
  desktop.startFails = true;
  HtmlRankingExport(session, ranking, sink, dialogs, true);
  EXPECT_THAT(dialogs.messages, ElementsAre("Invalid path to browser!"));
  session.options.BrowserLocation = kNoBrowser;
  HtmlTableExport(session, sink, dialogs, true);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(desktop.started.size(), 2u);
}

}  // namespace
}  // namespace kordex::testing
