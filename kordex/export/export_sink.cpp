#include "kordex/export/export_sink.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace kordex {

bool DiskSink::MakeDirectory(const std::string& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  return std::filesystem::create_directory(dir, ec) && !ec;
}

std::string DiskSink::WriteFile(const std::string& path, const std::string& bytes) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (out) return {};
  return errno != 0 ? std::strerror(errno) : "write failed";
}

bool MemorySink::MakeDirectory(const std::string& dir) {
  directories.push_back(dir);
  return true;
}

std::string MemorySink::WriteFile(const std::string& path, const std::string& bytes) {
  files[path] = bytes;
  return {};
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void Page::Start() {
  Line("<HTML>");
  Line(std::string("<HEAD>") + kCharsetMeta + "</HEAD>");
}

void Page::Line(std::string_view text) {
  bytes_ += text;
  bytes_ += "\r\n";
}

bool ExportWriter::Write(const std::string& path, const std::string& bytes) {
  const std::string error = sink_.WriteFile(path, bytes);
  if (error.empty()) return true;
  failures_.push_back(path + " (" + error + ")");
  return false;
}

void ExportWriter::ReportFailures() {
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
