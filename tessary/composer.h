#pragma once
// What the main window does beyond the glyphs: the settings and counters of a run, Save
// Script and Exit. Every failure here ends its action silently.

#include <functional>
#include <string>
#include <string_view>

#include "tessary/name_buffer.h"
#include "tessary/platform.h"

namespace tessary {

class Composer {
 public:
  using ScriptWriter = std::function<bool(const std::string& path, std::string_view bytes)>;

  // Reads the settings and counts this run (see Start of the main window).
  Composer(SettingsStore& settings, FileDialogs& dialogs, ScriptWriter writer = DefaultWriter());

  NameBuffer& Buffer() { return buffer_; }

  long long NumUses() const { return numUses_; }
  long long NumScriptsSaved() const { return numScriptsSaved_; }
  const std::string& ScriptPath() const { return scriptPath_; }

  // The directory chooser was confirmed: the save dialog opens there from now on.
  void SetScriptPath(const std::string& path);

  // Asks for a file and writes the name script to it. A cancelled dialog does nothing.
  // False when no script was written.
  bool SaveScript();

  // Stores the options and the number of uses.
  void Exit();

  // Glyph-drawing failures of this run.
  int ErrorCount() const { return errorCount_; }
  void CountDrawingFailure() { ++errorCount_; }
  std::string ErrorInformation() const;

 private:
  static ScriptWriter DefaultWriter();

  SettingsStore& settings_;
  FileDialogs& dialogs_;
  ScriptWriter writer_;
  NameBuffer buffer_;
  long long numUses_ = 1;
  long long numScriptsSaved_ = 0;
  std::string scriptPath_;
  int errorCount_ = 0;
};

// The save dialog's filter list: name scripts first, then every file.
SaveFileRequest ScriptSaveRequest(const std::string& initialDirectory);

}  // namespace tessary
