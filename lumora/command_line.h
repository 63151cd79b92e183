// The command line of lumora: banner, options, usage text, map path, and the whole run.
#pragma once

#include <string>
#include <vector>

#include "lumora/settings.h"

namespace lumora {

// The usage text handed to FatalError: starts with a line feed, has none at its end.
extern const char* const kUsageText;

// Where a run's result goes.
struct MapOutput {
  std::string path;        // -o: the relit map goes there, the map stays as it is; empty: in place
  bool checkOnly = false;  // -check: load, report what a run would do, write nothing
};

struct RunOptions {
  bool help = false;  // -help, --help, -h: the usage, and nothing else
  LightSettings settings;
  MapOutput output;
  std::vector<std::string> mapPaths;  // at least one, each with its default extension
};

void PrintBanner();
// Reads the arguments after the program name, printing each option's message; stops the run
// through FatalError on an unknown option, a value that is not a number in range, no map or
// an option after a map, or -o with several maps. A help option ends the reading.
RunOptions ParseCommandLine(const std::vector<std::string>& arguments);
// The file a symbolic link finally leads to; any other path (or a dangling link) as it is.
std::string LinkTarget(const std::string& path);
// Appends extension unless the last path component (after its first character) has a dot.
std::string AppendDefaultExtension(const std::string& path, const std::string& extension);

// One map: load, entities, lighting, entity text, save, .lit, elapsed time (one decimal, from
// a steady clock). Errors stop through
// FatalError before the map is replaced.
void RelightMap(const std::string& mapPath, const LightSettings& settings,
                const MapOutput& output = {});

// The whole run: banner, options, then every map in turn (its path printed first when there
// are several). Returns 0 when every map was relit, 1 when any failed; an error of the
// command line ends the process.
int RunLumora(const std::vector<std::string>& arguments);

}  // namespace lumora
