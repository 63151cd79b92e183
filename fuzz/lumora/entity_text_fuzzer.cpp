// The input as the entities lump: parsed, targets resolved and the text rebuilt. A fatal
// error is a fine outcome; a rebuilt text that cannot be parsed again is not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "lumora/bsp_file.h"
#include "lumora/entities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto tables = lumora::AllocateBspTables();
  tables->entdata.assign(data, data + size);
  tables->entdatasize = static_cast<int32_t>(size);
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
