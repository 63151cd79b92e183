// kordex: statistics of Zentor game servers, the desktop program.

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include <new>

#include "kordex/live/data_dir_lock.h"
#include "kordex/platform/process.h"
#include "kordex/store/settings.h"
#include "kordex/ui/about_window.h"
#include "kordex/ui/analysis_menu.h"
#include "kordex/ui/export_menu.h"
#include "kordex/ui/kordex_window.h"
#include "kordex/ui/qt_dialogs.h"
#include "kordex/ui/qt_text.h"
#include "kordex/ui/scores_menu.h"

namespace {

// An action that runs out of memory (a huge log, a graph too large) ends with a message
// instead of ending the program: the data on disk is only ever replaced whole.
class KordexApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
      QMessageBox::critical(
          activeWindow(), QStringLiteral("Kordex"),
          QStringLiteral("Not enough memory to finish this action. The data on disk was not changed."));
      return true;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  kordex::GrowHeapInLargeSteps();
  KordexApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kordex"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Statistics of Zentor game servers from their console logs."));
  parser.addHelpOption();
  const QCommandLineOption programDir(
      QStringLiteral("program-dir"),
      QStringLiteral("Directory of the supplied files (pattern table, readme) and of Kordex.ini."),
      QStringLiteral("dir"));
  parser.addOption(programDir);
  parser.process(app);

  kordex::KordexSession session;
  kordex::ui::QtDialogs dialogs;
  kordex::ui::KordexWindow window(session, dialogs);
  kordex::ui::AnalysisMenu analysis(window, session, dialogs);
  kordex::ui::ScoresMenu scores(window, session, dialogs, analysis);
  kordex::ui::ExportMenu exports(window, session, dialogs, analysis, scores);
  dialogs.SetParent(&window);
  QApplication::setWindowIcon(window.windowIcon());

  // The main window stays hidden behind the About window while the data is read; it appears
  // when the About window is closed with its button.
  window.PlaceWindow();  // centred, so the messages of the start-up appear in the middle
  kordex::ui::AboutWindow* about = window.About();
  about->ShowPainted();
  const std::string dir =
      parser.isSet(programDir) ? kordex::ui::ToPath(parser.value(programDir)) : kordex::DefaultProgramDir();
  kordex::StartUp(session, dir, dialogs);
  kordex::RemoveDataDirLeftovers(session.settings, dialogs);
  window.DatabaseLoaded();
  window.PlaceWindow();
  window.Refresh();
  about->ShowPainted();
  about->setFocus();
  return QApplication::exec();
}
