#pragma once
// The window follows the database file: when another kordex (a follower adding levels)
// saved it, the window reloads it and keeps the game and map selected; with changes of its
// own not saved yet it asks first (kept, they are joined with the newer file when saved).
// It also says when the data in hand was loaded.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

#include "kordex/platform/dialogs.h"
#include "kordex/views/startup.h"

namespace kordex::ui {

class DatabaseWatch : public QObject {
  Q_OBJECT
 public:
  // busy: an action of the window is running (nothing is reloaded under it); shown: the data
  // was loaded again, with the status text to show.
  DatabaseWatch(KordexSession& session, Dialogs& dialogs, std::function<bool()> busy,
                std::function<void(const QString&)> shown, QObject* parent);

  // After a load or a save (which sync the session with the file): follows the file again.
  void Synced(bool loaded);
  // Looks at the file now (the watcher calls this a moment after each change).
  void Check();

  static constexpr const char* kChangedQuestion =
      "The database was changed on disk by another kordex. Load it now? Your changes that are not "
      "saved are lost.";

 private:
  void Watch();

  KordexSession& session_;
  Dialogs& dialogs_;
  std::function<bool()> busy_;
  std::function<void(const QString&)> shown_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
  bool checking_ = false;
};

}  // namespace kordex::ui
