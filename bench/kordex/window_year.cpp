// The main window on the year database of build_year.sh, offscreen: the load, then the time
// to show the window with the "All Games" table, to scroll it to its far corner, to mark a
// cell there, to choose a game and to choose "All Games" again; then to narrow the table by a
// part of a name and to widen it again, and the player window: opened, another player chosen,
// its choice narrowed. Prints one line per step.
//
//   window_year /path/to/year/data

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <cstdio>
#include <string>

#include "kordex/platform/silent_dialogs.h"
#include "kordex/ui/grid_view.h"
#include "kordex/ui/kordex_window.h"
#include "kordex/ui/player_window.h"
#include "kordex/views/startup.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QElapsedTimer clock;
  auto step = [&](const char* what) {
    std::printf("%-28s %7.3f s\n", what, static_cast<double>(clock.nsecsElapsed()) / 1e9);
    clock.restart();
  };

  kordex::KordexSession session;
  kordex::SilentDialogs dialogs;
  clock.start();
  kordex::LoadStartSettings(session, KORDEX_SOURCE_DATA);
  session.settings.DataDir = std::string(argv[1]) + "/";
  kordex::LoadSession(session, dialogs);
  step("load");

  kordex::ui::KordexWindow window(session, dialogs);
  window.show();
  QApplication::processEvents();
  step("window shown");

  kordex::ui::GridView* table = window.Players();
  table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
  table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
  table->repaint();
  QApplication::processEvents();
  step("scrolled to the far corner");

  const kordex::Grid& grid = session.selection.Players();
  table->MarkCell(grid.Rows() - 1, grid.Cols() - 1);
  table->repaint();
  QApplication::processEvents();
  step("cell marked");

  session.selection.SelectGame(session.model.GameCount() / 2);
  QApplication::processEvents();
  step("a game chosen");

  session.selection.SelectGame(0);
  QApplication::processEvents();
  step("All Games again");

  // Two letters of a name in the middle of the roster narrow the table to a few players.
  const std::string part = session.model.SlotName(0, session.model.PlayerCount() / 2).substr(0, 2);
  window.PlayerFilter()->setText(QString::fromLatin1(part.c_str()));
  QApplication::processEvents();
  step("table narrowed");
  window.PlayerFilter()->clear();
  QApplication::processEvents();
  step("table whole again");

  kordex::ui::PlayerWindow player(session.selection, &window);
  player.Open();
  QApplication::processEvents();
  step("player window opened");
  const int last = player.Choice()->count() - 1;
  player.Choice()->setCurrentIndex(last);
  emit player.Choice()->activated(last);
  QApplication::processEvents();
  step("another player chosen");
  player.Filter()->setText(QString::fromLatin1(part.c_str()));
  QApplication::processEvents();
  step("player choice narrowed");
  std::printf("narrowed by \"%s\" to %d of %d players\n", part.c_str(), player.Choice()->count(),
              session.model.PlayerCount());
  return 0;
}
