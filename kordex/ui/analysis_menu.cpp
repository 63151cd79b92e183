/*
 * Turns menu clicks into analysis windows that are built only when first asked for. The
 * constructor ties each action to a lambda, which calls a getter that creates or reuses the window
 * and then opens it. The windows share the session, and some also take the graph window, so asking
 * for those creates it too.
 */
#include "kordex/ui/analysis_menu.h"

#include <QAction>

#include "kordex/ui/analysis_windows.h"
#include "kordex/ui/graph_window.h"
#include "kordex/ui/kordex_window.h"
#include "kordex/ui/player_window.h"

namespace kordex::ui {

AnalysisMenu::AnalysisMenu(KordexWindow& main, KordexSession& session, Dialogs& dialogs)
    : main_(main),
      session_(session),
      dialogs_(dialogs),
      graphView_(session.model, chart_, dialogs, session.optionsView.LineThickness) {
  // A name for which the main window has no action is skipped. With this as context, the
  // connections end when this object goes.
  const auto on = [this](const char* name, auto open) {
    if (QAction* action = main_.Action(QString::fromLatin1(name))) connect(action, &QAction::triggered, this, open);
  };
  on("MnGraphs", [this] { Graph()->OpenEventGraphs(); });
  on("MnRanking", [this] { Ranking()->Open(); });
  on("MnLiga", [this] { League()->Open(); });
  on("MnPvP", [this] { Pvp()->OpenFromMenu(); });
  on("MnHistory", [this] { History()->Open(); });
  on("MnPlayer", [this] { Player()->Open(); });
  on("MnEditPlayers", [this] { Editor()->Open(); });
}

// Ranking and league hold a reference to the graph window, so it goes last. Pointers already
// cleared by the main window's own deletion of its children make delete a no-op.
AnalysisMenu::~AnalysisMenu() {
  delete editor_;
  delete player_;
  delete history_;
  delete pvp_;
  delete league_;
  delete ranking_;
  delete graph_;
}

GraphWindow* AnalysisMenu::Graph() {
  if (!graph_) {
    graph_ = new GraphWindow(graphView_, dialogs_, session_.settings.DataDir, &main_);
    // The editor is looked up at call time, so creating the graph window does not create it.
    graph_->SetEditorOpener([this] { Editor()->Open(); });
  }
  return graph_;
}

RankingWindow* AnalysisMenu::Ranking() {
  if (!ranking_) ranking_ = new RankingWindow(session_.selection, *Graph(), &main_);
  return ranking_;
}

LeagueWindow* AnalysisMenu::League() {
  if (!league_) league_ = new LeagueWindow(session_.model, *Graph(), &main_);
  return league_;
}

PvpWindow* AnalysisMenu::Pvp() {
  if (!pvp_) pvp_ = new PvpWindow(session_.selection, &main_);
  return pvp_;
}

HistoryWindow* AnalysisMenu::History() {
  if (!history_) history_ = new HistoryWindow(session_.model, &main_);
  return history_;
}

PlayerWindow* AnalysisMenu::Player() {
  if (!player_) player_ = new PlayerWindow(session_.selection, &main_);
  return player_;
}

EditorWindow* AnalysisMenu::Editor() {
  if (!editor_) editor_ = new EditorWindow(session_.selection, dialogs_, session_.settings, session_.desktop, &main_);
  return editor_;
}

}  // namespace kordex::ui
