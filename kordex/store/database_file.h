#pragma once
// The database file: the whole statistics model, three option values and the browser
// location, in the line syntax of text_fields.h. The current layout starts with the version
// mark "V.90BETA"; the older one starts directly with MaxMaps and has no clan section.
//
// Layout (one value per line): version mark, MaxMaps, MaxPlayers, MapRecordCount N,
// GameCount, minimum points (text), SuicideFactor, column width (text); N + 1 map blocks;
// GameCount again; GameCount + 1 game blocks; LastSkill of every player; browser location
// (text); ClanCount; the clan names; PlayerClan of every player.
// Map block: title, slot count n, the n slot names, then per slot its name again, team,
// its n frag cells (as victim) and its 14 statistics; then the event count E and E + 1
// event pairs (pair 0 two zeros). Game block: name, map count c, the c record numbers.
// Whole numbers are 32-bit; values within 16 bits are written exactly as they always were.

#include <optional>
#include <string>
#include <string_view>

#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"
#include "kordex/store/settings.h"
#include "kordex/store/statistics_model.h"

namespace kordex {

inline constexpr const char* kVersionMark = "V.90BETA";

// Limits written in place of the model's own (the options dialog saves new limits that take
// effect when the file is loaded again).
struct SavedLimits {
  int32_t maxMaps;
  int32_t maxPlayers;
};

// The file's text for the model and options, in the current layout, as the model stands:
// unlike SaveDataToDisk it does not check that the text can be read back.
std::string WriteDatabase(const StatisticsModel& model, const DatabaseOptions& options,
                          std::optional<SavedLimits> limits = std::nullopt);

enum class LoadOutcome {
  Missing,     // no file: empty model of the default limits
  Loaded,      // read completely (current or older layout)
  Unreadable,  // damaged (also empty, or ended early, or holding what could not be saved
               // again): empty model of the default limits
};

// What a load found; the layer above chooses what to tell the user.
struct LoadReport {
  LoadOutcome outcome = LoadOutcome::Loaded;
  // The file is of the older layout: it wants to be saved again in the current layout.
  bool oldVersion = false;
  // Why an Unreadable file could not be read: the number, its text and where (a line, a file).
  std::optional<KordexError> error;
};

// What a save did: no error when the file was written, else the error that stopped it (the
// file on disk is then the previous one).
struct SaveReport {
  std::optional<KordexError> error;

  bool Saved() const { return !error; }
};

// Replaces model (and the options the file holds) by the contents of a database text. When
// the text is the whole of a mapped file, its pages are released as they are read.
LoadReport ReadDatabase(std::string_view content, StatisticsModel& model, DatabaseOptions& options,
                        const MappedFile* mapped = nullptr);

// Writes the database to DataDir + DatabaseFile, after moving the previous file to
// "player.bak". A model holding a value its file could not be read back with (a text with a
// line break, a number out of what it indexes, more than the limits) is not saved: the error
// names the value and the file on disk stays as it was.
SaveReport SaveDataToDisk(const StatisticsModel& model, const DatabaseOptions& options, const KordexSettings& settings,
                          std::optional<SavedLimits> limits = std::nullopt);

// Replaces the model by the contents of DataDir + DatabaseFile, or by an empty model.
LoadReport LoadDataFromDisk(StatisticsModel& model, DatabaseOptions& options, const KordexSettings& settings);

// Moves an unreadable database file aside, to its name + ".damaged-YYYYMMDD-HHMMSS" (local
// time; "-2", "-3"... when taken), so no save replaces it and the backup stays as it was.
// Returns the new path; raises KordexError naming the file when it cannot be moved.
std::string SetDamagedFileAside(const std::string& path);

// The main window's caption after a load or save: "Kordex: " and the database file name.
std::string DatabaseCaption(const KordexSettings& settings);

}  // namespace kordex
