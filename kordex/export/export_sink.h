#pragma once
// Where the exports write. Every page and copied picture goes through an ExportSink, so tests
// can collect the files in memory or make a write fail on purpose; DiskSink is the real one.
// Page is the text of one file being built: 8-bit bytes with CR LF after every line.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kordex/platform/dialogs.h"

namespace kordex {

// A sink's files may be written from several threads at once, each file by one of them.
class ExportSink {
 public:
  // A file written in pieces, so a page of hundreds of megabytes is never held whole.
  class File {
   public:
    virtual ~File() = default;
    // After the first failure the rest is dropped; Close gives the reason.
    virtual void Append(std::string_view bytes) = 0;
    // Empty on success, else why the file could not be written.
    virtual std::string Close() = 0;
  };

  virtual ~ExportSink() = default;
  // Makes sure the directory exists; false when it does not and cannot be created.
  virtual bool MakeDirectory(const std::string& dir) = 0;
  // Replaces the file with bytes. Returns an empty text on success, else why it failed.
  virtual std::string WriteFile(const std::string& path, const std::string& bytes) = 0;
  // Replaces the file with what is appended until Close. This one collects the pieces and
  // hands them to WriteFile at Close.
  virtual std::unique_ptr<File> Create(const std::string& path);
};

class DiskSink : public ExportSink {
 public:
  bool MakeDirectory(const std::string& dir) override;
  std::string WriteFile(const std::string& path, const std::string& bytes) override;
  std::unique_ptr<File> Create(const std::string& path) override;
};

// Keeps every file in memory by path; the latest write of a path wins.
class MemorySink : public ExportSink {
 public:
  bool MakeDirectory(const std::string& dir) override;
  std::string WriteFile(const std::string& path, const std::string& bytes) override;
  std::map<std::string, std::string> files;
  std::vector<std::string> directories;

 private:
  std::mutex mutex_;
};

// Names, titles and cell texts come from the server's players and the user: every text put
// into a page goes through this, so a name cannot add markup to the site.
std::string HtmlEscape(std::string_view text);

// The pages are written byte for byte in the game's 8-bit character set; a browser shows
// its glyph bytes right only when the page says so.
inline constexpr const char* kCharsetMeta =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">";

class Page {
 public:
  Page() = default;
  // A page whose text goes to file a piece at a time as it grows; Flush sends the rest.
  explicit Page(ExportSink::File& file) : file_(&file) {}

  // Markup (or any text) and a line end.
  void Line(std::string_view text = {}) {
    bytes_ += text;
    bytes_ += "\r\n";
    if (file_ && bytes_.size() >= kPiece) Flush();
  }
  // Text without a line end, for the few places where a line is built in parts.
  void Append(std::string_view text) { bytes_ += text; }
  // Text as HtmlEscape gives it, without a copy of its own.
  void AppendEscaped(std::string_view text);
  // The decimal text of a number.
  void AppendNumber(int32_t value);
  // The text not yet sent to the file (all of it for a page without a file).
  const std::string& Bytes() const { return bytes_; }
  // "<HTML>" and a head that declares the character set: the first lines of a page.
  void Start();
  void Flush();

 private:
  static constexpr size_t kPiece = size_t{1} << 16;
  std::string bytes_;
  ExportSink::File* file_ = nullptr;
};

// Writes the pages of one export and remembers the files that could not be written, so an
// export reports each failed file once, in one message at its end, and still writes the rest.
// Pages given to WriteLater are made and written on other threads while the caller goes on
// with the next selection; failures are reported in the order the files were asked for.
class ExportWriter {
 public:
  // Makes the text of a page into a page that writes itself to its file.
  using PageMaker = std::function<void(Page&)>;

  ExportWriter(ExportSink& sink, Dialogs& dialogs) : sink_(sink), dialogs_(dialogs) {}
  ~ExportWriter();
  ExportWriter(const ExportWriter&) = delete;
  ExportWriter& operator=(const ExportWriter&) = delete;

  ExportSink& Sink() { return sink_; }
  Dialogs& Messages() { return dialogs_; }

  // Writes the file; a failure is recorded (path and reason) and false returned.
  bool Write(const std::string& path, const std::string& bytes);
  bool Write(const std::string& path, const Page& page) { return Write(path, page.Bytes()); }
  // Makes and writes the page on a writing thread. cells (the table cells make holds) bounds
  // what waits: the call blocks while the pages in hand hold more than a budget. make must
  // own what it reads; an exception it throws comes out of Wait.
  void WriteLater(std::string path, size_t cells, PageMaker make);
  // Waits until every page given to WriteLater is written.
  void Wait();
  // The message for every file that failed since the last report, if any; then forgets them.
  void ReportFailures();
  // Every page written first.
  const std::vector<std::string>& Failures();

 private:
  struct Job {
    size_t order;
    std::string path;
    size_t cells;
    PageMaker make;
  };
  void Record(size_t order, std::string failure);
  void Work();
  void Run(Job& job);

  ExportSink& sink_;
  Dialogs& dialogs_;
  size_t calls_ = 0;  // files asked for, the order of their failures
  std::vector<std::pair<size_t, std::string>> failed_;
  std::vector<std::string> failures_;
  std::mutex mutex_;
  std::condition_variable work_;  // a page to write, or the end
  std::condition_variable done_;  // a page written
  std::deque<Job> jobs_;
  size_t inHand_ = 0;   // cells of the pages waiting or being written
  size_t running_ = 0;  // pages being written
  bool stopping_ = false;
  std::exception_ptr error_;
  std::vector<std::thread> threads_;
};

}  // namespace kordex
