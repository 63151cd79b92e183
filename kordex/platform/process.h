#pragma once
// Starting other programs. Programs are always started with an argument list, never through
// a shell, so no name or path given by the user can change the command.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kordex {

// Starts argv[0] (looked up in PATH when it holds no "/") with the arguments; does not wait.
// Returns the process id, or 0 when the program could not be started.
int StartProgram(const std::vector<std::string>& argv);

// Starts the program as StartProgram does and gives it a moment to fail: false when it could
// not be started or ended within `moment` with an error; true when it succeeded or still runs
// (then nobody waits for it). An opener that finds no program for a file fails at once.
bool StartAndWatch(const std::vector<std::string>& argv, std::chrono::milliseconds moment);

// Runs the program to its end and returns what it wrote to standard output, or std::nullopt
// when it could not be started or did not exit with 0.
std::optional<std::string> RunAndCapture(const std::vector<std::string>& argv);

// The full path of a program found in PATH (or argv0 itself when it holds a "/" and is
// executable); empty when there is none.
std::string FindInPath(const std::string& program);

// The entries of a colon-separated list such as PATH, empty entries included.
std::vector<std::string> SplitColonList(const std::string& list);

// The absolute path of the running executable.
std::string ExecutablePath();

// Lets the heap grow in steps of megabytes: the threads that read a large database would
// otherwise wait on one another for every small step. Called once, at a program's start.
void GrowHeapInLargeSteps();

// The build id the linker gave the running executable, in hex: the same for the same code,
// another for any other build. Empty when the program has none.
std::string ProgramBuildId();

}  // namespace kordex
