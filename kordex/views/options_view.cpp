/*
 * Moves the option texts between the running program and the dialog, and carries out its OK
 * button. Prepare fills the fields; Apply checks the texts first, then recomputes the records and
 * stores the options, then deals with changed limits, and draws the selection again last. A
 * refused text returns before anything is changed, while refused or declined limits leave the
 * other options applied. New limits are handed to saveWithLimits and are not set in the model
 * here.
 */
#include "kordex/views/options_view.h"

#include <algorithm>
#include <cmath>

#include "kordex/analysis/formulas.h"
#include "kordex/store/text_fields.h"
#include "kordex/views/main_selection.h"
#include "kordex/views/number_text.h"

namespace kordex {

namespace {

constexpr double kLargestLimit = INT32_MAX;

// A limit field as a whole number in digits (blanks around it aside); -1, which every check
// refuses, for anything else ("1e3", "2.5", "many").
double LimitValue(const std::string& text) {
  const size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  // More than 10 characters are refused, which still lets 2147483647 through. A larger number of
  // 10 digits, such as 9999999999, is held exactly by the double and fails the check against
  // kLargestLimit in Apply.
  if (first == std::string::npos || last - first >= 10) return -1;
  const std::string digits = text.substr(first, last - first + 1);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stod(digits);
}

}  // namespace

std::string LimitsQuestion() {
  return "The new values of max maps or max players\r"
         "will not take effect before\r"
         "you save and reload the database!\r"
         "Kordex is going to save your data and restart. Click 'No' if you do not want to restart or save!";
}

void OptionsView::Prepare(const StatisticsModel& model, const KordexSettings& settings,
                          const DatabaseOptions& options) {
  // PatchCTF and LineThickness are not filled here, so they keep their values when the dialog is
  // opened again.
  SubtractSuicides = model.SuicideFactor != 0;
  MaxM = std::to_string(model.MaxMaps());
  MaxP = std::to_string(model.MaxPlayers());
  MinFrag = options.MinimumPoints;
  ColWidth = options.ColumnWidth;
  LocNet = options.BrowserLocation;
  DataDirLabel = settings.DataDir;
}

void OptionsView::SetSubtractSuicides(StatisticsModel& model, bool ticked) {
  SubtractSuicides = ticked;
  model.SuicideFactor = ticked ? -1 : 0;
}

OptionsView::Outcome OptionsView::Apply(StatisticsModel& model, DatabaseOptions& options, MainSelection& selection,
                                        Dialogs& dialogs, const std::function<bool(int32_t, int32_t)>& saveWithLimits) {
  for (const auto& [field, text] :
       {std::pair{"The minimum points text", &MinFrag}, std::pair{"The column width", &ColWidth}}) {
    if (const std::string refusal = LineBreakRefusal(field, *text); !refusal.empty()) {
      dialogs.Message(refusal);
      return Outcome::TextRefused;
    }
  }
  // A width of 0 would blank the tables, a line outside its range would not be drawn.
  struct Range {
    const char* label;
    const std::string& text;
    double lowest, highest;
  };
  for (const Range& r : {Range{options_text::kColWidth, ColWidth, kSmallestColumnWidth, kLargestColumnWidth},
                         Range{options_text::kLineThickness, LineThickness, 1, 5}}) {
    const double value = TextValue(r.text);
    // TextValue reads the leading number, so "1200 twips" passes as 1200. "2.5" fails the floor
    // test, and an empty text reads as 0, below both ranges.
    if (value < r.lowest || value > r.highest || value != std::floor(value)) {
      dialogs.Message(
          std::string(r.label) + " takes a whole number from " + std::to_string(static_cast<int>(r.lowest)) + " to " +
          std::to_string(static_cast<int>(r.highest)) + ", not \"" + r.text + "\".\rThe options are unchanged.");
      return Outcome::TextRefused;
    }
  }
  // The check box has already set SuicideFactor, so the records must be recomputed before the
  // selection is drawn at the end.
  RecomputeDerivedColumns(model);
  options.MinimumPoints = MinFrag;
  options.ColumnWidth = ColWidth;
  options.BrowserLocation = LocNet;

  Outcome outcome = Outcome::Applied;
  const double maps = LimitValue(MaxM);
  const double players = LimitValue(MaxP);
  // An unreadable limit is -1 here, so it counts as a change and is then refused by the minimum of
  // at least 1.
  if (maps != model.MaxMaps() || players != model.MaxPlayers()) {
    // Smaller limits than the data needs would make the saved file impossible to load.
    int slots = model.PlayerCount();
    for (int m = 1; m <= model.MapRecordCount(); ++m) slots = std::max<int>(slots, model.MapPlayerCount(m));
    // With 12 map records and 40 games the minimum is 40; with 12 records and 5 games it is 13.
    const int minMaps = std::max({1, model.MapRecordCount() + 1, static_cast<int>(model.GameCount())});
    const int minPlayers = std::max(1, slots);
    if (maps < minMaps || maps > kLargestLimit || players < minPlayers || players > kLargestLimit) {
      dialogs.Message("Max maps must be between " + std::to_string(minMaps) +
                      " and 2147483647 and max players between " + std::to_string(minPlayers) +
                      " and 2147483647:\rthe database holds " + std::to_string(model.MapRecordCount()) + " maps, " +
                      std::to_string(model.GameCount()) + " games and " + std::to_string(model.PlayerCount()) +
                      " players.\rThe current limits are kept.");
      outcome = Outcome::LimitsRefused;
    } else if (dialogs.AskYesNo(LimitsQuestion()) &&
               saveWithLimits(static_cast<int32_t>(maps), static_cast<int32_t>(players))) {
      outcome = Outcome::LimitsSaved;
    } else {
      outcome = Outcome::LimitsKept;
    }
    // After a save the fields keep the new numbers, though the model still has the old limits
    // until the database is loaded again.
    if (outcome != Outcome::LimitsSaved) {
      MaxM = std::to_string(model.MaxMaps());
      MaxP = std::to_string(model.MaxPlayers());
    }
  }

  // The totals are made again under the new options, for the game and map the user chose.
  if (const int game = selection.GameIndex(), map = selection.MapIndex(); game >= 0) {
    // Game and map were both read before this call, so the user's map can be chosen again whatever
    // SelectGame does to it.
    selection.SelectGame(game);
    selection.SelectMap(map);
  } else {
    selection.Redraw();
  }
  return outcome;
}

}  // namespace kordex
