/*
 * Connects the main window's export actions and the ranking window's export buttons to the export
 * functions. The table and ranking handlers make their own DiskSink for one export, while the site
 * export asks for a folder first. The windows whose views are exported are fetched from the
 * analysis and scores menus when needed, and the ranking window is always taken through Ranking,
 * which connects its buttons.
 */
#include "kordex/ui/export_menu.h"

#include <QAction>
#include <QPushButton>
#include <filesystem>

#include "kordex/export/single_exports.h"
#include "kordex/ui/analysis_menu.h"
#include "kordex/ui/analysis_windows.h"
#include "kordex/ui/clan_scores_window.h"
#include "kordex/ui/html_export_window.h"
#include "kordex/ui/kordex_window.h"
#include "kordex/ui/scores_menu.h"
#include "kordex/ui/team_scores_window.h"
#include "kordex/web/web_site.h"

namespace kordex::ui {

ExportMenu::ExportMenu(KordexWindow& main, KordexSession& session, Dialogs& dialogs, AnalysisMenu& analysis,
                       ScoresMenu& scores)
    : QObject(&main), main_(main), session_(session), dialogs_(dialogs), analysis_(analysis), scores_(scores) {
  // An action the main window does not have is skipped. With this as the context object, Qt drops
  // the connections when the menu object is destroyed.
  const auto on = [this](const char* name, auto action) {
    if (QAction* a = main_.Action(QString::fromLatin1(name))) connect(a, &QAction::triggered, this, action);
  };
  on("MnExportSomeMapsHtml", [this] { HtmlExport()->Open(); });
  on("MnExportThisMapHtml", [this] {
    DiskSink disk;
    HtmlTableExport(session_, disk, dialogs_, true);
  });
  on("MnExportThisMapTabbed", [this] {
    DiskSink disk;
    TabbedTableExport(session_, disk, dialogs_);
  });
  on("MnExportWebSite", [this] {
    const FileDialogRequest request{"Export the web site into", "", "", session_.settings.DataDir + kSiteFolder};
    // The dialog can only propose a folder that is there; one it cannot make is left to it.
    std::error_code ignored;
    std::filesystem::create_directories(request.initialDirectory, ignored);
    // A cancelled folder dialog gives no value, and nothing is exported.
    if (const auto dir = dialogs_.ChooseFolder(request)) WebSiteExportAction(session_, {}, *dir, dialogs_, true);
  });
  // The analysis menu creates the ranking window on its entry; its buttons are connected here.
  on("MnRanking", [this] { Ranking(); });
}

HtmlExportWindow* ExportMenu::HtmlExport() {
  if (!htmlExport_) {
    // The views are collected by a function, so the windows behind them are fetched when it is
    // called and not when the export window is created. This object is passed as well, for showing
    // and hiding windows during an export.
    htmlExport_ = new HtmlExportWindow(
        session_, dialogs_,
        [this] {
          return ExportViews{session_, Ranking()->View(), scores_.Teams()->View(), scores_.Clans()->View()};
        },
        *this, &main_);
  }
  return htmlExport_;
}

// Returns the analysis menu's ranking window and connects its buttons the first time that window
// is seen. Without the comparison each call would add another connection, and after three calls
// one click would export three times. The buttons are enabled only once they have handlers.
RankingWindow* ExportMenu::Ranking() {
  RankingWindow* ranking = analysis_.Ranking();
  if (ranking != connectedRanking_) {
    connectedRanking_ = ranking;
    connect(ranking->ExportTabbed(), &QPushButton::clicked, this, [this, ranking] {
      DiskSink disk;
      TabbedRankingExport(session_, ranking->View(), disk, dialogs_);
    });
    connect(ranking->ExportHtml(), &QPushButton::clicked, this, [this, ranking] {
      DiskSink disk;
      HtmlRankingExport(session_, ranking->View(), disk, dialogs_, true);
    });
    ranking->ExportTabbed()->setEnabled(true);
    ranking->ExportHtml()->setEnabled(true);
  }
  return ranking;
}

void ExportMenu::ShowRanking(bool shown) { Ranking()->setVisible(shown); }

void ExportMenu::ShowTeamScores(bool shown) { scores_.Teams()->setVisible(shown); }

}  // namespace kordex::ui
