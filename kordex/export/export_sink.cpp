/*
 * Carries page text to its file and remembers what failed. Write works on the calling thread,
 * while WriteLater queues a job that Work takes up and Run writes through a file from the sink,
 * piece by piece. The queue, the budget and the failure list are shared under one mutex. Wait
 * brings the threads' results back to the caller, and both Failures and ReportFailures go through
 * it first.
 */
#include "kordex/export/export_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "common/html.h"
#include "kordex/platform/parallel.h"

namespace kordex {

namespace {

// An empty text means success to the callers, so an error number of 0 still has to yield some
// words.
std::string Reason(int error) { return error != 0 ? std::strerror(error) : "write failed"; }

// Collects the pieces and writes them with the sink's WriteFile at Close.
class CollectedFile : public ExportSink::File {
 public:
  CollectedFile(ExportSink& sink, std::string path) : sink_(sink), path_(std::move(path)) {}
  void Append(std::string_view bytes) override { bytes_ += bytes; }
  // Nothing reaches the sink before this call, so a file dropped without Close is never written.
  std::string Close() override { return sink_.WriteFile(path_, bytes_); }

 private:
  ExportSink& sink_;
  std::string path_;
  std::string bytes_;
};

class DiskFile : public ExportSink::File {
 public:
  // A failed open is kept as the error. Append then does nothing, and Close hands the reason back.
  explicit DiskFile(const std::string& path) : fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
    if (fd_ < 0) error_ = Reason(errno);
  }
  ~DiskFile() override {
    if (fd_ >= 0) close(fd_);
  }
  void Append(std::string_view bytes) override {
    // write may take only part of the bytes: if 40000 of 65536 are accepted, the loop goes on with
    // the other 25536. An interrupted call is repeated, and any other failure ends the loop for
    // good.
    while (error_.empty() && !bytes.empty()) {
      const ssize_t n = write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = Reason(n < 0 ? errno : 0);
        break;
      }
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }
  // An error from close counts as a failed write, but an earlier error is the one reported.
  // Setting the descriptor to -1 keeps the destructor from closing it a second time.
  std::string Close() override {
    if (fd_ >= 0 && close(fd_) != 0 && error_.empty()) error_ = Reason(errno);
    fd_ = -1;
    return error_;
  }

 private:
  int fd_;
  std::string error_;
};

}  // namespace

std::unique_ptr<ExportSink::File> ExportSink::Create(const std::string& path) {
  return std::make_unique<CollectedFile>(*this, path);
}

std::unique_ptr<ExportSink::File> DiskSink::Create(const std::string& path) { return std::make_unique<DiskFile>(path); }

bool DiskSink::MakeDirectory(const std::string& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  // Only the last part of the path is created, so the parent directory must exist.
  return std::filesystem::create_directory(dir, ec) && !ec;
}

std::string DiskSink::WriteFile(const std::string& path, const std::string& bytes) {
  // Clearing errno keeps an old, unrelated error out of the reason. The close is checked as well,
  // because buffered bytes may fail only then.
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (out) return {};
  return Reason(errno);
}

bool MemorySink::MakeDirectory(const std::string& dir) {
  std::lock_guard lock(mutex_);
  directories.push_back(dir);
  return true;
}

std::string MemorySink::WriteFile(const std::string& path, const std::string& bytes) {
  std::lock_guard lock(mutex_);
  files[path] = bytes;
  return {};
}

std::string HtmlEscape(std::string_view text) { return common::HtmlEscaped(text); }

void Page::AppendEscaped(std::string_view text) { common::AppendHtmlEscaped(bytes_, text); }

void Page::AppendNumber(int32_t value) {
  // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  bytes_.append(digits, static_cast<size_t>(end - digits));
}

void Page::Start() {
  Line("<HTML>");
  Line(std::string("<HEAD>") + kCharsetMeta + "</HEAD>");
}

void Page::Flush() {
  if (!file_) return;
  file_->Append(bytes_);
  bytes_.clear();
}

// Pages still queued are written before the threads end, because Work returns only once the queue
// is empty.
ExportWriter::~ExportWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool ExportWriter::Write(const std::string& path, const std::string& bytes) {
  // The counter is raised here without the lock, so Write and WriteLater must be called from one
  // and the same thread.
  const size_t order = calls_++;
  const std::string error = sink_.WriteFile(path, bytes);
  if (error.empty()) return true;
  Record(order, path + " (" + error + ")");
  return false;
}

void ExportWriter::Record(size_t order, std::string failure) {
  std::lock_guard lock(mutex_);
  failed_.emplace_back(order, std::move(failure));
}

void ExportWriter::WriteLater(std::string path, size_t cells, PageMaker make) {
  // Tables of the largest kind (a year's totals of one title, some 4 million cells of four
  // bytes) for every thread and a few waiting; more would only hold memory.
  constexpr size_t kBudget = size_t{32} << 20;
  if (threads_.empty()) {
    // One core is left to the caller: 2 cores give one thread and 8 give the maximum of four. The
    // threads start with the first queued page.
    const size_t count = std::clamp<size_t>(CoreCount() - 1, 1, 4);
    for (size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
  }
  std::unique_lock lock(mutex_);
  // With 30 million cells in hand, a page of 4 million waits, as the budget is about 33.5 million.
  // A page larger than the whole budget is let in once nothing else is in hand, or it would wait
  // forever.
  done_.wait(lock, [&] { return inHand_ == 0 || inHand_ + cells <= kBudget; });
  inHand_ += cells;
  jobs_.push_back(Job{calls_++, std::move(path), cells, std::move(make)});
  lock.unlock();
  work_.notify_one();
}

void ExportWriter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    lock.unlock();
    Run(job);
    job.make = nullptr;  // what it held goes before the budget says so
    lock.lock();
    --running_;
    inHand_ -= job.cells;
    done_.notify_one();
  }
}

void ExportWriter::Run(Job& job) {
  try {
    const std::unique_ptr<ExportSink::File> file = sink_.Create(job.path);
    Page page(*file);
    job.make(page);
    page.Flush();
    std::string error = file->Close();
    if (!error.empty()) Record(job.order, job.path + " (" + error + ")");
  } catch (...) {
    std::lock_guard lock(mutex_);
    // Only the first exception is kept for Wait; the thread itself goes on with the next job.
    if (!error_) error_ = std::current_exception();
  }
}

void ExportWriter::Wait() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, since a thread may still be writing the page it took.
  done_.wait(lock, [&] { return jobs_.empty() && running_ == 0; });
  // The exchange clears the exception, so a second Wait does not throw it again.
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  // Threads finish in any order, so the failures are sorted by request number: file 3 comes before
  // file 5 even if 5 failed first.
  std::sort(failed_.begin(), failed_.end());
  for (auto& [order, failure] : failed_) failures_.push_back(std::move(failure));
  failed_.clear();
}

const std::vector<std::string>& ExportWriter::Failures() {
  Wait();
  return failures_;
}

void ExportWriter::ReportFailures() {
  Wait();
  if (failures_.empty()) return;
  if (failures_.size() == 1) {
    dialogs_.Message("Could not write the file " + failures_.front() + "!");
  } else {
    std::string text = "Could not write these files:";
    for (const std::string& f : failures_) text += "\r" + f;
    dialogs_.Message(text);
  }
  failures_.clear();
}

}  // namespace kordex
