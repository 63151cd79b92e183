#pragma once
// The main window (Kordex): the menus, the game and map selectors, the scores-by-maps
// title selector and the table Players. It shows the main selection of kordex/views and
// forwards the user's actions; nothing is computed here.

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <functional>
#include <string>

#include "kordex/platform/dialogs.h"
#include "kordex/ui/grid_view.h"
#include "kordex/views/startup.h"

namespace kordex::ui {

class AboutWindow;
class DatabaseWatch;
class InfoWindow;
class LogProgressWindow;
class OptionsDialog;

class KordexWindow : public QMainWindow {
  Q_OBJECT
 public:
  KordexWindow(KordexSession& session, Dialogs& dialogs, QWidget* parent = nullptr);
  ~KordexWindow() override;

  // The menu entry (or the action of a menu) of that Mn name, for the windows that add
  // their own actions to it; nullptr for an unknown name.
  QAction* Action(const QString& mnName) const;

  // Shows the selection, the table, the caption and MnControl's enabling again.
  void Refresh();
  // The database of the start-up is in hand: from now on the window follows its file.
  void DatabaseLoaded();
  DatabaseWatch* Watch() const { return watch_; }
  // "Data loaded at ..." in the status bar.
  QLabel* LoadedLabel() const { return loaded_; }
  // Applies the ini file's placement, or centres the window on its screen.
  void PlaceWindow();

  // Ends the program without asking (after Quit has run, or for New); tests replace it.
  void SetEnder(std::function<void()> end) { end_ = std::move(end); }

  // "Add a Zentor Log" with a file already chosen (dropped on the window), or with the open
  // dialog when path is empty.
  void AddLog(const std::string& path = std::string());

  AboutWindow* About();
  OptionsDialog* Options();
  InfoWindow* Info();
  LogProgressWindow* Progress();
  GridView* Players() const { return players_; }
  QComboBox* ChooseDate() const { return chooseDate_; }
  QComboBox* ChooseMap() const { return chooseMap_; }
  QComboBox* ChooseMapForMap() const { return chooseMapForMap_; }
  QLabel* MapPlayed() const { return mapPlayed_; }
  // The filter box above the table: only the players whose name holds its text show.
  QLineEdit* PlayerFilter() const { return playerFilter_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void BuildControls();
  void Connect(const char* mnName, std::function<void()> action);
  void RunQuit();
  void Restart();
  void StorePlacement();
  void NarrowTable();

  KordexSession& session_;
  Dialogs& dialogs_;
  QHash<QString, QAction*> actions_;
  QComboBox* chooseDate_ = nullptr;
  QComboBox* chooseMap_ = nullptr;
  QComboBox* chooseMapForMap_ = nullptr;
  QLabel* labelTimesPlayed_ = nullptr;
  QLabel* mapPlayed_ = nullptr;
  QLineEdit* playerFilter_ = nullptr;
  GridView* players_ = nullptr;
  AboutWindow* about_ = nullptr;
  OptionsDialog* options_ = nullptr;
  InfoWindow* info_ = nullptr;
  LogProgressWindow* progress_ = nullptr;
  DatabaseWatch* watch_ = nullptr;
  QLabel* loaded_ = nullptr;
  bool acting_ = false;
  bool ending_ = false;
  bool analysing_ = false;
  bool refreshing_ = false;
  int shownListsVersion_ = -1;
  std::function<void()> end_;
};

}  // namespace kordex::ui
