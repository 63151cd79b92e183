// The input as a database file, current or older layout. Whatever loads must save again,
// and the saved text must load to the same text.
#include <cstddef>
#include <cstdint>

#include "fuzz/kordex/database_round_trip.h"
#include "fuzz/scratch_dir.h"
#include "kordex/platform/silent_dialogs.h"
#include "kordex/store/database_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kordex::SilentDialogs dialogs;
  kordex::StatisticsModel model;
  kordex::DatabaseOptions options;
  if (kordex::ReadDatabase(fuzzing::Bytes(data, size), "player.dat", model, options, dialogs) ==
      kordex::LoadOutcome::Loaded)
    fuzzing::ExpectSaveLoadSave(model, options, "a loaded database");
  return 0;
}
