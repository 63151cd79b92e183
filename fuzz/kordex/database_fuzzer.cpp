// The input as a database file, current or older layout. Whatever loads must save again,
// and the saved text must load to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "fuzz/scratch_dir.h"
#include "kordex/platform/silent_dialogs.h"
#include "kordex/store/database_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kordex::SilentDialogs dialogs;
  kordex::StatisticsModel model;
  kordex::DatabaseOptions options;
  const kordex::LoadOutcome outcome =
      kordex::ReadDatabase(fuzzing::Bytes(data, size), "player.dat", model, options, dialogs);
  if (outcome != kordex::LoadOutcome::Loaded) return 0;
  const std::string saved = kordex::WriteDatabase(model, options);
  kordex::StatisticsModel again;
  kordex::DatabaseOptions againOptions;
  if (kordex::ReadDatabase(saved, "player.dat", again, againOptions, dialogs) !=
          kordex::LoadOutcome::Loaded ||
      kordex::WriteDatabase(again, againOptions) != saved) {
    std::fprintf(stderr, "a loaded database does not save and load to the same text\n");
    std::abort();
  }
  return 0;
}
