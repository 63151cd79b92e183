#pragma once
// The options dialog as data: its controls in dialog order with their labels and values,
// and the apply step of its OK button.

#include <cstdint>
#include <functional>
#include <string>

#include "kordex/platform/dialogs.h"
#include "kordex/store/settings.h"
#include "kordex/store/statistics_model.h"

namespace kordex {

class MainSelection;

// Labels and captions of the dialog, exact.
namespace options_text {
inline constexpr const char* kCaption = "Options";
inline constexpr const char* kSubtractSuicides = "Suicides are subtracted from kills for total of Frags.";
inline constexpr const char* kPatchCTF = "Playing with patched CTF version! (see readme for details)";
inline constexpr const char* kMaxP = "Maximum number of players:";
inline constexpr const char* kMaxM = "Maximum number of maps:";
inline constexpr const char* kSaveHint =
    "Save your database right after setting max players or max maps and reload it.";
inline constexpr const char* kMinFrag = "State the minimum points for a level to be included into the database:";
inline constexpr const char* kColWidth = "Width of the Columns:";
inline constexpr const char* kLocNet = "Web browser:";
inline constexpr const char* kDataDir = "Current directory for log-files and player data:";
inline constexpr const char* kLineThickness = "Thickness of lines in graphs in pixels (1-5):";
inline constexpr const char* kLocateNets = "Locate Browser";
inline constexpr const char* kOK = "OK";
inline constexpr const char* kCancel = "Cancel";
}  // namespace options_text

// The widths "Width of the Columns:" takes, in twips.
inline constexpr int kSmallestColumnWidth = 100;
inline constexpr int kLargestColumnWidth = 10000;

// The question asked when the limits change.
std::string LimitsQuestion();

class OptionsView {
 public:
  // Control values. MinFrag, ColWidth and LocNet travel in the database (DatabaseOptions);
  // PatchCTF and LineThickness live for this run only.
  bool SubtractSuicides = true;
  bool PatchCTF = false;
  std::string MaxP = std::to_string(kDefaultMaxPlayers);
  std::string MaxM = std::to_string(kDefaultMaxMaps);
  std::string MinFrag = "0";
  std::string ColWidth = "1000";
  std::string LocNet = kNoBrowser;
  std::string DataDirLabel;
  std::string LineThickness = "2";

  // Fills the controls from the running program, as opening the dialog does.
  void Prepare(const StatisticsModel& model, const KordexSettings& settings, const DatabaseOptions& options);
  // The check box acts at once: SuicideFactor -1 when ticked, 0 when not.
  void SetSubtractSuicides(StatisticsModel& model, bool ticked);

  enum class Outcome {
    Applied,        // limits unchanged
    LimitsSaved,    // the database was saved with the new limits; load it again to use them
    LimitsKept,     // No, or the save failed; the fields show the current limits again
    LimitsRefused,  // the new limits cannot hold the stored data; current limits kept
    TextRefused,    // an option text holds a line break or a value out of its range; nothing applied
  };
  // The OK button: recompute every record's derived columns with the current SuicideFactor,
  // handle changed limits (saveWithLimits writes the database with the given limits and
  // tells whether that worked; a failed save keeps the current limits in the fields; a limit
  // is a whole number written in digits), store the option texts, and show the selected game
  // and map again under the new options.
  Outcome Apply(StatisticsModel& model, DatabaseOptions& options, MainSelection& selection, Dialogs& dialogs,
                const std::function<bool(int32_t maxMaps, int32_t maxPlayers)>& saveWithLimits);
};

}  // namespace kordex
