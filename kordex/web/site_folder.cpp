#include "kordex/web/site_folder.h"

#include <filesystem>
#include <system_error>

#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"

namespace kordex {

bool SafeFileName(const std::string& name) {
  if (name.empty() || name.size() > 120 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

SiteFolder::SiteFolder(std::string dir) : dir_(std::move(dir)) {
  if (dir_.empty()) dir_ = "./";
  if (dir_.back() != '/') dir_ += '/';
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (!std::filesystem::is_directory(dir_, ec))
    throw KordexError(ErrorCode::PathNotFound, "cannot create the folder " + dir_);
}

void SiteFolder::Put(const std::string& name, const std::string& bytes) {
  names_.push_back(name);
  if (!SafeFileName(name)) {
    failures_.push_back(name + ": not a plain file name");
    return;
  }
  const std::string path = dir_ + name;
  try {
    if (ReadWholeFile(path) == bytes) {
      ++unchanged_;
      return;
    }
    WriteFileReplacing(path, bytes);
    ++written_;
  } catch (const KordexError& e) {
    failures_.push_back(path + ": " + e.what());
  }
}

}  // namespace kordex
