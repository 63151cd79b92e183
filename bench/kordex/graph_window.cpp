// View → Graphs on a large database, offscreen, as the window computes it: how long the
// window is held by the choice itself, the longest the event loop then waits between two
// turns (a 10 ms timer measures it) and when the chart is ready; then a day's graph, the Skill
// graph of all games, and Cancel on the largest graph. Prints one line per step.
//
//   graph_window DATA_DIR

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "kordex/platform/silent_dialogs.h"
#include "kordex/ui/analysis_menu.h"
#include "kordex/ui/graph_window.h"
#include "kordex/ui/kordex_window.h"
#include "kordex/views/startup.h"

namespace {

// Runs choose, then turns the event loop until the graph window is done, every 10 ms or as
// soon as it can; prints the time choose held the window, the longest gap between two turns
// and the time until the chart was ready. cancelAfterMs >= 0 presses Cancel then.
void Measure(const char* what, kordex::ui::GraphWindow*& graph, const std::function<void()>& choose,
             int cancelAfterMs = -1) {
  QElapsedTimer clock;
  clock.start();
  choose();
  const double held = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  qint64 last = clock.nsecsElapsed();
  qint64 longest = 0;
  bool cancelled = false;
  QEventLoop loop;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
    if (cancelAfterMs >= 0 && !cancelled && now / 1'000'000 >= cancelAfterMs && graph->Computing()) {
      graph->CancelButton()->click();
      cancelled = true;
    }
    if (!graph->Computing()) loop.quit();
  });
  tick.start();
  if (graph->Computing()) loop.exec();
  const kordex::ChartData& chart = graph->View().Chart();
  std::printf("%-34s held %6.1f ms, longest wait %6.1f ms, ready %7.1f ms: %d series x %d points%s\n", what, held,
              static_cast<double>(longest) / 1e6, static_cast<double>(clock.nsecsElapsed()) / 1e6,
              chart.Visible() ? chart.NumSets() : 0, chart.Visible() ? chart.NumPoints() : 0,
              cancelled ? " (cancelled)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kordex::KordexSession session;
  kordex::SilentDialogs dialogs;
  kordex::LoadStartSettings(session, KORDEX_SOURCE_DATA);
  session.settings.DataDir = std::string(argv[1]) + "/";
  kordex::LoadSession(session, dialogs);

  kordex::ui::KordexWindow window(session, dialogs);
  kordex::ui::AnalysisMenu analysis(window, session, dialogs);
  window.show();
  QApplication::processEvents();

  kordex::ui::GraphWindow* graph = nullptr;
  Measure("View > Graphs (Kills, All Games)", graph, [&] {
    window.Action(QStringLiteral("MnGraphs"))->trigger();
    graph = analysis.Graph();
  });
  const auto choose = [&](QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  };
  Measure("a day (game 1, All Maps)", graph, [&] { choose(graph->ChooseDate(), 1); });
  Measure("Skill, All Games", graph, [&] {
    choose(graph->ChooseDate(), 0);
    choose(graph->ChooseRanking(), kordex::ColSkill - 1);
  });
  Measure(
      "Tot. Points, All Games, Cancel", graph, [&] { choose(graph->ChooseRanking(), kordex::ColTotalPoints - 1); },
      100);
  return 0;
}
