#pragma once
// Connects the exports to the windows: the main window's "Some Maps to HTML", "This Map to
// HTML (zresult.htm)" and "This Map to tabbed table", and the ranking window's "Export to
// tabbed" and "Export to HTML" buttons. The HTML Export window is created on first use.

#include <QObject>

#include "kordex/export/content_pages.h"
#include "kordex/views/startup.h"

namespace kordex::ui {

class AnalysisMenu;
class HtmlExportWindow;
class KordexWindow;
class RankingWindow;
class ScoresMenu;

class ExportMenu : public QObject, public ExportWindows {
  Q_OBJECT
 public:
  ExportMenu(KordexWindow& main, KordexSession& session, Dialogs& dialogs, AnalysisMenu& analysis, ScoresMenu& scores);

  HtmlExportWindow* HtmlExport();
  // The ranking window with its export buttons connected.
  RankingWindow* Ranking();

  // The site export shows and hides these windows on its way, as the program always did.
  void ShowRanking(bool shown) override;
  void ShowTeamScores(bool shown) override;

 private:
  KordexWindow& main_;
  KordexSession& session_;
  Dialogs& dialogs_;
  AnalysisMenu& analysis_;
  ScoresMenu& scores_;
  HtmlExportWindow* htmlExport_ = nullptr;  // a child of the main window
  RankingWindow* connectedRanking_ = nullptr;
};

}  // namespace kordex::ui
