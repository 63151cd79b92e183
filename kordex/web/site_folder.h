#pragma once
// The output folder of the web site. Pages are written by file name only (letters, digits,
// '-', '.' and '_', no folders), so nothing is written outside the folder; a page whose bytes
// are already on disk is left as it is, so a second export touches only what changed.

#include <string>
#include <vector>

namespace kordex {

class SiteFolder {
 public:
  // dir is created when missing; raises KordexError naming it when that fails.
  explicit SiteFolder(std::string dir);

  const std::string& Dir() const { return dir_; }

  // Writes the file unless it already holds these bytes. A failure is recorded with its
  // reason and the export goes on with the next file.
  void Put(const std::string& name, const std::string& bytes);

  int Written() const { return written_; }
  int Unchanged() const { return unchanged_; }
  const std::vector<std::string>& Failures() const { return failures_; }
  // Every name put so far, in order.
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::string dir_;  // ends with '/'
  int written_ = 0;
  int unchanged_ = 0;
  std::vector<std::string> failures_;
  std::vector<std::string> names_;
};

// True for a name Put accepts.
bool SafeFileName(const std::string& name);

}  // namespace kordex
