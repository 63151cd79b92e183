#pragma once
// What the progress window "Analysing ..." shows while a log is read, and the callbacks
// through which the window follows the analysis: repaint at every level boundary, process
// pending window events, and cancel.

#include <cstddef>
#include <string>

namespace kordex {

struct LogProgress {
  static constexpr const char* kCaption = "Analysing ...";
  static constexpr const char* kMapsLabel = "Maps:";
  static constexpr const char* kPointsLabel = "Points:";
  static constexpr const char* kRejectedLabel = "Rejected Maps:";
  static constexpr const char* kTimeLabel = "Time:";

  std::string Games = "0";     // "Maps:" maps of the game so far
  std::string Frags = "0";     // "Points:" points of all levels read so far
  std::string Rejected = "0";  // "Rejected Maps:"
  std::string ZeitAnzeige;     // "Time:" elapsed seconds ("0.04 s"), set at the end
  bool OkEnabled = false;      // the OK button hides the window; disabled while reading
  bool Visible = false;

  bool operator==(const LogProgress&) const = default;
};

// Implemented by the window (or a command line that ignores it all). Every call happens on
// the analysing thread, inside the add-log action.
class LogProgressObserver {
 public:
  virtual ~LogProgressObserver() = default;
  // The progress values or the window's visibility changed: repaint it.
  virtual void ProgressChanged(const LogProgress&) {}
  // A level was accepted into the database: show record m in the main table and repaint.
  virtual void LevelAccepted(int /*m*/) {}
  // A level boundary accepted the running level; the next level is not open yet, so the
  // model holds what reading the log up to the separator at byte `separator` of the text
  // being read would leave. A follower saves here.
  virtual void LevelClosed(size_t /*separator*/) {}
  // A new player joined the roster: refill the editor's player list (its marks are cleared).
  virtual void RosterChanged() {}
  // The action ended, also when it was abandoned and the model restored: refill the game and
  // map selectors (selecting "All Games" and "All Maps"), show the table, enable the menus.
  virtual void AnalysisFinished() {}
  // Called between lines now and then and at every level boundary: process pending window
  // events and answer true when the user asked to cancel. A cancel abandons the log and
  // restores the model to its state before the action.
  virtual bool CancelRequested() { return false; }
};

}  // namespace kordex
