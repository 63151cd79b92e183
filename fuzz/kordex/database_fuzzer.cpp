// The input as a database file, current or older layout. Whatever loads must save again,
// and the saved text must load to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/scratch_dir.h"
#include "kordex/store/database_file.h"
#include "tests/kordex/support/save_load_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kordex::StatisticsModel model;
  kordex::DatabaseOptions options;
  if (kordex::ReadDatabase(fuzzing::Bytes(data, size), model, options).outcome == kordex::LoadOutcome::Loaded &&
      !kordex::testing::SavesAndLoadsToTheSameText(model, options)) {
    // Aborts, so the fuzzer keeps the input.
    std::fprintf(stderr, "a loaded database does not save and load to the same text\n");
    std::abort();
  }
  return 0;
}
