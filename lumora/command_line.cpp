#include "lumora/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    "[-nolit]       - no coloured-light .lit file beside the map\n"
    "[-o file]      - write the relit map to file, leaving the map as it is\n"
    "[-check]       - report what a run would do and write nothing";

namespace {

constexpr int32_t kMostThreads = 4096;

int32_t HardwareThreads() {
  const unsigned count = std::thread::hardware_concurrency();
  // The standard library returns 0 when it cannot tell the number of cores; one thread is used
  // then.
  return count == 0 ? 1 : static_cast<int32_t>(count);
}

// The whole argument as a decimal number of digits within [low, high], else low - 1, which
// the caller refuses.
int64_t WholeNumber(const std::string& text, int64_t low, int64_t high) {
  size_t i = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return low - 1;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return low - 1;
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 40);
  }
  value = text[0] == '-' ? -value : value;
  return value < low || value > high ? low - 1 : value;
}

// A real number (the whole argument) of at least low and finite; the run stops otherwise.
float RealOption(const std::string& option, const std::string& text, double low, bool lowAllowed) {
  double value = 0;
  // Beyond single precision it would be infinite.
  if (!ReadReals(text, &value, 1) || value < low || (!lowAllowed && value == low) || value > 3e38)
    FatalError("Invalid %s value \"%s\": a real number %s %g%s", option.c_str(), text.c_str(),
               lowAllowed ? "of at least" : "above", low, kUsageText);
  return static_cast<float>(value);
}

// What a run would do to the map, printed by -check.
void ReportCheck(const BspTables& tables, const EntityTable& entities, const std::string& litPath,
                 bool writesLit, bool litThere) {
  int lit = 0;
  for (int f = 0; f < tables.faceCount; ++f) {
    const int texinfo = tables.faces[f].texInfoIndex;
    lit += texinfo >= 0 && texinfo < tables.texinfoCount &&
           !(tables.texinfo[texinfo].flags & TEX_SPECIAL);
  }
  int lights = 0;
  for (const EntityRecord& e : entities.entities) lights += e.light != 0;
  std::printf("%d faces, %d to light\n", tables.faceCount, lit);
  std::printf("%d lights, %zu sun directions%s\n", lights, entities.world.suns.size(),
              entities.HasColor() ? ", coloured" : "");
  std::printf("%i switchable light styles\n",
              static_cast<int>(entities.switchableStyleNames.size()));
  if (writesLit)
    std::printf("%s would be written\n", litPath.c_str());
  else if (litThere)
    std::printf("%s would be removed\n", litPath.c_str());
  std::printf("nothing written\n");
  std::fflush(stdout);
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
    if (argument == "-help" || argument == "--help" || argument == "-h") {
      options.help = true;
      return options;
    } else if (argument == "-threads") {
      const std::string& text = value();
      const int64_t n = WholeNumber(text, 1, kMostThreads);
      if (n < 1)
        FatalError("Invalid -threads value \"%s\": a whole number from 1 to %d%s", text.c_str(),
                   kMostThreads, kUsageText);
      options.settings.threadCount = static_cast<int32_t>(n);
    } else if (argument == "-o") {
      options.output.path = value();
    } else if (argument == "-check") {
      options.output.checkOnly = true;
    } else if (argument == "-nolit") {
      options.settings.litFile = false;
    } else if (argument == "-extra") {
      options.settings.extraSampling = true;
      std::fputs("extra sampling enabled\n", stdout);
    } else if (argument == "-dist") {
      options.settings.scaledist = RealOption(argument, value(), 0, true);
      std::fputs("scaledist adjusted\n", stdout);
    } else if (argument == "-range") {
      options.settings.rangescale = RealOption(argument, value(), 0, false);
      std::fputs("rangescale adjusted\n", stdout);
    } else if (argument == "-light") {
      const int64_t n = WholeNumber(value(), 0, 255);
      if (n < 0) FatalError("Invalid -light value.  Valid range (0 - 255)");
      options.settings.minimumLight = static_cast<int32_t>(n);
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
  if (!options.output.path.empty() && options.mapPaths.size() > 1)
    FatalError("-o writes one map, not %zu%s", options.mapPaths.size(), kUsageText);
  return options;
}

std::string LinkTarget(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  // A dangling link is left to the load to report.
  if (resolved == nullptr) return path;
  const std::string target = resolved;
  std::free(resolved);
  return target;
}

std::string AppendDefaultExtension(const std::string& path, const std::string& extension) {
  // Index 0 is never looked at, so ".e1" becomes ".e1.bsp". A slash ends the search, so the dot in
  // "maps.d/start" does not count and the result is "maps.d/start.bsp".
  for (size_t i = path.size(); i-- > 1;) {
    if (path[i] == '/') break;
    if (path[i] == '.') return path;
  }
  return path + extension;
}

void RelightMap(const std::string& mapPath, const LightSettings& settings,
                const MapOutput& output) {
  const auto start = std::chrono::steady_clock::now();
  // A symbolic link stays a link: its target is relit in place. The .lit goes beside the name
  // the map is opened by.
  const std::string givenPath = output.path.empty() ? mapPath : output.path;
  const std::string savePath = LinkTarget(givenPath);
  if (!output.checkOnly) {
    RefuseReadOnlyMap(savePath);
    RemoveLeftoversOfMap(savePath);
  }
  const auto tables = AllocateBspTables();
  EntityTable entities;
  LoadBSPFile(*tables, mapPath);
  LoadEntities(*tables, entities);
  // A .lit is written where lights have colour or one was there: engines that find it use
  // it instead of the map's lighting, so it must never be left from an older lighting.
  const std::string litPath = LitPathOf(givenPath);
  struct stat status;
  const bool litThere = stat(litPath.c_str(), &status) == 0;
  LightSettings run = settings;
  const bool writesLit = settings.litFile && (entities.HasColor() || litThere);
  run.colored = writesLit;
  run.progress = isatty(STDOUT_FILENO) == 1;
  if (output.checkOnly) {
    ReportCheck(*tables, entities, litPath, writesLit, litThere);
    return;
  }
  LightingPhase(*tables, entities, run);
  BuildEntityText(entities, *tables);
  SaveBSPFile(*tables, savePath);
  if (writesLit) {
    try {
      ScopedFatalErrorThrows throws;
      SaveLitFile(*tables, litPath);
    } catch (const FatalErrorException& error) {
      if (std::remove(litPath.c_str()) == 0)
        FatalError("%s; the old .lit, which no longer matches the map, is removed", error.what());
      // Where no .lit was there, none is left to warn of.
      if (errno == ENOENT) FatalError("%s", error.what());
      FatalError("%s; the old .lit no longer matches the map", error.what());
    }
  } else if (litThere) {
    if (std::remove(litPath.c_str()) == 0)
      std::printf("Removed %s: with -nolit it would no longer match the map\n", litPath.c_str());
    else
      FatalError("Cannot remove %s, which no longer matches the map: %s", litPath.c_str(),
                 std::strerror(errno));
  }
  std::printf("%5.1f seconds elapsed\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  std::fflush(stdout);
}

int RunLumora(const std::vector<std::string>& arguments) {
  PrintBanner();
  const RunOptions options = ParseCommandLine(arguments);
  if (options.help) {
    std::printf("%s\n", kUsageText + 1);
    return 0;
  }
  RemoveTemporaryFileOnSignals();
  int exitCode = 0;
  for (const std::string& mapPath : options.mapPaths) {
    if (options.mapPaths.size() > 1) std::printf("%s\n", mapPath.c_str());
    // A map that fails is left as it was, and the next one is relit all the same.
    try {
      ScopedFatalErrorThrows throws;
      try {
        RelightMap(mapPath, options.settings, options.output);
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
