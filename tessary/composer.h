#pragma once
// What the main window does beyond the glyphs: the settings and counters of a run, Save
// Script and Open Script with their messages and questions, the file the name belongs to and
// whether it was changed since, and the recent scripts.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tessary/name_buffer.h"
#include "tessary/platform.h"

namespace tessary {

class Composer {
 public:
  // Writes the script file; returns why it failed, or an empty text when it was written.
  using ScriptWriter = std::function<std::string(const std::string& path, std::string_view bytes)>;

  // Reads the settings and counts this run at once, so a run that is killed counts too.
  Composer(SettingsStore& settings, Dialogs& dialogs, ScriptWriter writer = DefaultWriter());

  NameBuffer& Buffer() { return buffer_; }

  long long NumUses() const { return numUses_; }
  long long NumScriptsSaved() const { return numScriptsSaved_; }
  const std::string& ScriptPath() const { return scriptPath_; }

  // Settings are stored as soon as they change.
  void SetScriptPath(const std::string& path);
  void SetAutoAdvance(bool on);
  void SetRightClickDelete(bool on);

  // The file the name was opened from or last saved to; empty for a new name.
  const std::string& ScriptFile() const { return scriptFile_; }
  // True while the name differs from the one last saved or opened (a new name is empty).
  bool IsChanged() const { return buffer_.ScriptCodes() != savedCodes_; }

  // Writes the name script to the script file, asking for one (as SaveScriptAs) only for a
  // new name. An empty name is saved only when the user agrees.
  bool SaveScript();
  // Asks for a file (".scr" added when the name has no extension) and writes the name script
  // to it. A failure is told in a message, a save in the status line; only saves count.
  // False when no script was written, also when the dialog was cancelled.
  bool SaveScriptAs();

  // Before a changed name is thrown away, asks "Save the name first?": Yes saves, No goes on
  // without, Cancel stops. False when the name must stay (Cancel or a failed save).
  bool MayDiscardName();
  // A new, empty name, after MayDiscardName.
  bool NewScript();
  // Asks for a name script (after MayDiscardName) and opens it as OpenScriptFile.
  bool OpenScript();
  // Reads a name script into the slots. A file that cannot be read or is no name script is
  // refused with a message and changes nothing.
  bool OpenScriptFile(const std::string& file);

  // The scripts last opened or saved, the latest first.
  static constexpr std::size_t kRecentCount = 8;
  const std::vector<std::string>& RecentScripts() const { return recent_; }

  // Glyph-drawing failures of this run.
  int ErrorCount() const { return errorCount_; }
  void CountDrawingFailure() { ++errorCount_; }
  std::string ErrorInformation() const;

 private:
  static ScriptWriter DefaultWriter();
  bool WriteScript(const std::string& file);
  // The name now is what `file` holds.
  void Belongs(const std::string& file);

  SettingsStore& settings_;
  Dialogs& dialogs_;
  ScriptWriter writer_;
  NameBuffer buffer_;
  long long numUses_ = 1;
  long long numScriptsSaved_ = 0;
  std::string scriptPath_;
  std::string scriptFile_;
  std::vector<int> savedCodes_;
  std::vector<std::string> recent_;
  int errorCount_ = 0;
};

// The Save dialog's filter list: name scripts first, then every file.
FileRequest ScriptFileRequest(const std::string& initialDirectory);
// The Open dialog's: name scripts and the game's other scripts first, then every file.
FileRequest OpenScriptRequest(const std::string& initialDirectory);

}  // namespace tessary
