// Runs a built program with an argument list and collects what it prints.
#pragma once

#include <string>
#include <vector>

namespace lumora::testmaps {

struct ProgramResult {
  std::string output;  // standard output
  std::string errors;  // standard error
  int exitCode = -1;   // -1 when the program did not exit normally
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments);

// The built lumora and the folder of the built programs.
std::string LumoraProgram();
std::string BuiltProgram(const std::string& name);

// A fresh empty folder for one test, removed by the destructor.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace lumora::testmaps
