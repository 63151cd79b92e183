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
  std::string mapPath;  // with its default extension; any length
};

void PrintBanner();
// Reads the arguments after the program name, printing each option's message; stops the run
// through FatalError on an unknown option, a bad value or a wrong argument count.
RunOptions ParseCommandLine(const std::vector<std::string>& arguments);
// Appends extension unless the last path component (after its first character) has a dot.
std::string AppendDefaultExtension(const std::string& path, const std::string& extension);

// The whole run: banner, options, load, entities, lighting, entity text, save, elapsed time.
// Returns the exit code of a complete run (0); fatal errors end the process.
int RunLumora(const std::vector<std::string>& arguments);

}  // namespace lumora
