// The input as a name script opened in tessary. A refusal is a fine outcome; a name that is
// read must fit the slots, hold no code a name cannot hold, and come back unchanged from the
// slots and from the script that saving them writes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tessary/glyph_codes.h"
#include "tessary/name_buffer.h"
#include "tessary/name_script.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tessary::ReadScript script =
      tessary::ParseNameScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!script.error.empty()) {
    if (!script.codes.empty()) Fail("a refused script still gave glyphs");
    return 0;
  }
  if (script.codes.size() > static_cast<std::size_t>(tessary::kSlotCount)) Fail("more glyphs than slots");
  for (int code : script.codes) {
    if (code < 1 || code > 255 || tessary::IsHiddenCode(code)) Fail("a code no name can hold");
  }
  tessary::NameBuffer buffer;
  buffer.Load(script.codes);
  if (buffer.ScriptCodes() != script.codes) Fail("the slots do not give back the name");
  const tessary::ReadScript again = tessary::ParseNameScript(tessary::NameScriptBytes(buffer.ScriptCodes()));
  if (!again.error.empty() || again.codes != script.codes) Fail("the saved script does not read back");
  return 0;
}
