// The input as the pattern file "zwisch.dat", read by LoadDeathString. A refusal (KordexError)
// is a fine outcome.
#include <cstddef>
#include <cstdint>

#include "fuzz/scratch_dir.h"
#include "kordex/analysis/pattern_table.h"
#include "kordex/store/kordex_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzing::ScratchDir scratch("kordex-pattern");
  scratch.Put(kordex::kPatternFile, fuzzing::Bytes(data, size));
  try {
    const kordex::PatternTable table = kordex::LoadDeathString(scratch.Path());
    for (int i = 1; i <= table.PatternCount(); ++i) {
      (void)table.DeathPattern(1, i);
      (void)table.DeathPattern(2, i);
      (void)table.DeathKind(i);
    }
  } catch (const kordex::KordexError&) {
  }
  return 0;
}
