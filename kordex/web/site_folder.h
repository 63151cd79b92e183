#pragma once
// The output folder of the web site. Pages are written by file name only (letters, digits,
// '-', '.' and '_', no folders), so nothing is written outside the folder; a page whose bytes
// are already on disk is left as it is, so a second export touches only what changed.
//
// The folder also keeps a manifest of the last export: for each page, the digest of what it
// was made from and the file as the export left it. A later export of the same program and
// options keeps a page whose digest is unchanged and whose file is still that file, without
// making it again. Anything else (no manifest, another program or options, a page file changed
// or gone) means the page is made again, so the site is always what a full export writes.
//
// Pages are compared and written on a thread of their own while the next ones are made.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kordex/store/data_dir_files.h"

namespace kordex {

class SiteFolder {
 public:
  // dir is created when missing; raises KordexError naming it when that fails. Temporary files
  // that exports cut short left in it are removed (Removed).
  explicit SiteFolder(std::string dir);
  // Waits for the pages put to be written.
  ~SiteFolder();
  SiteFolder(SiteFolder&&) noexcept;

  const std::string& Dir() const { return dir_; }

  // Reads the manifest when it was written under the same key (the program and what every
  // page shares); otherwise no page is kept.
  void OpenManifest(const std::string& key);
  // True when the page was made from inputs with this digest by the last export and its file
  // is as that export left it: the page counts as unchanged and need not be made.
  bool Keep(const std::string& name, uint64_t inputs);

  // Writes the file unless it already holds these bytes, on the writing thread. A failure is
  // recorded with its reason and the export goes on with the next file. With the digest of
  // its inputs, the page goes into the manifest.
  void Put(const std::string& name, std::string bytes, std::optional<uint64_t> inputs = std::nullopt);
  // Waits until every page put is written; the counts and failures below are complete then.
  void Flush();

  // Flushes, then writes the manifest of the pages kept and put with their digests; a failure
  // is recorded.
  void SaveManifest();

  int Written() const { return written_; }
  // Pages left as they were, kept ones included.
  int Unchanged() const { return unchanged_; }
  // Pages kept without being made.
  int Kept() const { return kept_; }
  // In the order the files were put.
  const std::vector<std::string>& Failures() const { return failures_; }
  // The temporary files of pages that no live export held when this one started, removed.
  const std::vector<std::string>& Removed() const { return removed_; }
  // Every name put or kept so far, in order.
  const std::vector<std::string>& Names() const { return names_; }

  // A file as the manifest knows it: any write, rename or touch changes one of these.
  struct FileStamp {
    uint64_t inode = 0, size = 0;
    int64_t modified = 0, changed = 0;  // nanoseconds
    bool operator==(const FileStamp&) const = default;
  };
  struct Entry {
    uint64_t inputs = 0;
    FileStamp file;
  };

 private:
  class Writer;

  std::string dir_;                 // ends with '/'
  std::unique_ptr<Writer> writer_;  // while pages are being written
  size_t puts_ = 0;
  std::map<size_t, std::string> failed_;  // by the order of the put, until Flush
  int written_ = 0;
  int unchanged_ = 0;
  int kept_ = 0;
  std::vector<std::string> failures_;
  std::vector<std::string> removed_;
  std::vector<std::string> names_;
  std::string key_;
  std::map<std::string, Entry> last_;  // the manifest read
  std::map<std::string, Entry> next_;  // the manifest to write
};

// True for a name Put accepts.
bool SafeFileName(const std::string& name);

}  // namespace kordex
