#pragma once
// The names of the files kordex keeps, in one place: those of a data directory (the database
// and what lives beside it) and those of the program directory.

namespace kordex {

// --- a data directory -----------------------------------------------------------------------
inline constexpr const char* kDefaultDatabaseFile = "player.dat";
inline constexpr const char* kBackupFile = "player.bak";  // the database before the last save
inline constexpr const char* kAddedLogsSuffix = ".logs";  // after the database's name: the logs it holds
inline constexpr const char* kLogoutFile = "logout.log";  // lines of the last log no pattern knew
inline constexpr const char* kAliasFile = "aliases.txt";
inline constexpr const char* kFollowStateFile = "follow.state";
inline constexpr const char* kLockFile = "kordex.lock";        // held by whoever saves
inline constexpr const char* kFollowLockFile = "follow.lock";  // held by a follower while it runs
inline constexpr const char* kHtmlFolder = "HTML";             // the framed site
inline constexpr const char* kSiteFolder = "site";             // the web site, by default
// In the web site's folder; never a page name, as those do not start with '.'.
inline constexpr const char* kSiteManifest = ".kordex-site";

// --- the program directory ------------------------------------------------------------------
inline constexpr const char* kIniFile = "Kordex.ini";
inline constexpr const char* kPatternFile = "zwisch.dat";
inline constexpr const char* kReadmeFile = "Kordex.txt";

}  // namespace kordex
