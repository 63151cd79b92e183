#pragma once
// What the main window does beyond the glyphs: the settings and counters of a run, and Save
// Script and Open Script with their messages.

#include <functional>
#include <string>
#include <string_view>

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

  // Asks for a file (".scr" added when the name has no extension) and writes the name script
  // to it. A failure is told in a message, a save in the status line; only saves count.
  // False when no script was written, also when the dialog was cancelled.
  bool SaveScript();

  // Asks for a name script and reads it into the slots. A file that cannot be read or is no
  // name script is refused with a message and changes nothing.
  bool OpenScript();

  // Glyph-drawing failures of this run.
  int ErrorCount() const { return errorCount_; }
  void CountDrawingFailure() { ++errorCount_; }
  std::string ErrorInformation() const;

 private:
  static ScriptWriter DefaultWriter();

  SettingsStore& settings_;
  Dialogs& dialogs_;
  ScriptWriter writer_;
  NameBuffer buffer_;
  long long numUses_ = 1;
  long long numScriptsSaved_ = 0;
  std::string scriptPath_;
  int errorCount_ = 0;
};

// The file dialogs' filter list: name scripts first, then every file.
FileRequest ScriptFileRequest(const std::string& initialDirectory);

}  // namespace tessary
