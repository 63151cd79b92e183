// The input as the ini file "Kordex.ini", read by KordexIniLoad, written back and read again.
// Any content must give settings, falling back to the defaults, and the data directory and
// database name read must come back unchanged from the written file. (The placement is
// written as single-precision numbers, exact only within what a screen holds.)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
    return 0;  // a file that cannot be written is refused, not a fault
  }
  kordex::KordexSettings again = kordex::DefaultSettings(scratch.Path(), true);
  kordex::KordexIniLoad(again);
  if (again.DataDir != settings.DataDir || again.DatabaseFile != settings.DatabaseFile) {
    std::fprintf(stderr, "the ini file does not read back what was written\n");
    std::abort();
  }
  return 0;
}
