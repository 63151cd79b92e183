#pragma once
// View > Player...: the player view in a window. A filter box narrows the choice of players
// as one types; the totals, the rating chart and the latest levels follow the player chosen.

#include "kordex/ui/analysis_windows.h"
#include "kordex/views/player_view.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kordex::ui {

class ChartWidget;
class GridView;

class PlayerWindow : public AnalysisDialog {
  Q_OBJECT
 public:
  explicit PlayerWindow(MainSelection& selection, QWidget* parent = nullptr);
  // The chart widget goes first: it lets go of the view's chart data.
  ~PlayerWindow() override;
  PlayerView& View() { return view_; }
  QLineEdit* Filter() const { return filter_; }
  QComboBox* Choice() const { return choice_; }
  QLabel* Clan() const { return clan_; }
  GridView* Totals() const { return totals_; }
  ChartWidget* Rating() const { return rating_; }
  GridView* Levels() const { return levels_; }

 protected:
  void Activated() override;

 private:
  void ShowView();

  PlayerView view_;
  QLineEdit* filter_;
  QComboBox* choice_;
  QLabel* clan_;
  GridView* totals_;
  ChartWidget* rating_;
  GridView* levels_;
};

}  // namespace kordex::ui
