/*
 * Builds the main window over a session and keeps what it shows in step with the session's
 * selection. A choice in a selector or a menu goes to the selection or to an action function, and
 * the way back is Refresh, run by the selection's listener and after each menu action. The flags
 * acting_ and analysing_ tell the database watch that work is under way, and ending_ lets
 * closeEvent tell a settled end from a first request to close. Controls and menus must both exist
 * before the first Refresh, which uses them without asking.
 */
#include "kordex/ui/kordex_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include "kordex/analysis/add_log.h"
#include "kordex/live/data_dir_lock.h"
#include "kordex/platform/process.h"
#include "kordex/store/maintenance.h"
#include "kordex/ui/about_window.h"
#include "kordex/ui/database_watch.h"
#include "kordex/ui/info_window.h"
#include "kordex/ui/list_fill.h"
#include "kordex/ui/log_progress_window.h"
#include "kordex/ui/options_dialog.h"
#include "kordex/ui/qt_text.h"
#include "kordex/ui/screen_units.h"
#include "kordex/views/external_programs.h"
#include "kordex/views/main_actions.h"
#include "kordex/views/main_menu.h"
#include "kordex/views/name_filter.h"

// The icon lives in a static library, whose resources are linked only when asked for by name.
static void InitKordexResources() { Q_INIT_RESOURCE(kordex); }

namespace kordex::ui {

namespace {

// The open dialog of "Add a Zentor Log" answered with a file dropped on the window; every
// other question goes to the real dialogs.
class DroppedFileDialogs : public Dialogs {
 public:
  DroppedFileDialogs(Dialogs& inner, std::string path) : inner_(inner), path_(std::move(path)) {}
  void Message(const std::string& text) override { inner_.Message(text); }
  bool AskYesNo(const std::string& text) override { return inner_.AskYesNo(text); }
  Answer AskYesNoCancel(const std::string& text) override { return inner_.AskYesNoCancel(text); }
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override {
    return inner_.InputBox(prompt, title, defaultText);
  }
  // The request is not looked at: an action that asked twice would get the same path twice.
  std::optional<std::string> OpenFile(const FileDialogRequest&) override { return path_; }
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override { return inner_.SaveFile(request); }

 private:
  // Held by reference, so the wrapped dialogs must outlive this object; AddLog makes it on the
  // stack for one analysis.
  Dialogs& inner_;
  std::string path_;
};

// Follows the analysis: the progress window and the table are repainted at every level
// boundary and pending events are processed, so the window stays alive and Cancel works.
class AnalysisFollower : public LogProgressObserver {
 public:
  AnalysisFollower(KordexSession& session, KordexWindow& window, LogProgressWindow& progress)
      : session_(session), window_(window), progress_(progress) {}
  // The events are processed after the values are shown, so a click on Cancel is already noted
  // when the analysis next asks CancelRequested.
  void ProgressChanged(const LogProgress& p) override {
    progress_.Show(p);
    QApplication::processEvents();
  }
  void LevelAccepted(int m) override {
    session_.selection.Show(m);
    // repaint paints at once, where update would only queue the painting until events are next
    // processed.
    window_.Players()->repaint();
  }
  void RosterChanged() override { session_.selection.ClearHidden(); }
  void AnalysisFinished() override { session_.selection.UpdateChooseDate(); }
  // Events come first and the flag second, so a click still waiting in the queue counts for this
  // answer and not only for the next one.
  bool CancelRequested() override {
    QApplication::processEvents();
    return progress_.CancelClicked();
  }

 private:
  KordexSession& session_;
  KordexWindow& window_;
  LogProgressWindow& progress_;
};

// The caption with its mnemonic marked, "&File", so Alt and the letter open it.
QString MenuText(const MenuEntry& entry) {
  QString text = QString::fromStdString(entry.caption);
  const qsizetype at = text.indexOf(QLatin1Char(entry.key));
  if (at >= 0) text.insert(at, QLatin1Char('&'));
  return text;
}

}  // namespace

// Session and dialogs are kept by reference and must outlive the window; the destructor still uses
// the session.
KordexWindow::KordexWindow(KordexSession& session, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), session_(session), dialogs_(dialogs) {
  // Has to run before the icon is read below, since the ":/" path finds nothing until the resource
  // is registered.
  InitKordexResources();
  setObjectName(QStringLiteral("Kordex"));
  setWindowIcon(QIcon(QStringLiteral(":/kordex/kordex.png")));
  setAcceptDrops(true);
  // Installed on the application, the filter sees the events of every window. As a child of this
  // window it is deleted with it, which also takes it off the application.
  qApp->installEventFilter(new KeepWindowsOnScreen(this));
  end_ = [] { QCoreApplication::quit(); };
  session_.lockForSave = LockForSave;
  BuildControls();
  loaded_ = new QLabel(this);
  loaded_->setObjectName(QStringLiteral("DataLoaded"));
  statusBar()->addPermanentWidget(loaded_);
  // The first function answers true while a menu action runs or a log is read. The second puts the
  // watch's text in the status bar and shows the window's state again.
  watch_ = new DatabaseWatch(
      session_, dialogs_, [this] { return acting_ || analysing_; },
      [this](const QString& text) {
        loaded_->setText(text);
        Refresh();
      },
      this);
  BuildMenus();
  // Set only after BuildMenus: a change of the selection runs Refresh, which looks up actions that
  // do not exist earlier.
  session_.selection.SetListener([this] { Refresh(); });
  resize(1000, 640);
  Refresh();
}

// The listener captures this window, so it is taken off here; otherwise the next change of the
// selection would call into a destroyed object.
KordexWindow::~KordexWindow() { session_.selection.SetListener(nullptr); }

void KordexWindow::BuildControls() {
  auto* central = new QWidget(this);
  chooseDate_ = new QComboBox(central);
  chooseDate_->setObjectName(QStringLiteral("ChooseDate"));
  chooseMap_ = new QComboBox(central);
  chooseMap_->setObjectName(QStringLiteral("ChooseMap"));
  chooseMapForMap_ = new QComboBox(central);
  chooseMapForMap_->setObjectName(QStringLiteral("ChooseMapForMap"));
  labelTimesPlayed_ = new QLabel(QStringLiteral("Times played:"), central);
  labelTimesPlayed_->setObjectName(QStringLiteral("label_timesplayed"));
  mapPlayed_ = new QLabel(central);
  mapPlayed_->setObjectName(QStringLiteral("MapPlayed"));
  // The width is reckoned from 18 characters and not from the longest entry, so one long map name
  // cannot stretch the row and a long list need not be measured.
  for (QComboBox* box : {chooseDate_, chooseMap_, chooseMapForMap_}) {
    box->setMinimumContentsLength(18);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  }
  playerFilter_ = NameFilterBox(QStringLiteral("Find players"), central);
  players_ = new GridView(central);
  players_->setObjectName(QStringLiteral("Players"));
  // The view gets the address of the selection's table once and no other grid later. Refresh
  // therefore has that same table drawn anew and then tells the view.
  players_->SetGrid(&session_.selection.Players());

  auto* selectors = new QHBoxLayout;
  selectors->addWidget(chooseDate_);
  selectors->addWidget(chooseMap_);
  selectors->addWidget(chooseMapForMap_);
  selectors->addWidget(labelTimesPlayed_);
  selectors->addWidget(mapPlayed_);
  selectors->addStretch();
  selectors->addWidget(playerFilter_);
  // The table takes the rest of the window and follows its size.
  auto* layout = new QVBoxLayout(central);
  layout->addLayout(selectors);
  layout->addWidget(players_, 1);
  setCentralWidget(central);

  // activated reports only a choice by the user, never a setCurrentIndex, so the indices set by
  // Refresh do not come back to the selection as new choices.
  connect(chooseDate_, &QComboBox::activated, this, [this](int i) { session_.selection.SelectGame(i); });
  connect(chooseMap_, &QComboBox::activated, this, [this](int i) { session_.selection.SelectMap(i); });
  connect(chooseMapForMap_, &QComboBox::activated, this, [this](int i) { session_.selection.SelectTitle(i); });
  connect(playerFilter_, &QLineEdit::textChanged, this, &KordexWindow::NarrowTable);
}

// Narrowing only picks which rows and columns show; the selection's table stays whole. It runs at
// each change of the filter text and at the end of Refresh, because a redrawn table may have other
// rows.
void KordexWindow::NarrowTable() {
  const TableNarrowing shown = NarrowMainTable(session_.selection.Players(), ToBytes(playerFilter_->text()));
  players_->ShowOnly(shown.rows, shown.cols);
}

void KordexWindow::BuildMenus() {
  // Menus made so far, by name. An entry finds its parent here, so MainMenu must list a menu
  // before anything inside it: an unknown parent gives a null pointer that is used at once.
  QHash<QString, QMenu*> menus;
  for (const MenuEntry& entry : MainMenu()) {
    const QString parent = QString::fromStdString(entry.parent);
    if (entry.IsSeparator()) {
      menus.value(parent)->addSeparator();
      continue;
    }
    const QString name = QString::fromStdString(entry.name);
    const QString caption = MenuText(entry);
    QAction* action = nullptr;
    if (entry.IsMenu()) {
      QMenu* menu = parent.isEmpty() ? menuBar()->addMenu(caption) : menus.value(parent)->addMenu(caption);
      menu->setObjectName(name);
      menus.insert(name, menu);
      // A menu is entered in actions_ through its own action, so Action and the enabling in
      // Refresh can reach whole menus as well as single entries.
      action = menu->menuAction();
    } else {
      action = menus.value(parent)->addAction(caption);
    }
    action->setObjectName(name);
    actions_.insert(name, action);
  }
  Action(QStringLiteral("MnLoad"))->setShortcut(QKeySequence::Open);
  Action(QStringLiteral("MnSave"))->setShortcut(QKeySequence::Save);
  // Given outright: the desktop's own Save As is empty under a plain window manager.
  Action(QStringLiteral("MnSaveAs"))->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  Action(QStringLiteral("MnQuit"))->setShortcut(QKeySequence::Quit);
  Action(QStringLiteral("MnHelp"))->setShortcut(QKeySequence::HelpContents);
  // A click flips the mark by itself; Refresh then sets it from the selection, which has the last
  // word.
  Action(QStringLiteral("MnScoresbyMaps"))->setCheckable(true);

  Connect("MnNew", [this] {
    // The database is replaced only when the question about unsaved changes returns true.
    if (AskToSaveChanges(session_, dialogs_)) NewDatabaseAction(session_);
  });
  Connect("MnLoad", [this] {
    // The watch hears only of actions that succeeded: true after a load, as in DatabaseLoaded, and
    // false after the two kinds of save.
    if (LoadDatabaseAction(session_, dialogs_)) watch_->Synced(true);
  });
  Connect("MnSave", [this] {
    if (SaveDatabaseAction(session_, dialogs_)) watch_->Synced(false);
  });
  Connect("MnSaveAs", [this] {
    if (SaveDatabaseAsAction(session_, dialogs_)) watch_->Synced(false);
  });
  Connect("MnAddLog", [this] { AddLog(); });
  // Goes through close, so the menu entry and the window's close button pass the same checks in
  // closeEvent.
  Connect("MnQuit", [this] { close(); });
  Connect("MnDeleteGame", [this] { DeleteGameAction(session_, dialogs_); });
  Connect("MnDeleteMap", [this] { DeleteMapAction(session_, dialogs_); });
  Connect("MnDeletePlayer", [this] { DeletePlayerAction(session_, dialogs_); });
  Connect("MnRenameGame", [this] { RenameGameAction(session_, dialogs_); });
  Connect("MnRenameMap", [this] { RenameMapAction(session_, dialogs_); });
  Connect("MnScoresbyMaps", [this] { session_.selection.SwitchMapsPlayed(); });
  Connect("MnOptions", [this] {
    // Fills the fields from the session before each showing, so text typed on an earlier visit and
    // then cancelled does not reappear.
    Options()->Prepare();
    Options()->show();
    Options()->raise();
  });
  Connect("MnHome", [this] { ShowHomePage(session_, dialogs_); });
  Connect("MnMail", [this] { SendFeedbackMail(session_, dialogs_); });
  Connect("MnHelp", [this] { ShowReadme(session_, dialogs_); });
  Connect("MnInfo", [this] {
    Info()->show();
    Info()->raise();
  });
  Connect("MnAbout", [this] { About()->ShowPainted(); });
}

// The name must belong to an entry BuildMenus has made. For an unknown one Action gives nullptr,
// and Qt then only prints a warning and connects nothing, so the entry would do nothing when
// clicked.
void KordexWindow::Connect(const char* mnName, std::function<void()> action) {
  connect(Action(QString::fromLatin1(mnName)), &QAction::triggered, this, [this, action = std::move(action)] {
    // An error of an action is reported and the program goes on; the model checks every index.
    acting_ = true;
    try {
      action();
    } catch (const KordexError& e) {
      dialogs_.Message(ErrorMessageWithDetail(e));
    }
    acting_ = false;
    // Reached after a reported error too, so the window shows the state in which the failed action
    // left the session.
    Refresh();
  });
}

void KordexWindow::DatabaseLoaded() { watch_->Synced(true); }

QAction* KordexWindow::Action(const QString& mnName) const { return actions_.value(mnName, nullptr); }

void KordexWindow::Refresh() {
  // The selection's listener also leads here, so a call that arrives while this one is running
  // returns instead of nesting.
  if (refreshing_) return;
  refreshing_ = true;
  const MainSelection& sel = session_.selection;
  setWindowTitle(FromPath(MainWindowCaption(session_)));
  // The lists are refilled only when the selection refilled them (a database may hold
  // thousands of maps); the current entries follow every time.
  const bool refill = sel.ListsVersion() != shownListsVersion_;
  shownListsVersion_ = sel.ListsVersion();
  auto fill = [refill](QComboBox* box, const std::vector<std::string>& entries, int index) {
    if (refill) {
      FillCombo(box, entries, index);
      return;
    }
    // Keeps the change of index silent, as FillCombo does for a refill.
    QSignalBlocker block(box);
    box->setCurrentIndex(index);
  };
  fill(chooseDate_, sel.GameEntries(), sel.GameIndex());
  fill(chooseMap_, sel.MapEntries(), sel.MapIndex());
  fill(chooseMapForMap_, sel.TitleEntries(), sel.TitleIndex());
  // Two sets of controls share the row: the title selector with its times played when scores are
  // shown by maps, otherwise the game and map selectors.
  const bool byMaps = sel.ScoresByMaps();
  chooseDate_->setVisible(!byMaps);
  chooseMap_->setVisible(!byMaps);
  chooseMapForMap_->setVisible(byMaps);
  labelTimesPlayed_->setVisible(byMaps);
  mapPlayed_->setVisible(byMaps);
  mapPlayed_->setText(QString::number(sel.TimesPlayed()));
  Action(QStringLiteral("MnScoresbyMaps"))->setChecked(byMaps);
  // MnControl may name only entries that BuildMenus has made, since the action found is used
  // directly.
  for (const auto& [name, enabled] : MnControl(session_.model, sel))
    Action(QString::fromStdString(name))->setEnabled(enabled);
  sel.Players();  // the table shown is drawn when read: now, so the view holds the new one
  players_->Refresh();
  // Comes last because the filter works on the rows of the table just drawn.
  NarrowTable();
  refreshing_ = false;
}

// Without a stored placement the rectangle is empty, both tests fail, and the window keeps its
// size and is centred. A stored one is tried whole first, then for its size alone.
void KordexWindow::PlaceWindow() {
  auto px = [this](int twips) { return TwipsToPixels(this, twips); };
  const auto& p = session_.settings.placement;
  const QRect stored = p ? QRect(px(p->left), px(p->top), px(p->width), px(p->height)) : QRect();
  // A placement saved on another screen or at another display scale is used only as far as
  // it fits this one; the rest is centred, and what the window then has is saved on quitting.
  if (!stored.isEmpty() && FitsOnScreen(this, stored)) {
    setGeometry(stored);
    return;
  }
  if (!stored.isEmpty() && FitsOnScreen(this, stored.size())) resize(stored.size());
  CentreOnScreen(this);
}

void KordexWindow::StorePlacement() {
  // A twip is 1/1440 inch, so at 96 pixels to the inch a window 1000 pixels wide is stored as
  // 15000.
  auto twips = [this](int pixels) { return PixelsToTwips(this, pixels); };
  // geometry leaves out the window frame, just as setGeometry in PlaceWindow does, so saving and
  // restoring does not shift the window by the frame.
  const QRect g = geometry();
  // The order is top, left, height, width, unlike the left, top, width, height of QRect in
  // PlaceWindow. The values are alike in type, so the compiler would not notice a swap.
  session_.settings.placement = WindowPlacement{twips(g.top()), twips(g.left()), twips(g.height()), twips(g.width())};
}

// Made at the first call and kept, as are the options, info and progress windows below. adjustSize
// precedes the centring, which depends on the size, and neither is repeated here on later calls.
AboutWindow* KordexWindow::About() {
  if (!about_) {
    about_ = new AboutWindow(this);
    about_->adjustSize();
    CentreOnScreen(about_);
    // At start-up this is what first brings up the main window, which main leaves hidden behind
    // the About window.
    connect(about_, &AboutWindow::Closed, this, [this] {
      show();
      activateWindow();
    });
  }
  return about_;
}

OptionsDialog* KordexWindow::Options() {
  if (!options_) {
    options_ = new OptionsDialog(session_, dialogs_, this);
    options_->adjustSize();
    CentreOnScreen(options_);
    connect(options_, &OptionsDialog::Applied, this, [this] { Refresh(); });
    // The dialog calls this as its last step, when it is already hidden and Applied has been sent.
    options_->SetAfterLimitsSaved([this] { Restart(); });
  }
  return options_;
}

InfoWindow* KordexWindow::Info() {
  if (!info_) {
    info_ = new InfoWindow(session_.model, this);
    info_->adjustSize();
    CentreOnScreen(info_);
  }
  return info_;
}

LogProgressWindow* KordexWindow::Progress() {
  if (!progress_) {
    progress_ = new LogProgressWindow(this);
    progress_->adjustSize();
    CentreOnScreen(progress_);
  }
  return progress_;
}

void KordexWindow::AddLog(const std::string& path) {
  LogProgressWindow* progress = Progress();
  // The progress window is reused, so a Cancel clicked during an earlier log would otherwise
  // abandon this one too.
  progress->ResetCancel();
  // Set before the action starts, so closeEvent holds the window open and the watch knows of the
  // work even for a dropped file, where acting_ is not set.
  analysing_ = true;
  AnalysisFollower follower(session_, *this, *progress);
  DroppedFileDialogs dropped(dialogs_, path);
  // The wrapper is made in either case but used only when a path was given; with an empty path the
  // action asks through the real dialogs.
  Dialogs& dialogs = path.empty() ? dialogs_ : static_cast<Dialogs&>(dropped);
  AddLogAction(session_, dialogs, follower);
  analysing_ = false;
  Refresh();
}

void KordexWindow::RunQuit() {
  // Stored before QuitAction, so the settings already hold the present placement when it runs.
  StorePlacement();
  if (!QuitAction(session_, dialogs_)) return;
  // Must precede end_: quitting can send the window another close event, which has to pass without
  // a second question.
  ending_ = true;
  end_();
}

// New limits were saved: the settings go to the ini file and kordex starts again on them.
void KordexWindow::Restart() {
  if (!RestartForNewLimits(session_, dialogs_)) return;
  ending_ = true;
  end_();
}

void KordexWindow::closeEvent(QCloseEvent* event) {
  // While a log is read the model is half-built: the progress window's Cancel ends that first.
  if (analysing_) {
    event->ignore();
    return;
  }
  // RunQuit sets ending_ only when QuitAction agreed, which is why the flag is tested again below.
  // After Restart it is already set and nothing is asked.
  if (!ending_) RunQuit();
  if (ending_) {
    event->accept();
  } else {
    event->ignore();
  }
}

void KordexWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // The count is tested before first(), which must not be called on an empty list. Two files, or a
  // link to a web page, are not accepted.
  if (urls.size() == 1 && urls.first().isLocalFile()) event->acceptProposedAction();
}

void KordexWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  // Copied out now, because the event and its data are gone by the time the queued call runs.
  const std::string path = ToPath(urls.first().toLocalFile());
  // Run the action after the drop has finished, so the source is not held meanwhile.
  QMetaObject::invokeMethod(
      this, [this, path] { AddLog(path); }, Qt::QueuedConnection);
}

}  // namespace kordex::ui
