/*
 * Opens the two score windows from the main menu; each is built by its accessor when first asked
 * for and then reused.
 */
#include "kordex/ui/scores_menu.h"

#include <QAction>

#include "kordex/ui/analysis_menu.h"
#include "kordex/ui/clan_scores_window.h"
#include "kordex/ui/kordex_window.h"
#include "kordex/ui/team_scores_window.h"

namespace kordex::ui {

ScoresMenu::ScoresMenu(KordexWindow& main, KordexSession& session, Dialogs& dialogs, AnalysisMenu& analysis)
    : QObject(&main), main_(main), session_(session), dialogs_(dialogs), analysis_(analysis) {
  // An entry the main window does not have is skipped.
  if (QAction* action = main_.Action(QStringLiteral("MnCTFTeamScores")))
    connect(action, &QAction::triggered, this, [this] { Teams()->OpenFromMenu(); });
  if (QAction* action = main_.Action(QStringLiteral("MnClanTeamScores")))
    connect(action, &QAction::triggered, this, [this] { Clans()->Open(); });
}

TeamScoresWindow* ScoresMenu::Teams() {
  // The graph window must exist by now, since its pointer is dereferenced to give the team window
  // a reference.
  if (!teams_) teams_ = new TeamScoresWindow(session_.selection, *analysis_.Graph(), dialogs_, &main_);
  return teams_;
}

ClanScoresWindow* ScoresMenu::Clans() {
  if (!clans_) clans_ = new ClanScoresWindow(session_.selection, dialogs_, &main_);
  return clans_;
}

}  // namespace kordex::ui
