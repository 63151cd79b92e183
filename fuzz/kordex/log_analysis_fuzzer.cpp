// The input as a console log, added twice to a small model with the shipped pattern file:
// with the plain CTF rules, then with the patched ones, meeting the players and levels of the
// first. Refusals and abandoned logs are fine outcomes; so is a full model or roster, which
// the small limits make likely. Whatever the model then holds, names from the log included,
// must save and load to the same database text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/scratch_dir.h"
#include "kordex/analysis/add_log.h"
#include "kordex/analysis/pattern_table.h"
#include "kordex/platform/silent_dialogs.h"
#include "tests/kordex/support/save_load_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzing::ScratchDir scratch("kordex-log");
  static const kordex::PatternTable patterns = kordex::LoadDeathString(KORDEX_DATA_DIR "/");
  const std::string log = scratch.Put("game.log", fuzzing::Bytes(data, size));
  kordex::SilentDialogs dialogs;
  kordex::LogProgressObserver observer;
  kordex::StatisticsModel model;
  model.SetArrays(6, 8);
  model.SetMapName(0, "All Data");  // as every load leaves the model the program starts with
  kordex::AddLogContext context{model, patterns, {}, dialogs, observer, scratch.Path(), ""};
  kordex::AddLogFile(context, log, "plain");
  context.options.PatchCTF = true;
  kordex::AddLogFile(context, log, "patched");

  if (!kordex::testing::SavesAndLoadsToTheSameText(model, kordex::DatabaseOptions())) {
    // Aborts, so the fuzzer keeps the input.
    std::fprintf(stderr, "the analysed model does not save and load to the same text\n");
    std::abort();
  }
  return 0;
}
