/*
 * Hands the arguments after the program name to RunLumora, whose result becomes the exit status.
 */
#include <string>
#include <vector>

#include "lumora/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return lumora::RunLumora(arguments);
}
