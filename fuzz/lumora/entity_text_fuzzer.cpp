// The input as the entities lump: parsed, targets resolved and the text rebuilt. A fatal
// error is a fine outcome; a rebuilt text that cannot be parsed again is not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lumora/bsp_file.h"
#include "lumora/entities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto tables = lumora::AllocateBspTables();
  const size_t length = std::min<size_t>(size, lumora::MAX_MAP_ENTSTRING);
  std::memcpy(tables->entdata, data, length);
  tables->entdatasize = static_cast<int32_t>(length);
  lumora::ScopedFatalErrorThrows throws;
  try {
    lumora::EntityTable table;
    lumora::LoadEntities(*tables, table);
    lumora::BuildEntityText(table, *tables);
  } catch (const lumora::FatalErrorException&) {
    return 0;
  }
  try {
    lumora::EntityTable again;
    lumora::LoadEntities(*tables, again);
  } catch (const lumora::FatalErrorException& error) {
    std::fprintf(stderr, "the rebuilt entity text cannot be parsed again: %s\n", error.what());
    std::abort();
  }
  return 0;
}
