#pragma once
// Where the exports write. Every page and copied picture goes through an ExportSink, so tests
// can collect the files in memory or make a write fail on purpose; DiskSink is the real one.
// Page is the text of one file being built: 8-bit bytes with CR LF after every line.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kordex/platform/dialogs.h"

namespace kordex {

class ExportSink {
 public:
  virtual ~ExportSink() = default;
  // Makes sure the directory exists; false when it does not and cannot be created.
  virtual bool MakeDirectory(const std::string& dir) = 0;
  // Replaces the file with bytes. Returns an empty text on success, else why it failed.
  virtual std::string WriteFile(const std::string& path, const std::string& bytes) = 0;
};

class DiskSink : public ExportSink {
 public:
  bool MakeDirectory(const std::string& dir) override;
  std::string WriteFile(const std::string& path, const std::string& bytes) override;
};

// Keeps every file in memory by path; the latest write of a path wins.
class MemorySink : public ExportSink {
 public:
  bool MakeDirectory(const std::string& dir) override;
  std::string WriteFile(const std::string& path, const std::string& bytes) override;
  std::map<std::string, std::string> files;
  std::vector<std::string> directories;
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
  // Markup (or any text) and a line end.
  void Line(std::string_view text = {});
  // Text without a line end, for the few places where a line is built in parts.
  void Append(std::string_view text) { bytes_ += text; }
  const std::string& Bytes() const { return bytes_; }
  // "<HTML>" and a head that declares the character set: the first lines of a page.
  void Start();

 private:
  std::string bytes_;
};

// Writes the pages of one export and remembers the files that could not be written, so an
// export reports each failed file once, in one message at its end, and still writes the rest.
class ExportWriter {
 public:
  ExportWriter(ExportSink& sink, Dialogs& dialogs) : sink_(sink), dialogs_(dialogs) {}

  ExportSink& Sink() { return sink_; }
  Dialogs& Messages() { return dialogs_; }

  // Writes the file; a failure is recorded (path and reason) and false returned.
  bool Write(const std::string& path, const std::string& bytes);
  bool Write(const std::string& path, const Page& page) { return Write(path, page.Bytes()); }
  // The message for every file that failed since the last report, if any; then forgets them.
  void ReportFailures();
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  ExportSink& sink_;
  Dialogs& dialogs_;
  std::vector<std::string> failures_;
};

}  // namespace kordex
