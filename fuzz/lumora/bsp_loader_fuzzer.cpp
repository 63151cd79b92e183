// A whole lumora run on the input as a map (options, load, entities, lighting, entity text and
// the save onto the same temporary copy). A fatal error is a fine outcome; a relit map that
// lumora cannot read again is not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/scratch_dir.h"
#include "lumora/bsp_file.h"
#include "lumora/command_line.h"
#include "lumora/entities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzing::ScratchDir scratch("lumora-bsp");
  const std::string path = scratch.Put("map.bsp", fuzzing::Bytes(data, size));
  lumora::ScopedFatalErrorThrows throws;
  try {
    // One thread: the run must behave the same at any count, and the fuzzers run side by side.
    const lumora::RunOptions options = lumora::ParseCommandLine({"-threads", "1", path});
    lumora::RelightMap(options.mapPaths[0], options.settings);
  } catch (const lumora::FatalErrorException&) {
    return 0;
  }
  try {
    const auto tables = lumora::AllocateBspTables();
    lumora::EntityTable entities;
    lumora::LoadBSPFile(*tables, path);
    lumora::LoadEntities(*tables, entities);
  } catch (const lumora::FatalErrorException& error) {
    std::fprintf(stderr, "the relit map cannot be read again: %s\n", error.what());
    std::abort();
  }
  return 0;
}
