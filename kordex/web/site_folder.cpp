#include "kordex/web/site_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "common/safe_save.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"

namespace kordex {

namespace {

// A page goes to a temporary file beside it and is renamed over it, so a web server never
// serves half a page. It is not flushed to disk page by page: a site of thousands of pages
// would wait on the disk for each one. A page a crash leaves empty or old no longer matches
// its stamp in the manifest (inode, size, times), so the next export makes it again.
void WritePage(const std::string& path, const std::string& bytes) {
  std::string temporary;
  const int fd = common::CreateTemporaryFile(path, temporary);
  try {
    if (::fchmod(fd, common::NewFileMode()) != 0) throw std::runtime_error(std::strerror(errno));
    common::WriteAll(fd, bytes);
    if (::rename(temporary.c_str(), path.c_str()) != 0) throw std::runtime_error(std::strerror(errno));
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  // Closed after the rename: until then its lock tells a starting export the file is in use.
  if (::close(fd) != 0) throw std::runtime_error(std::strerror(errno));
}

// The file at path as the manifest knows it; nothing when it is not a plain file.
std::optional<SiteFolder::FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  auto ns = [](const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
  return SiteFolder::FileStamp{static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size), ns(st.st_mtim),
                               ns(st.st_ctim)};
}

constexpr const char* kManifestHeading = "kordex site manifest 1 ";

// The bytes of pages waiting for the writing thread, at most: the pages are made faster than
// a disk takes them.
constexpr size_t kWaitingBytes = 16 << 20;

}  // namespace

class SiteFolder::Writer {
 public:
  explicit Writer(std::string dir) : dir_(std::move(dir)), thread_([this] { Work(); }) {}
  ~Writer() { Finish(); }

  // Writes what is waiting, then ends the thread.
  void Finish() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    ready_.notify_one();
    thread_.join();
  }

  struct Page {
    size_t order;
    std::string name, bytes;
    std::optional<uint64_t> inputs;
  };
  void Add(Page page) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return waiting_ < kWaitingBytes || pages_.empty(); });
    waiting_ += page.bytes.size();
    pages_.push_back(std::move(page));
    ready_.notify_one();
  }

  // What the thread did; read after Finish.
  int written = 0, unchanged = 0;
  std::map<size_t, std::string> failed;
  std::map<std::string, Entry> entries;

 private:
  void Work() {
    for (;;) {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return closing_ || !pages_.empty(); });
      if (pages_.empty()) return;
      Page page = std::move(pages_.front());
      pages_.pop_front();
      waiting_ -= page.bytes.size();
      room_.notify_one();
      lock.unlock();
      Write(page);
    }
  }

  void Write(const Page& page) {
    const std::string path = dir_ + page.name;
    try {
      if (ReadWholeFile(path) == page.bytes) {
        ++unchanged;
      } else {
        WritePage(path, page.bytes);
        ++written;
      }
    } catch (const std::exception& e) {
      failed[page.order] = path + ": " + e.what();
      return;
    }
    if (!page.inputs) return;
    if (const auto stamp = StampOf(path)) entries[page.name] = {*page.inputs, *stamp};
  }

  const std::string dir_;
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::deque<Page> pages_;
  size_t waiting_ = 0;
  bool closing_ = false;
  std::thread thread_;  // last: it starts once everything else is there
};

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
  const std::string refusal = "cannot create the folder " + dir_;
  if (ec.value() == EROFS) throw PathError(EROFS, refusal);
  if (!std::filesystem::is_directory(dir_, ec)) throw KordexError(ErrorCode::PathNotFound, refusal);
  removed_ = common::RemoveLeftoverTemporaries(
      dir_, [](std::string_view target) { return target == kSiteManifest || SafeFileName(std::string(target)); });
}

SiteFolder::~SiteFolder() = default;
SiteFolder::SiteFolder(SiteFolder&&) noexcept = default;

void SiteFolder::OpenManifest(const std::string& key) {
  key_ = key;
  last_.clear();
  const auto text = ReadWholeFile(dir_ + kSiteManifest);
  std::istringstream in(text.value_or(""));
  std::string line;
  if (key.empty() || !std::getline(in, line) || line != kManifestHeading + key) return;
  std::map<std::string, Entry> read;
  while (std::getline(in, line)) {
    Entry e;
    char name[128];
    if (std::sscanf(line.c_str(), "%16" SCNx64 " %" SCNu64 " %" SCNu64 " %" SCNd64 " %" SCNd64 " %127s", &e.inputs,
                    &e.file.inode, &e.file.size, &e.file.modified, &e.file.changed, name) != 6 ||
        !SafeFileName(name))
      return;  // not a manifest this program wrote: nothing is kept
    read[name] = e;
  }
  last_ = std::move(read);
}

bool SiteFolder::Keep(const std::string& name, uint64_t inputs) {
  const auto it = last_.find(name);
  if (it == last_.end() || it->second.inputs != inputs || StampOf(dir_ + name) != it->second.file) return false;
  names_.push_back(name);
  next_[name] = it->second;
  ++unchanged_;
  ++kept_;
  return true;
}

void SiteFolder::Put(const std::string& name, std::string bytes, std::optional<uint64_t> inputs) {
  names_.push_back(name);
  const size_t order = puts_++;
  if (!SafeFileName(name)) {
    failed_[order] = name + ": not a plain file name";
    return;
  }
  if (!writer_) writer_ = std::make_unique<Writer>(dir_);
  writer_->Add({order, name, std::move(bytes), inputs});
}

void SiteFolder::Flush() {
  if (writer_) {
    writer_->Finish();
    written_ += writer_->written;
    unchanged_ += writer_->unchanged;
    failed_.merge(writer_->failed);
    next_.merge(writer_->entries);
    writer_.reset();
  }
  for (auto& [order, failure] : failed_) failures_.push_back(std::move(failure));
  failed_.clear();
}

void SiteFolder::SaveManifest() {
  Flush();
  if (key_.empty()) return;
  std::string text = kManifestHeading + key_ + "\n";
  for (const auto& [name, e] : next_) {
    char line[256];
    std::snprintf(line, sizeof line, "%016" PRIx64 " %" PRIu64 " %" PRIu64 " %" PRId64 " %" PRId64 " %s\n", e.inputs,
                  e.file.inode, e.file.size, e.file.modified, e.file.changed, name.c_str());
    text += line;
  }
  const std::string path = dir_ + kSiteManifest;
  try {
    WritePage(path, text);
  } catch (const std::exception& e) {
    failures_.push_back(path + ": " + e.what());
  }
}

}  // namespace kordex
