#include "kordex/ui/database_watch.h"

#include <QDateTime>

#include <filesystem>

#include "kordex/ui/qt_text.h"

namespace kordex::ui {

DatabaseWatch::DatabaseWatch(KordexSession& session, Dialogs& dialogs, std::function<bool()> busy,
                             std::function<void(const QString&)> shown, QObject* parent)
    : QObject(parent), session_(session), dialogs_(dialogs), busy_(std::move(busy)), shown_(std::move(shown)) {
  session_.sync.emplace();
  // A save replaces the file, so a burst of events ends in one look, once it has settled.
  settle_.setSingleShot(true);
  settle_.setInterval(200);
  connect(&settle_, &QTimer::timeout, this, &DatabaseWatch::Check);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
  connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
}

void DatabaseWatch::Watch() {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  const std::string path = session_.settings.DatabasePath();
  // The directory too: the file is replaced by a new one at every save.
  if (std::filesystem::is_directory(session_.settings.DataDir)) watcher_.addPath(FromPath(session_.settings.DataDir));
  if (std::filesystem::exists(path)) watcher_.addPath(FromPath(path));
}

void DatabaseWatch::Synced(bool loaded) {
  Watch();
  if (loaded)
    shown_(QStringLiteral("Data loaded at %1").arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"))));
}

void DatabaseWatch::Check() {
  if (checking_ || busy_()) {
    settle_.start();
    return;
  }
  checking_ = true;
  try {
    Watch();
    const DatabaseSync::Step step =
        session_.sync->Check(session_.model, session_.options, session_.settings.DatabasePath());
    if (step == DatabaseSync::Step::Reload ||
        (step == DatabaseSync::Step::Ask && dialogs_.AskYesNo(kChangedQuestion))) {
      MainSelection& selection = session_.selection;
      const int game = selection.GameIndex();
      const int map = selection.MapIndex();
      LoadDatabase(session_, dialogs_);
      // The same game and map, which a follower only ever adds to.
      if (game < static_cast<int>(selection.GameEntries().size())) selection.SelectGame(game);
      if (map < static_cast<int>(selection.MapEntries().size())) selection.SelectMap(map);
      Synced(true);
    }
  } catch (const KordexError& e) {
    dialogs_.Message(ErrorMessageWithDetail(e));
  }
  checking_ = false;
}

}  // namespace kordex::ui
