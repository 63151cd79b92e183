// The check both kordex model fuzzers end with: a model saves to a database text that loads
// and saves again to the same text. Aborts, so the fuzzer keeps the input, when it does not.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kordex/platform/silent_dialogs.h"
#include "kordex/store/database_file.h"

namespace fuzzing {

inline void ExpectSaveLoadSave(const kordex::StatisticsModel& model,
                               const kordex::DatabaseOptions& options, const char* what) {
  kordex::SilentDialogs dialogs;
  const std::string saved = kordex::WriteDatabase(model, options);
  kordex::StatisticsModel loaded;
  kordex::DatabaseOptions loadedOptions;
  if (kordex::ReadDatabase(saved, "player.dat", loaded, loadedOptions, dialogs) !=
          kordex::LoadOutcome::Loaded ||
      kordex::WriteDatabase(loaded, loadedOptions) != saved) {
    std::fprintf(stderr, "%s does not save and load to the same text\n", what);
    std::abort();
  }
}

}  // namespace fuzzing
