/*
 * Ties a fresh directory to an object's lifetime and copies whole files in binary mode, so that
 * line endings stay unchanged.
 */
#pragma once
// A temporary directory per test, and whole-file helpers for the store tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kordex::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kordex-store-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer itself, hence the writable data().
    path_ = ::mkdtemp(pattern.data());
    path_ += "/";
  }
  ~TempDir() {
    std::error_code ec;
    // Owner rights are added first, since a directory without write permission cannot be emptied;
    // failures land in ec.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void PutFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace kordex::testing
