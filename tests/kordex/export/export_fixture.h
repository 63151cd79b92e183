#pragma once
// A small database for the export tests: three games (one without maps), a deathmatch level
// played twice, a CTF level, a long level title, names with markup characters and two clans
// that meet in three matches. The views are the ones the window program would hand over.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "kordex/export/html_site.h"
#include "kordex/views/chart_data.h"
#include "kordex/views/startup.h"
#include "tests/kordex/support/recording_desktop.h"
#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/support/temp_dir.h"
#include "tests/kordex/views/views_model_builder.h"

namespace kordex::testing {

inline constexpr const char* kDataDir = "/data/";
inline constexpr const char* kHtmlDir = "/data/HTML/";

inline StatisticsModel SampleModel() {
  ViewsModelBuilder b;
  const int friday = b.AddGame("Friday <night>");
  const int dm = b.AddMap(friday, "dm3", {"Ann", "Bob & Co", "Cy"});
  b.Frag(dm, "Ann", "Bob & Co", 3);
  b.Frag(dm, "Bob & Co", "Ann", 1);
  b.Frag(dm, "Cy", "Ann", 2);
  b.Event(dm, "Ann", 2);
  const int ctf = b.AddMap(friday, "ctf Twin \"Bastions\"", {"Ann", "Bob & Co", "Dee", "Eve"});
  b.Frag(ctf, "Ann", "Bob & Co", 2);
  b.Frag(ctf, "Eve", "Dee", 1);
  b.Event(ctf, "Ann", 3);
  b.Event(ctf, "Eve", 4);
  b.SetTeam(ctf, "Ann", kTeamBlue);
  b.SetTeam(ctf, "Dee", kTeamBlue);
  b.SetTeam(ctf, "Bob & Co", kTeamRed);
  b.SetTeam(ctf, "Eve", kTeamRed);
  const int saturday = b.AddGame("Saturday");
  const int again = b.AddMap(saturday, "dm3", {"Ann", "Eve"});
  b.Frag(again, "Eve", "Ann", 2);
  b.Frag(again, "Ann", "Eve", 1);
  const int longTitle = b.AddMap(saturday, "a_very_long_map_name", {"Cy", "Dee"});
  b.Frag(longTitle, "Cy", "Dee", 1);
  b.AddGame("Empty night");
  b.AddClan("Red<Fox>");
  b.AddClan("Blue&Co");
  b.model.SetPlayerClan(b.AddPlayer("Ann"), 1);
  b.model.SetPlayerClan(b.AddPlayer("Cy"), 1);
  b.model.SetPlayerClan(b.AddPlayer("Bob & Co"), 2);
  b.model.SetPlayerClan(b.AddPlayer("Eve"), 2);
  return b.model;
}

// Records which windows the export showed and hid.
class RecordingWindows : public ExportWindows {
 public:
  void ShowRanking(bool shown) override { calls += shown ? "R+" : "R-"; }
  void ShowTeamScores(bool shown) override { calls += shown ? "T+" : "T-"; }
  std::string calls;
};

// Compares with tests/kordex/fixtures/export/<name>; KORDEX_UPDATE_GOLDEN=1 rewrites the file.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(KORDEX_TEST_FIXTURES) + "/export/" + name;
  if (std::getenv("KORDEX_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(FileText(path), actual) << "golden file " << path;
}

class ExportTest : public ::testing::Test {
 protected:
  ExportTest() {
    session.settings.ProgramDir = std::string(KORDEX_SOURCE_DATA) + "/";
    session.settings.DataDir = kDataDir;
    session.model = SampleModel();
    session.selection.UpdateChooseDate();
  }

  ExportViews Views() { return {session, ranking, teams, clans}; }

  // Every box ticked, the first ranking column and the first clan.
  void TickEverything() {
    choices.HTMLRankingClick(true);
    choices.NormalMaps = true;
    choices.CTFData = true;
    choices.ClanDataClick(true, session.model, dialogs);
    choices.Geocities = true;
  }

  bool RunSite(ExportSink& out) { return HtmlExportOK(choices, Views(), out, dialogs, windows, {}, false); }
  bool RunSite() { return RunSite(sink); }

  const std::string& Page(const std::string& name) { return sink.files.at(kHtmlDir + name); }
  bool Written(const std::string& name) const { return sink.files.count(kHtmlDir + name) > 0; }

  RecordingDesktop desktop;
  KordexSession session{desktop};
  ChartData chart;
  RankingView ranking{session.selection, chart};
  TeamScores teams{session.selection};
  ClanScores clans{session.selection};
  MemorySink sink;
  ScriptedDialogs dialogs;
  RecordingWindows windows;
  HtmlExportView choices;
};

}  // namespace kordex::testing
