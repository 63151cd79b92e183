#include "tessary/composer.h"

#include <charconv>

#include "tessary/name_script.h"

namespace tessary {

namespace {

// A stored count as a number; anything that is no number counts as 0, as absent.
long long CountValue(const std::string& text) {
  long long value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr != text.data() ? value : 0;
}

bool ReadOption(SettingsStore& settings, const std::string& key, bool defaultValue) {
  const std::string text = settings.Read(key, defaultValue ? "True" : "False");
  if (text == "True" || text == "true" || text == "TRUE") return true;
  if (text == "False" || text == "false" || text == "FALSE") return false;
  return defaultValue;
}

const char* OptionText(bool on) { return on ? "True" : "False"; }

}  // namespace

Composer::Composer(SettingsStore& settings, FileDialogs& dialogs, ScriptWriter writer)
    : settings_(settings), dialogs_(dialogs), writer_(std::move(writer)) {
  buffer_.ClickSlot(0);
  const long long timesUsed = CountValue(settings_.Read("TimesUsed", "0"));
  if (timesUsed <= 0) settings_.Write("TimesUsed", std::to_string(timesUsed + 1));
  numUses_ = timesUsed + 1;
  numScriptsSaved_ = CountValue(settings_.Read("NumScriptsSaved", "0"));
  settings_.Write("NumScriptsSaved", std::to_string(numScriptsSaved_));
  buffer_.autoAdvance = ReadOption(settings_, "AutoAdvance", false);
  buffer_.rightClickDelete = ReadOption(settings_, "RightClickDelete", true);
  scriptPath_ = settings_.Read("ScriptPath", "");
}

Composer::ScriptWriter Composer::DefaultWriter() {
  return [](const std::string& path, std::string_view bytes) { return ReplaceFile(path, bytes); };
}

void Composer::SetScriptPath(const std::string& path) {
  scriptPath_ = path;
  settings_.Write("ScriptPath", path);
}

bool Composer::SaveScript() {
  const auto file = dialogs_.SaveFile(ScriptSaveRequest(scriptPath_));
  if (!file) return false;
  ++numScriptsSaved_;
  settings_.Write("NumScriptsSaved", std::to_string(numScriptsSaved_));
  const std::string line = buffer_.MarkEmptyAsBlank();
  const bool written = writer_(*file, line);
  // Also after a failed write: the empty slots must not turn into blank glyphs.
  buffer_.MarkBlanksEmpty();
  if (!written) return false;
  settings_.Write("SCRDir", scriptPath_);
  return true;
}

void Composer::Exit() {
  settings_.Write("AutoAdvance", OptionText(buffer_.autoAdvance));
  settings_.Write("RightClickDelete", OptionText(buffer_.rightClickDelete));
  settings_.Write("TimesUsed", std::to_string(numUses_));
}

std::string Composer::ErrorInformation() const {
  return "There have been " + std::to_string(errorCount_) + " errors for this run of Tessary.";
}

SaveFileRequest ScriptSaveRequest(const std::string& initialDirectory) {
  return {{{"Zentor Name Scripts (*.scr)", "*.scr"}, {"All files (*.*)", "*.*"}}, initialDirectory};
}

}  // namespace tessary
