#pragma once
// View > Player...: one roster player as his page of the web site shows him, in the window:
// his clan, his totals over every game, his rating after each level he played and his latest
// levels with his results there. The choice of players narrows to the names holding the
// filter text as it is typed; hidden players are left out, as from every table.

#include <array>
#include <string>
#include <vector>

#include "kordex/views/chart_data.h"
#include "kordex/views/grid.h"
#include "kordex/views/main_selection.h"

namespace kordex {

inline constexpr int kPlayerViewLevels = 20;  // latest levels listed

// The score of slot s on record m: the total points on a CTF level (ctf: IsCTF(m)), the frags
// elsewhere; the web site ranks a level's players by it too.
double LevelScore(const StatisticsModel& model, int m, int s, bool ctf);
// The place of slot s on record m: one more than the slots with a higher score.
int LevelPlace(const StatisticsModel& model, int m, int s, bool ctf);

class PlayerView {
 public:
  explicit PlayerView(MainSelection& selection) : selection_(selection), model_(selection.Model()) {}

  // Every activation: the roster and the totals of all games again (the main table's own
  // totals are made again after them). The player shown stays while he is in the choice,
  // else the first of it is shown.
  void Activate();
  // The filter box: the choice holds the names that match, kept as above.
  void SetFilter(std::string text);
  // A choice by position in Choice.
  void SelectPlayer(int index);

  const std::string& Filter() const { return filter_; }
  const std::vector<std::string>& Choice() const { return choice_; }
  // The position of the player shown in Choice, -1 when none is.
  int ChoiceIndex() const;
  // The roster number of the player shown, 0 for none.
  int Player() const { return player_; }
  // "Clan: NAME", "No clan", or empty when no player is shown.
  const std::string& ClanText() const { return clanText_; }
  // "Levels played" and the columns: the six basic ones and every other one he scored in.
  const Grid& Totals() const { return totals_; }
  Grid& Totals() { return totals_; }
  // His Skill after each level he played, oldest first; a note when there are fewer than two.
  const ChartData& Rating() const { return rating_; }
  ChartData& Rating() { return rating_; }
  // His latest levels, newest first, numbered as the levels he played.
  const Grid& Levels() const { return levels_; }
  Grid& Levels() { return levels_; }

 private:
  struct Played {
    int record;
    int slot;
  };
  void FillChoice();
  void Show(int player);
  void ShowTotals(const std::vector<Played>& played);
  void ShowRating(const std::vector<Played>& played);
  void ShowLevels(const std::vector<Played>& played);
  std::vector<Played> PlayedBy(int player) const;

  MainSelection& selection_;
  const StatisticsModel& model_;
  std::string filter_;
  std::vector<std::string> choice_;
  std::vector<int> choicePlayers_;                // roster number of each entry of choice_
  std::vector<std::array<float, 16>> allTotals_;  // [player] his totals of all games
  std::vector<int> recordGame_;                   // [record] its game
  int player_ = 0;
  std::string clanText_;
  Grid totals_;
  ChartData rating_;
  Grid levels_;
};

}  // namespace kordex
