#pragma once
// A Desktop fake for tests: nothing is started; every request is recorded in order and
// answered from the fields set in advance.

#include <string>
#include <vector>

#include "kordex/platform/desktop.h"

namespace kordex::testing {

class RecordingDesktop : public Desktop {
 public:
  int StartProgram(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    return startFails ? 0 : static_cast<int>(started.size()) + 1000;
  }
  std::optional<std::string> RunAndCapture(const std::vector<std::string>& argv) override {
    ran.push_back(argv);
    return captured;
  }
  bool OpenWithDefaultHandler(const std::string& pathOrAddress) override {
    opened.push_back(pathOrAddress);
    return !startFails;
  }
  std::string FindDefaultBrowser() override {
    ++browserLookups;
    return defaultBrowser;
  }

  // Answers.
  bool startFails = false;
  std::optional<std::string> captured;
  std::string defaultBrowser;
  // What was asked for.
  std::vector<std::vector<std::string>> started;
  std::vector<std::vector<std::string>> ran;
  std::vector<std::string> opened;
  int browserLookups = 0;
};

}  // namespace kordex::testing
