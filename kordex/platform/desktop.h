#pragma once
// The desktop services kordex uses, behind one small interface: starting a program, running
// one and capturing its output, opening a file or address with the desktop's default
// handler, and finding the default web browser. The programs use SystemDesktop(); tests use
// a recording fake, so no test starts a desktop tool.

#include <optional>
#include <string>
#include <vector>

namespace kordex {

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Starts argv[0] (looked up in PATH when it holds no "/") with the arguments, without a
  // shell and without waiting. The process id, or 0 when the program could not be started.
  virtual int StartProgram(const std::vector<std::string>& argv) = 0;
  // Runs the program to its end: what it wrote to standard output, or std::nullopt when it
  // could not be started or did not exit with 0.
  virtual std::optional<std::string> RunAndCapture(const std::vector<std::string>& argv) = 0;
  // Opens a file or address with the desktop's default handler; false when no handler could
  // be started for it.
  virtual bool OpenWithDefaultHandler(const std::string& pathOrAddress) = 0;
  // The default browser as a program that takes a file path or address as its argument:
  // the first entry of $BROWSER, else the program of the desktop entry that
  // `xdg-settings get default-web-browser` names, else xdg-open. Empty when none is found.
  virtual std::string FindDefaultBrowser() = 0;
};

// This machine's desktop (xdg-open, xdg-settings, the XDG application folders).
Desktop& SystemDesktop();

// The program of a desktop entry ("name.desktop") in the XDG application folders; empty when
// the entry or its program is not found.
std::string DesktopEntryProgram(const std::string& entryName);

}  // namespace kordex
