#pragma once
// Where kordex keeps its files and the few settings it carries between runs: the directories
// and the ini file "Kordex.ini" (data directory, database name, main window placement), and
// the option values that travel in the database file.

#include <optional>
#include <string>
#include <vector>

#include "kordex/store/data_dir_files.h"

namespace kordex {

inline constexpr const char* kNoBrowser = "no browser";

// Placement of the main window in twips.
struct WindowPlacement {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;
  bool operator==(const WindowPlacement&) const = default;
};

// Directories end with "/". ProgramDir holds the supplied files (pattern table, readme);
// IniDir holds "Kordex.ini": ProgramDir itself, or the user's configuration folder when the
// program directory cannot be written (an installed program).
struct KordexSettings {
  std::string ProgramDir;
  std::string IniDir;
  std::string DataDir;
  std::string DatabaseFile = kDefaultDatabaseFile;
  // Empty until an ini file gives one; the window then keeps its centred placement.
  std::optional<WindowPlacement> placement;

  std::string HtmlDir() const { return DataDir + "HTML/"; }
  std::string DatabasePath() const { return DataDir + DatabaseFile; }
  std::string BackupPath() const { return DataDir + kBackupFile; }
  std::string IniPath() const { return IniDir + kIniFile; }
};

// The option values stored in the database file, as typed in the options dialog.
struct DatabaseOptions {
  std::string MinimumPoints = "0";
  std::string ColumnWidth = "1000";
  std::string BrowserLocation = kNoBrowser;
  bool operator==(const DatabaseOptions&) const = default;
};

// Sets ProgramDir and IniDir for a program directory (a path with or without the trailing
// "/"), and DataDir to its default: ProgramDir when writable, else the user's data folder
// ($XDG_DATA_HOME/kordex, by default ~/.local/share/kordex). The user folders are created.
KordexSettings DefaultSettings(const std::string& programDir);
// The same with the writability decided by the caller.
KordexSettings DefaultSettings(const std::string& programDir, bool programDirWritable);

// The program directory of the running executable: <dir of executable>/../share/kordex.
std::string DefaultProgramDir();

// The files supplied with the program in ProgramDir (pattern table, readme, the site's frameset
// and pictures).
const std::vector<std::string>& SuppliedProgramFiles();
// The program's own file that a file written at path would replace: a supplied file of
// ProgramDir, the ini file, or a file kordex keeps beside the database in DataDir (logout.log,
// aliases.txt, follow.state, the locks), as its full path; empty when path is none of them.
std::string ProgramFileAt(const KordexSettings& settings, const std::string& path);

// Reads the ini file. Any failure (missing, too short, not numeric) keeps DataDir at its
// default and sets DatabaseFile to "player.dat" without a placement. A DataDir that no longer
// exists falls back to the default.
void KordexIniLoad(KordexSettings& settings);
// Writes the ini file. Raises KordexError naming the file when it cannot be written.
void KordexIniSave(const KordexSettings& settings);

// A directory name ending in "/", as every directory of the settings does.
std::string WithTrailingSlash(std::string dir);

// Directory part and file name of a chosen path, as the load and save dialogs split it.
void SplitChosenFile(const std::string& path, std::string& dir, std::string& file);

}  // namespace kordex
