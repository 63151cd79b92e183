// The input as a console log, added twice to a small model with the shipped pattern file:
// with the plain CTF rules, then with the patched ones, meeting the players and levels of the
// first. Refusals and abandoned logs are fine outcomes; so is a full model or roster, which
// the small limits make likely.
#include <cstddef>
#include <cstdint>

#include "fuzz/scratch_dir.h"
#include "kordex/platform/silent_dialogs.h"
#include "kordex/analysis/add_log.h"
#include "kordex/analysis/pattern_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzing::ScratchDir scratch("kordex-log");
  static const kordex::PatternTable patterns = kordex::LoadDeathString(KORDEX_DATA_DIR "/");
  const std::string log = scratch.Put("game.log", fuzzing::Bytes(data, size));
  kordex::SilentDialogs dialogs;
  kordex::LogProgressObserver observer;
  kordex::StatisticsModel model;
  model.SetArrays(6, 8);
  kordex::AddLogContext context{model, patterns, {}, dialogs, observer, scratch.Path()};
  kordex::AddLogFile(context, log, "plain");
  context.options.PatchCTF = true;
  kordex::AddLogFile(context, log, "patched");
  return 0;
}
