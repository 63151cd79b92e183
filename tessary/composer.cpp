/*
 * Keeps the name being composed tied to a script file and to the settings that outlive a run. The
 * constructor loads counters, options and recent files from the settings store, and the setters
 * write each change straight back. Saving and opening run through dialogs, and both end in
 * Belongs, which records the file, the saved codes and the recent list together. New and Open
 * first pass through MayDiscardName, so a changed name is replaced only after the player agrees or
 * a save succeeds. Failures are reported in a dialog and leave the buffer and its file as they
 * were.
 */
#include "tessary/composer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "tessary/name_script.h"

namespace tessary {

namespace {

// A stored count as a number; anything that is no number counts as 0, as absent.
long long CountValue(const std::string& text) {
  // Parsing stops at the first character that is no digit, so "12abc" gives 12, while "abc", an
  // empty text or a number too large for long long gives 0.
  long long value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr != text.data() ? value : 0;
}

// An unknown spelling such as "yes" falls back to the default, just like a missing key.
bool ReadOption(SettingsStore& settings, const std::string& key, bool defaultValue) {
  const std::string text = settings.Read(key, defaultValue ? "True" : "False");
  if (text == "True" || text == "true" || text == "TRUE") return true;
  if (text == "False" || text == "false" || text == "FALSE") return false;
  return defaultValue;
}

const char* OptionText(bool on) { return on ? "True" : "False"; }

std::string RecentKey(std::size_t i) { return "RecentScript" + std::to_string(i); }

// Reads at most `limit` bytes of a file; returns why that failed, or an empty text.
std::string ReadSmallFile(const std::string& path, std::size_t limit, std::string& bytes) {
  // Without O_NONBLOCK a named pipe chosen by mistake would hang the window on open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  // The buffer is sized to the limit up front, then cut down to the bytes that really arrived.
  bytes.assign(limit, '\0');
  std::size_t got = 0;
  while (got < limit) {
    // One read may return less than asked for, so the loop continues until the limit or the end of
    // the file.
    const ssize_t n = ::read(fd, bytes.data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The text is taken before close, which may overwrite errno.
      const std::string failure = std::strerror(errno);
      ::close(fd);
      return failure;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return {};
}

}  // namespace

Composer::Composer(SettingsStore& settings, Dialogs& dialogs, ScriptWriter writer)
    : settings_(settings), dialogs_(dialogs), writer_(std::move(writer)) {
  // This run is counted at once, so a stored "4" becomes 5 even if nothing is saved later.
  numUses_ = CountValue(settings_.Read("TimesUsed", "0")) + 1;
  settings_.Write("TimesUsed", std::to_string(numUses_));
  numScriptsSaved_ = CountValue(settings_.Read("NumScriptsSaved", "0"));
  settings_.Write("NumScriptsSaved", std::to_string(numScriptsSaved_));
  buffer_.autoAdvance = ReadOption(settings_, "AutoAdvance", false);
  buffer_.rightClickDelete = ReadOption(settings_, "RightClickDelete", true);
  scriptPath_ = settings_.Read("ScriptPath", "");
  for (std::size_t i = 1; i <= kRecentCount; ++i) {
    std::string file = settings_.Read(RecentKey(i), "");
    // Empty slots are skipped, so the list has no gaps and its front is the latest file.
    if (!file.empty()) recent_.push_back(std::move(file));
  }
}

// A writer returns an empty text on success and otherwise the reason, which WriteScript shows to
// the player.
Composer::ScriptWriter Composer::DefaultWriter() {
  return [](const std::string& path, std::string_view bytes) { return ReplaceFile(path, bytes); };
}

void Composer::SetScriptPath(const std::string& path) {
  scriptPath_ = path;
  settings_.Write("ScriptPath", path);
}

void Composer::SetAutoAdvance(bool on) {
  buffer_.autoAdvance = on;
  settings_.Write("AutoAdvance", OptionText(on));
}

void Composer::SetRightClickDelete(bool on) {
  buffer_.rightClickDelete = on;
  settings_.Write("RightClickDelete", OptionText(on));
}

bool Composer::SaveScript() { return scriptFile_.empty() ? SaveScriptAs() : WriteScript(scriptFile_); }

bool Composer::SaveScriptAs() {
  // The folder of the name's own file first, else of the script saved or opened last (also in
  // an earlier run): that is where the player keeps his scripts.
  const std::string& last = scriptFile_.empty() && !recent_.empty() ? recent_.front() : scriptFile_;
  const std::string folder = last.empty() ? scriptPath_ : std::filesystem::path(last).parent_path().string();
  const auto chosen = dialogs_.SaveFile(ScriptFileRequest(folder));
  return chosen && WriteScript(WithScriptExtension(*chosen));
}

bool Composer::WriteScript(const std::string& file) {
  // A script of an empty name is rarely meant: most often the slots were cleared by mistake.
  if (buffer_.ScriptCodes().empty() && dialogs_.Ask("The name is empty. Save it anyway?", false) != Answer::Yes)
    return false;
  // Counters, recent list and saved codes change only after the writer succeeds, so a failed save
  // still leaves the name unsaved.
  const std::string failure = writer_(file, NameScriptBytes(buffer_.ScriptCodes()));
  if (!failure.empty()) {
    dialogs_.Message("The script could not be saved to " + file + ": " + failure + ".");
    return false;
  }
  ++numScriptsSaved_;
  settings_.Write("NumScriptsSaved", std::to_string(numScriptsSaved_));
  settings_.Write("SCRDir", scriptPath_);
  Belongs(file);
  dialogs_.Status("The script was saved to " + file + ".");
  return true;
}

bool Composer::MayDiscardName() {
  if (!IsChanged()) return true;
  switch (dialogs_.Ask("Save the name first?", true)) {
    // A cancelled file dialog or a failed write returns false here, which keeps the name from
    // being discarded.
    case Answer::Yes: return SaveScript();
    case Answer::No: return true;
    case Answer::Cancel: break;
  }
  return false;
}

bool Composer::NewScript() {
  if (!MayDiscardName()) return false;
  buffer_.NewScript();
  // With no file set, the next SaveScript asks for one instead of overwriting the previous script.
  scriptFile_.clear();
  savedCodes_.clear();
  return true;
}

bool Composer::OpenScript() {
  if (!MayDiscardName()) return false;
  const auto file = dialogs_.OpenFile(OpenScriptRequest(scriptPath_));
  return file && OpenScriptFile(*file);
}

// Replaces the current name without asking; OpenScript calls MayDiscardName beforehand.
bool Composer::OpenScriptFile(const std::string& file) {
  std::string bytes;
  // Asking for one byte beyond the maximum tells a file of exactly the allowed size from a larger
  // one without reading all of it.
  if (const std::string failure = ReadSmallFile(file, kMaxScriptFileSize + 1, bytes); !failure.empty()) {
    dialogs_.Message("The script could not be opened from " + file + ": " + failure + ".");
    return false;
  }
  const ReadScript script =
      bytes.size() > kMaxScriptFileSize ? ReadScript{{}, "it is larger than any name script"} : ParseNameScript(bytes);
  if (!script.error.empty()) {
    dialogs_.Message(file + " is not a name script: " + script.error + ".");
    return false;
  }
  // Load must come before Belongs, which copies the buffer's codes as the saved state.
  buffer_.Load(script.codes);
  Belongs(file);
  dialogs_.Status("The script was opened from " + file + ".");
  return true;
}

void Composer::Belongs(const std::string& file) {
  scriptFile_ = file;
  savedCodes_ = buffer_.ScriptCodes();
  // Removing the old entry first avoids duplicates: with A, B, C stored, opening C gives C, A, B.
  std::erase(recent_, file);
  recent_.insert(recent_.begin(), file);
  if (recent_.size() > kRecentCount) recent_.resize(kRecentCount);
  // Every slot is written, unused ones as empty text, so that no stale entry returns at the next
  // start.
  for (std::size_t i = 1; i <= kRecentCount; ++i)
    settings_.Write(RecentKey(i), i <= recent_.size() ? recent_[i - 1] : "");
}

std::string Composer::ErrorInformation() const {
  return "There have been " + std::to_string(errorCount_) + " errors for this run of Tessary.";
}

FileRequest ScriptFileRequest(const std::string& initialDirectory) {
  return {{{"Zentor Name Scripts (*.scr)", "*.scr"}, {"All files (*)", "*"}}, initialDirectory, "scr"};
}

FileRequest OpenScriptRequest(const std::string& initialDirectory) {
  // Players also keep the command in the game's own .cfg scripts.
  return {{{"Zentor Scripts (*.scr *.cfg)", "*.scr *.cfg"}, {"All files (*)", "*"}}, initialDirectory, ""};
}

}  // namespace tessary
