#pragma once
// The check of the database tests and of the model fuzzers: a model saves to a database text
// that loads and saves again to the same text.

#include <string>

#include "kordex/store/database_file.h"

namespace kordex::testing {

inline bool SavesAndLoadsToTheSameText(const StatisticsModel& model, const DatabaseOptions& options) {
  const std::string saved = WriteDatabase(model, options);
  StatisticsModel loaded;
  DatabaseOptions loadedOptions;
  return ReadDatabase(saved, loaded, loadedOptions).outcome == LoadOutcome::Loaded &&
         WriteDatabase(loaded, loadedOptions) == saved;
}

}  // namespace kordex::testing
