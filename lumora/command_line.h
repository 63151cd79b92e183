// The command line of lumora: banner, options, usage text, map path, and the whole run.
#pragma once

#include <string>
#include <vector>

#include "lumora/settings.h"

namespace lumora {

// The usage text handed to FatalError: starts with a line feed, has none at its end.
extern const char* const kUsageText;

struct RunOptions {
  LightSettings settings;
  std::vector<std::string> mapPaths;  // at least one, each with its default extension
};

void PrintBanner();
// Reads the arguments after the program name, printing each option's message; stops the run
// through FatalError on an unknown option, a bad value, no map or an option after a map.
RunOptions ParseCommandLine(const std::vector<std::string>& arguments);
// Appends extension unless the last path component (after its first character) has a dot.
std::string AppendDefaultExtension(const std::string& path, const std::string& extension);

// One map: load, entities, lighting, entity text, save, elapsed time. Errors stop through
// FatalError before the map is replaced.
void RelightMap(const std::string& mapPath, const LightSettings& settings);

// The whole run: banner, options, then every map in turn (its path printed first when there
// are several). Returns 0 when every map was relit, 1 when any failed; an error of the
// command line ends the process.
int RunLumora(const std::vector<std::string>& arguments);

}  // namespace lumora
