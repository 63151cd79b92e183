#include "lumora/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <thread>

#include "lumora/bsp_file.h"
#include "lumora/entities.h"
#include "lumora/lighting_phase.h"
#include "lumora/signal_cleanup.h"
#include "lumora/text_numbers.h"

namespace lumora {

const char* const kUsageText =
    "\n"
    "usage: lumora <options> bspfile\n"
    "\n"
    "options list\n"
    "------------\n"
    "[-extra]       - for extra light samplings\n"
    "[-dist dist]   - to tweak the light distance (default = 1.0)\n"
    "[-light min]   - to set the minimum light level (default = 0 )\n"
    "[-threads num] - number of threads (default = all cores)\n"
    "[-range range] - to tweak the light range fade (default = 0.5)\n"
    "[-nolit]       - no coloured-light .lit file beside the map";

namespace {

int32_t HardwareThreads() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int32_t>(count);
}

}  // namespace

void PrintBanner() {
  std::fputs("v1.00, last compiled 21/5/97.\n", stdout);
  std::fputs("lumora relights the faces of a compiled Zentor map\n", stdout);
  std::fputs("from the light entities it holds.\n", stdout);
  std::fputs("----- LightFaces ----\n", stdout);
}

RunOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  RunOptions options;
  options.settings.threadCount = HardwareThreads();
  size_t i = 0;
  // An option that needs a value must have one; otherwise the command line is wrong.
  auto value = [&]() -> const std::string& {
    if (i + 1 >= arguments.size()) FatalError("%s", kUsageText);
    return arguments[++i];
  };
  for (; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-threads") {
      const int32_t n = LeadingInteger(value());
      options.settings.threadCount = n < 1 ? 1 : n;
    } else if (argument == "-nolit") {
      options.settings.litFile = false;
    } else if (argument == "-extra") {
      options.settings.extraSampling = true;
      std::fputs("extra sampling enabled\n", stdout);
    } else if (argument == "-dist") {
      options.settings.scaledist = static_cast<float>(LeadingReal(value()));
      std::fputs("scaledist adjusted\n", stdout);
    } else if (argument == "-range") {
      options.settings.rangescale = static_cast<float>(LeadingReal(value()));
      std::fputs("rangescale adjusted\n", stdout);
    } else if (argument == "-light") {
      const int32_t n = LeadingInteger(value());
      if (n < 0 || n > 255) FatalError("Invalid -light value.  Valid range (0 - 255)");
      options.settings.minimumLight = n;
      std::fputs("minimum light level adjusted\n", stdout);
    } else if (!argument.empty() && argument[0] == '-') {
      FatalError("Unknown option \"%s\"", argument.c_str());
    } else {
      break;
    }
  }
  if (i == arguments.size()) FatalError("%s", kUsageText);
  for (; i < arguments.size(); ++i) {
    // Options come before the maps: one after them is a mistake, not a map named "-extra".
    if (!arguments[i].empty() && arguments[i][0] == '-') FatalError("%s", kUsageText);
    options.mapPaths.push_back(AppendDefaultExtension(arguments[i], ".bsp"));
  }
  return options;
}

std::string AppendDefaultExtension(const std::string& path, const std::string& extension) {
  for (size_t i = path.size(); i-- > 1;) {
    if (path[i] == '/') break;
    if (path[i] == '.') return path;
  }
  return path + extension;
}

void RelightMap(const std::string& mapPath, const LightSettings& settings) {
  const std::time_t start = std::time(nullptr);
  RefuseReadOnlyMap(mapPath);
  RemoveLeftoversOfMap(mapPath);
  const auto tables = AllocateBspTables();
  EntityTable entities;
  LoadBSPFile(*tables, mapPath);
  LoadEntities(*tables, entities);
  // A .lit is written where lights have colour or one was there: engines that find it use
  // it instead of the map's lighting, so it must never be left from an older lighting.
  const std::string litPath = LitPathOf(mapPath);
  struct stat status;
  const bool litThere = stat(litPath.c_str(), &status) == 0;
  LightSettings run = settings;
  const bool writesLit = settings.litFile && (entities.HasColor() || litThere);
  run.colored = writesLit;
  LightingPhase(*tables, entities, run);
  BuildEntityText(entities, *tables);
  SaveBSPFile(*tables, mapPath);
  if (writesLit) {
    try {
      ScopedFatalErrorThrows throws;
      SaveLitFile(*tables, litPath);
    } catch (const FatalErrorException& error) {
      const bool removed = std::remove(litPath.c_str()) == 0;
      FatalError("%s; %s", error.what(),
                 removed ? "the old .lit, which no longer matches the map, is removed"
                         : "the old .lit no longer matches the map");
    }
  } else if (litThere) {
    if (std::remove(litPath.c_str()) == 0)
      std::printf("Removed %s: with -nolit it would no longer match the map\n", litPath.c_str());
    else
      FatalError("Cannot remove %s, which no longer matches the map: %s", litPath.c_str(), std::strerror(errno));
  }
  const std::time_t end = std::time(nullptr);
  std::printf("%5.1f seconds elapsed\n", static_cast<double>(end - start));
  std::fflush(stdout);
}

int RunLumora(const std::vector<std::string>& arguments) {
  PrintBanner();
  const RunOptions options = ParseCommandLine(arguments);
  RemoveTemporaryFileOnSignals();
  int exitCode = 0;
  for (const std::string& mapPath : options.mapPaths) {
    if (options.mapPaths.size() > 1) std::printf("%s\n", mapPath.c_str());
    // A map that fails is left as it was, and the next one is relit all the same.
    try {
      ScopedFatalErrorThrows throws;
      try {
        RelightMap(mapPath, options.settings);
      } catch (const std::bad_alloc&) {
        FatalError("Not enough memory to relight %s", mapPath.c_str());
      }
    } catch (const FatalErrorException& error) {
      PrintFatalError(error.what());
      exitCode = 1;
    }
  }
  return exitCode;
}

}  // namespace lumora
