// The input as the ini file "Kordex.ini", read by KordexIniLoad and written back. Any
// content must give settings, falling back to the defaults.
#include <cstddef>
#include <cstdint>

#include "fuzz/scratch_dir.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzing::ScratchDir scratch("kordex-ini");
  scratch.Put(kordex::kIniFile, fuzzing::Bytes(data, size));
  kordex::KordexSettings settings = kordex::DefaultSettings(scratch.Path(), true);
  kordex::KordexIniLoad(settings);
  try {
    kordex::KordexIniSave(settings);
  } catch (const kordex::KordexError&) {
    // A DataDir or database name that cannot be written back is refused, not a fault.
  }
  return 0;
}
