#pragma once
// Connects the main window's "CTF Team Scores" and "Clan Team Scores" entries to their
// windows, which are created on first use and afterwards only hidden and shown.

#include <QObject>

#include "kordex/views/startup.h"

namespace kordex::ui {

class AnalysisMenu;
class ClanScoresWindow;
class KordexWindow;
class TeamScoresWindow;

class ScoresMenu : public QObject {
  Q_OBJECT
 public:
  // The team window hands its graph to the analysis menu's graph window.
  ScoresMenu(KordexWindow& main, KordexSession& session, Dialogs& dialogs, AnalysisMenu& analysis);

  TeamScoresWindow* Teams();
  ClanScoresWindow* Clans();

 private:
  KordexWindow& main_;
  KordexSession& session_;
  Dialogs& dialogs_;
  AnalysisMenu& analysis_;
  // Owned by the main window as their parent.
  TeamScoresWindow* teams_ = nullptr;
  ClanScoresWindow* clans_ = nullptr;
};

}  // namespace kordex::ui
