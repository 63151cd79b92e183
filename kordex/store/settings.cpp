/*
 * Works out the directories kordex uses, carries a few settings between runs in the ini file, and
 * recognises paths that name the program's own files. DefaultSettings comes first: it fixes
 * ProgramDir and IniDir, and the default DataDir follows from whether the two are equal.
 * KordexIniLoad then finds the ini file through IniDir and returns to that same default when the
 * file fails it. Directories are kept with a closing slash, since paths are made by plain
 * concatenation.
 */
#include "kordex/store/settings.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "kordex/platform/process.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"
#include "kordex/store/text_fields.h"

namespace kordex {

namespace {

bool IsDirectory(const std::string& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_directory(dir, ec);
}

// $XDG_<kind>_HOME/kordex/, or ~/<fallback>/kordex/, created when missing.
std::string UserFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  std::string base = value && *value ? value : "";
  if (base.empty()) {
    const char* home = std::getenv("HOME");
    // With HOME=/home/me and XDG_DATA_HOME unset or empty, the result is
    // /home/me/.local/share/kordex/.
    base = std::string(home ? home : ".") + "/" + fallback;
  }
  const std::string dir = WithTrailingSlash(base) + "kordex/";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

// Equal directories mean that DefaultSettings took the program directory as writable, so both must
// be set before this is called.
std::string DefaultDataDir(const KordexSettings& settings) {
  return settings.IniDir == settings.ProgramDir ? settings.ProgramDir : UserFolder("XDG_DATA_HOME", ".local/share");
}

}  // namespace

KordexSettings DefaultSettings(const std::string& programDir) {
  return DefaultSettings(programDir, ::access(WithTrailingSlash(programDir).c_str(), W_OK) == 0);
}

KordexSettings DefaultSettings(const std::string& programDir, bool writable) {
  KordexSettings settings;
  settings.ProgramDir = WithTrailingSlash(programDir);
  // An installed program directory is read-only: the user's own folders take its place.
  settings.IniDir = writable ? settings.ProgramDir : UserFolder("XDG_CONFIG_HOME", ".config");
  settings.DataDir = DefaultDataDir(settings);
  return settings;
}

std::string DefaultProgramDir() {
  // /usr/bin/kordex loses its name and then bin, which leaves /usr and gives /usr/share/kordex/.
  const std::filesystem::path exe = ExecutablePath();
  return (exe.parent_path().parent_path() / "share" / "kordex").string() + "/";
}

void KordexIniLoad(KordexSettings& settings) {
  try {
    const std::optional<std::string> content = ReadWholeFile(settings.IniPath());
    // Thrown to reach the handler below, so a missing file and a malformed one end in the same
    // defaults.
    if (!content) throw KordexError(ErrorCode::FileNotFound, settings.IniPath());
    FieldReader in(*content);
    std::string dataDir = in.ReadText();
    std::string databaseFile = in.ReadText();
    WindowPlacement placement;
    placement.top = in.ReadInt32();
    placement.left = in.ReadInt32();
    placement.height = in.ReadInt32();
    placement.width = in.ReadInt32();
    // Assigned only after the last field was read, so no half-read file mixes with the defaults.
    settings.DataDir = IsDirectory(dataDir) ? WithTrailingSlash(dataDir) : DefaultDataDir(settings);
    settings.DatabaseFile = databaseFile;
    settings.placement = placement;
  } catch (const KordexError&) {
    settings.DataDir = DefaultDataDir(settings);
    settings.DatabaseFile = kDefaultDatabaseFile;
    settings.placement.reset();
  }
}

void KordexIniSave(const KordexSettings& settings) {
  const WindowPlacement placement = settings.placement.value_or(WindowPlacement{});
  LineWriter out;
  out.Text(settings.DataDir);
  out.Text(settings.DatabaseFile);
  // KordexIniLoad reads these by position, so the order must stay the same in both.
  for (int value : {placement.top, placement.left, placement.height, placement.width})
    out.Single(static_cast<float>(value));
  WriteFileReplacing(settings.IniPath(), out.Take());
}

std::string WithTrailingSlash(std::string dir) {
  // An empty name stays empty; a slash added to it would name the root directory.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

void SplitChosenFile(const std::string& path, std::string& dir, std::string& file) {
  // /a/b.dat gives /a/ and b.dat, a bare b.dat gives ./ and b.dat, and /a/ gives an empty file
  // name.
  const size_t slash = path.find_last_of('/');
  dir = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
  file = slash == std::string::npos ? path : path.substr(slash + 1);
}

const std::vector<std::string>& SuppliedProgramFiles() {
  static const std::vector<std::string> files = {"zwisch.dat", "Kordex.txt", "main.htm", "kordex.jpg",
                                                 "game.jpg",   "map.jpg",    "wall.jpg"};
  return files;
}

std::string ProgramFileAt(const KordexSettings& settings, const std::string& path) {
  namespace fs = std::filesystem;
  // Compared as the files they name, whatever way the path was written ("./", "..", links).
  std::error_code error;
  // weakly_canonical also takes a path whose last parts do not exist yet, as with a file about to
  // be created.
  const fs::path target = fs::weakly_canonical(path, error);
  if (error) return {};
  // Both places of the ini file count, even when IniDir is not ProgramDir.
  std::vector<std::string> own = {settings.IniPath(), settings.ProgramDir + kIniFile};
  for (const std::string& file : SuppliedProgramFiles()) own.push_back(settings.ProgramDir + file);
  // The files kordex keeps beside the database: written over, a lock or the position of a
  // follower would be lost.
  for (const char* file : {kLogoutFile, kAliasFile, kFollowStateFile, kLockFile, kFollowLockFile})
    own.push_back(settings.DataDir + file);
  for (const std::string& file : own) {
    std::error_code ownError;
    if (fs::weakly_canonical(file, ownError) == target && !ownError) return file;
  }
  return {};
}

}  // namespace kordex
