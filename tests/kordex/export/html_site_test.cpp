// The framed site: its pages byte for byte, the page numbering, the index pages, the frameset
// for each choice, the export window's boxes and what a run reports.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "tests/kordex/export/export_fixture.h"

namespace kordex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Cuts the folder from each path by its length alone, so "/data/HTML/0zdm.htm" gives "0zdm.htm".
// The sink may hold only paths under kHtmlDir here: substr throws on a path shorter than the
// prefix.
std::set<std::string> HtmlFiles(const MemorySink& sink) {
  std::set<std::string> names;
  for (const auto& [path, bytes] : sink.files) names.insert(path.substr(std::string(kHtmlDir).size()));
  return names;
}

TEST_F(ExportTest, EveryKindOfPageMatchesItsGoldenFile) {
  TickEverything();
  ASSERT_TRUE(RunSite());
  // 2zdm is the first map of the first game, 3zdm its CTF map (record 2), 2mdm the title
  // "dm3" played in both games, 1clan the first match of "Red<Fox>".
  for (const char* name : {"main.htm", "indexn.htm", "indexm.htm", "indexcla.htm", "2zdm.htm", "3zdm.htm", "2mdm.htm",
                           "2ctf.htm", "0clan.htm", "1clan.htm", "ranking.htm"}) {
    SCOPED_TRACE(name);
    ExpectGolden(name, Page(name));
  }
}

TEST_F(ExportTest, PagesAreNumberedOverGamesAndMapsWithoutCtfPagesForTotals) {
  TickEverything();
  RunSite();
  // Games: 2 maps, 2 maps, none. The copied main.htm is replaced by the run's own.
  EXPECT_EQ(HtmlFiles(sink),
            (std::set<std::string>{"main.htm",    "kordex.jpg", "game.jpg",  "map.jpg",   "wall.jpg",
                                   "ranking.htm", "0zdm.htm",   "1zdm.htm",  "2zdm.htm",  "3zdm.htm",
                                   "4zdm.htm",    "5zdm.htm",   "6zdm.htm",  "7zdm.htm",  "2ctf.htm",
                                   "indexn.htm",  "0mdm.htm",   "1mdm.htm",  "2mdm.htm",  "indexm.htm",
                                   "0clan.htm",   "1clan.htm",  "2clan.htm", "3clan.htm", "indexcla.htm"}));
  EXPECT_THAT(Page("indexn.htm"),
              HasSubstr("<br><A HREF=\"7zdm.htm\" TARGET=\"maps\" >Empty night</A><br>\r\n</HTML>"));
  EXPECT_THAT(Page("3zdm.htm"), HasSubstr("<A HREF=2ctf.htm TARGET=\"maps\">Scores of Red and Blue team.</A><br>\r\n"));
  // The first game's total holds CTF points, but a total is no map record of its own.
  for (const char* total : {"0zdm.htm", "1zdm.htm", "4zdm.htm", "2mdm.htm"})
    EXPECT_THAT(Page(total), Not(HasSubstr("ctf.htm"))) << total;
  EXPECT_THAT(dialogs.messages, ElementsAre("Done!"));
}

TEST_F(ExportTest, MainPageFramesTheFirstChosenPages) {
  struct Case {
    bool ranking, maps, clans;
    const char* frames;
  };
  const Case cases[] = {
      {true, true, true,
       "<FRAME SRC=\"indexn.htm\" NAME=\"index\" RESIZE SCROLLING=Auto>\r\n"
       "    <FRAME SRC=\"ranking.htm\" NAME=\"maps\""},
      {false, true, true,
       "<FRAME SRC=\"indexn.htm\" NAME=\"index\" RESIZE SCROLLING=Auto>\r\n"
       "    <FRAME SRC=\"0zdm.htm\" NAME=\"maps\""},
      {false, false, true,
       "<FRAME SRC=\"indexcla.htm\" NAME=\"index\" RESIZE SCROLLING=Auto>\r\n"
       "    <FRAME SRC=\"0clan.htm\" NAME=\"maps\""},
      // The ranking with the clan pages only: the index frame shows the clan index written.
      {true, false, true,
       "<FRAME SRC=\"indexcla.htm\" NAME=\"index\" RESIZE SCROLLING=Auto>\r\n"
       "    <FRAME SRC=\"ranking.htm\" NAME=\"maps\""},
      // The ranking alone: an index frame of its own, so every frame exists.
      {true, false, false,
       "<FRAME SRC=\"indexr.htm\" NAME=\"index\" RESIZE SCROLLING=Auto>\r\n"
       "    <FRAME SRC=\"ranking.htm\" NAME=\"maps\""},
  };
  for (const Case& c : cases) {
    HtmlExportView view;
    if (c.ranking) view.HTMLRankingClick(true);
    view.NormalMaps = c.maps;
    if (c.clans) view.ClanDataClick(true, session.model, dialogs);
    choices = view;
    sink.files.clear();
    dialogs.messages.clear();
    RunSite();
    EXPECT_THAT(Page("main.htm"), HasSubstr(c.frames)) << c.frames;
    EXPECT_EQ(Written("indexn.htm"), c.maps);
    EXPECT_EQ(Written("0clan.htm"), c.clans);
    EXPECT_EQ(Written("indexr.htm"), c.ranking && !c.maps && !c.clans);
    EXPECT_THAT(dialogs.messages, ElementsAre("Done!"));
  }
}

TEST_F(ExportTest, AnExportWithNothingChosenIsRefused) {
  choices.CTFData = true;  // the CTF pages belong to the map pages
  RunSite();
  // The refusal comes before any output: not even the pictures are copied into the folder.
  EXPECT_TRUE(HtmlFiles(sink).empty());
  EXPECT_THAT(dialogs.messages, ElementsAre(kNothingChosenMessage));
}

TEST_F(ExportTest, PrefixGoesBeforeEveryIndexLink) {
  TickEverything();
  choices.WebAdd = "http://example.org/stats/";
  RunSite();
  EXPECT_THAT(Page("indexn.htm"),
              HasSubstr("<A HREF=\"http://example.org/stats/ranking.htm\" TARGET=\"maps\">RANKING</A><br>\r\n"));
  EXPECT_THAT(Page("indexn.htm"),
              HasSubstr("<dd><small><A HREF=\"http://example.org/stats/2zdm.htm\" TARGET=\"maps\" >    dm3</A>"));
  EXPECT_THAT(Page("indexm.htm"), HasSubstr("<A HREF=\"http://example.org/stats/0mdm.htm\" TARGET=\"maps\" >"));
  EXPECT_THAT(Page("indexcla.htm"),
              HasSubstr("<A HREF=\"http://example.org/stats/indexcla.htm\" TARGET=\"index\">CLAN MATCHES</A>"));
  EXPECT_THAT(
      Page("indexcla.htm"),
      HasSubstr("<dd><small><A HREF=\"http://example.org/stats/1clan.htm\" TARGET=maps >    dm3</A><br></small>"));
  EXPECT_THAT(Page("3zdm.htm"), HasSubstr("<A HREF=2ctf.htm "));
}

// The limit is 17 characters: a name of 17 stays whole, while one of 18 becomes 16 characters and
// a full stop, again 17. A shortened name is thus never longer than the longest uncut one.
TEST(ShortNameTest, NamesOfEighteenOrMoreAreCutToSixteenAndAFullStop) {
  EXPECT_EQ(ShortName("seventeen_chars_x"), "seventeen_chars_x");
  EXPECT_EQ(ShortName("eighteen_chars_xyz"), "eighteen_chars_x.");
  EXPECT_EQ(ShortName("a_very_long_map_name"), "a_very_long_map_.");
  EXPECT_EQ(ShortName(""), "");
}

TEST(HtmlEscapeTest, MarkupCharactersOfNamesBecomeEntities) {
  // The single ampersand must come out as one &amp;, and the ampersands of the new entities must
  // not be escaped again, as would happen if & were replaced after < and >.
  EXPECT_EQ(HtmlEscape("<script>alert(\"x & y\")</script>"),
            "&lt;script&gt;alert(&quot;x &amp; y&quot;)&lt;/script&gt;");
  // Brackets, the apostrophe and bytes above 127 pass through unchanged; \xE9 is one raw byte, not
  // turned into an entity.
  EXPECT_EQ(HtmlEscape("[OX]Blade's \xE9"), "[OX]Blade's \xE9");
}

TEST_F(ExportTest, ExportWindowBoxesFillTheirChoosers) {
  // Even an unticking click fills the ranking chooser and puts it on its first column.
  choices.HTMLRankingClick(false);
  EXPECT_EQ(choices.RankingByWhat.size(), 14u);
  EXPECT_EQ(choices.RankingByWhat.front(), "Kills");
  EXPECT_EQ(choices.RankingIndex, 0);
  choices.ClanDataClick(true, session.model, dialogs);
  EXPECT_THAT(choices.WhichClan, ElementsAre("Red<Fox>", "Blue&Co"));
  EXPECT_TRUE(choices.WhichClanEnabled);
  choices.ClanDataClick(false, session.model, dialogs);
  EXPECT_FALSE(choices.WhichClanEnabled);

  // Without clans the click takes its own tick back and says why, so the run cannot start with
  // clan pages that have no clan.
  session.model.SetClanCount(0);
  choices.ClanDataClick(true, session.model, dialogs);
  EXPECT_FALSE(choices.ClanData);
  EXPECT_THAT(dialogs.messages, ElementsAre("There are no Clans!"));
}

// Fails the writes of the named files, as a full disk would.
class FailingSink : public MemorySink {
 public:
  explicit FailingSink(std::set<std::string> failing) : failing_(std::move(failing)) {}
  std::string WriteFile(const std::string& path, const std::string& bytes) override {
    // Matches on the name after the last slash, so tests can list bare page names. The returned
    // text is the reason that appears in brackets in the message; a failed file never reaches the
    // files map.
    if (failing_.count(path.substr(path.rfind('/') + 1))) return "No space left on device";
    return MemorySink::WriteFile(path, bytes);
  }

 private:
  std::set<std::string> failing_;
};

TEST_F(ExportTest, PagesThatCannotBeWrittenAreReportedOnceAndTheRunGoesOn) {
  TickEverything();
  FailingSink failing({"3zdm.htm", "indexm.htm"});
  // The result is false although "Done!" still appears: the message marks the end of the run, the
  // result tells whether everything was written.
  EXPECT_FALSE(RunSite(failing));
  EXPECT_THAT(dialogs.messages,
              ElementsAre("Could not write these files:\r/data/HTML/3zdm.htm (No space left on device)\r"
                          "/data/HTML/indexm.htm (No space left on device)",
                          "Done!"));
  // Page 4 follows the failed page 3, and main.htm must be there too, so one failure does not cut
  // the run short.
  EXPECT_EQ(failing.files.count("/data/HTML/4zdm.htm"), 1u);
  EXPECT_EQ(failing.files.count("/data/HTML/main.htm"), 1u);

  dialogs.messages.clear();
  // A single failure has its own wording, without the list that two or more get.
  FailingSink one({"ranking.htm"});
  RunSite(one);
  EXPECT_THAT(dialogs.messages,
              ElementsAre("Could not write the file /data/HTML/ranking.htm (No space left on device)!", "Done!"));
}

TEST_F(ExportTest, MissingPicturesStopTheCopyingWithOneMessageAndPagesAreStillWritten) {
  // The pictures are copied from below ProgramDir, so a folder that does not exist makes the
  // copying fail while the pages, built from the model, are unaffected.
  session.settings.ProgramDir = "/nonexistent/";
  choices.NormalMaps = true;
  EXPECT_FALSE(RunSite());
  EXPECT_THAT(dialogs.messages, ElementsAre("Some file could not be copied to the html dir!", "Done!"));
  EXPECT_FALSE(Written("kordex.jpg"));
  EXPECT_TRUE(Written("0zdm.htm"));
  EXPECT_TRUE(Written("main.htm"));
}

TEST_F(ExportTest, RunLeavesTheViewsAsAUserWouldFindThem) {
  // Starts in the by-maps mode to show that the run switches to scores by games and leaves it so.
  session.selection.SwitchMapsPlayed();
  TickEverything();
  RunSite();
  // Each window is shown and hidden again before the next, the ranking ahead of the team scores.
  EXPECT_EQ(windows.calls, "R+R-T+T-");
  EXPECT_FALSE(session.selection.ScoresByMaps());
  // The clan pages come last: "All Games" with the record of the clan's last match.
  EXPECT_EQ(session.selection.GameIndex(), 0);
  // Record 4 is no clan match, since Dee belongs to no clan; the last meeting of the two clans is
  // record 3, the second play of "dm3".
  EXPECT_EQ(session.selection.MapIndex(), 3);
  EXPECT_EQ(clans.MapIndex(), 3);

  // This run starts from the record 3 left above, so the zeros below show that a run with map
  // pages only ends on the totals.
  choices = HtmlExportView();
  choices.NormalMaps = true;
  RunSite();
  EXPECT_EQ(session.selection.GameIndex(), 0);
  EXPECT_EQ(session.selection.MapIndex(), 0);
}

TEST_F(ExportTest, BrowserIsOfferedOnlyWhenOneIsSet) {
  struct Case {
    std::string browser;
    bool answer;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
    bool started;
  };
  const std::string question = "Do you want to load the pages into the browser?";
  const Case cases[] = {
      {kNoBrowser, true, {}, {"Done!"}, false},
      {"/usr/bin/webview", false, {question}, {"Done!"}, false},
      {"/usr/bin/webview", true, {question}, {"Done!"}, true},
      {"/nonexistent/browser", true, {question}, {"Done!", "Invalid path to browser!"}, false},
  };
  choices.HTMLRankingClick(true);
  for (const Case& c : cases) {
    ScriptedDialogs scripted;
    scripted.yesNoAnswers = {c.answer};
    session.options.BrowserLocation = c.browser;
    desktop.startFails = c.browser == "/nonexistent/browser";
    desktop.started.clear();
    bool hidden = false;
    HtmlExportOK(
        choices, Views(), sink, scripted, windows, [&] { hidden = true; }, true);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(scripted.questions, c.questions) << c.browser;
    EXPECT_EQ(scripted.messages, c.messages) << c.browser;
    if (c.started) {
      EXPECT_EQ(desktop.started, (std::vector<std::vector<std::string>>{{c.browser, "/data/HTML/main.htm"}}));
    }
  }
}

}  // namespace
}  // namespace kordex::testing
