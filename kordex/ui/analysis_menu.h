#pragma once
// Connects the main window's View and Edit entries to the analysis windows: "Graphs",
// "Liga", "Player vs Player", "Ranking", "Player History", "Player..." and "Edit Clans /
// Players". The windows are created on first use, then only hidden and shown; the chart and
// the graph window's replay live as long as the program.

#include <QObject>
#include <QPointer>

#include "kordex/views/chart_data.h"
#include "kordex/views/graph_view.h"
#include "kordex/views/startup.h"

namespace kordex::ui {

class EditorWindow;
class GraphWindow;
class HistoryWindow;
class KordexWindow;
class LeagueWindow;
class PlayerWindow;
class PvpWindow;
class RankingWindow;

class AnalysisMenu : public QObject {
  Q_OBJECT
 public:
  AnalysisMenu(KordexWindow& main, KordexSession& session, Dialogs& dialogs);
  ~AnalysisMenu() override;

  GraphWindow* Graph();
  RankingWindow* Ranking();
  LeagueWindow* League();
  PvpWindow* Pvp();
  HistoryWindow* History();
  PlayerWindow* Player();
  EditorWindow* Editor();
  GraphView& GraphState() { return graphView_; }

 private:
  KordexWindow& main_;
  KordexSession& session_;
  Dialogs& dialogs_;
  ChartData chart_;
  GraphView graphView_;
  // Children of the main window, deleted with this object, since they show its chart.
  QPointer<GraphWindow> graph_;
  QPointer<RankingWindow> ranking_;
  QPointer<LeagueWindow> league_;
  QPointer<PvpWindow> pvp_;
  QPointer<HistoryWindow> history_;
  QPointer<PlayerWindow> player_;
  QPointer<EditorWindow> editor_;
};

}  // namespace kordex::ui
