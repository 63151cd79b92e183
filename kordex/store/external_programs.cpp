/*
 * Hands exported pages, addresses and the readme to other programs, and turns a failed start into
 * a message to the user. The browser's path is kept in DatabaseOptions: FindBrowser and
 * LocateBrowser write it, CallBrowser and OpenAddress read it at each call. The readme goes
 * through the desktop's own handler instead and does not depend on that path.
 */
#include "kordex/store/external_programs.h"

#include <unistd.h>

#include "kordex/platform/desktop.h"
#include "kordex/platform/process.h"

namespace kordex {

namespace {

bool HasBrowser(const DatabaseOptions& options) {
  return !options.BrowserLocation.empty() && options.BrowserLocation != kNoBrowser;
}

void OpenAddress(const std::string& address, const DatabaseOptions& options, Dialogs& dialogs) {
  if (!HasBrowser(options)) {
    dialogs.Message("Kordex did not find your browser!\rGoto Options/Locate Browser to locate it.");
    return;
  }
  // A result of 0 from StartProgram counts as a failed start.
  if (StartProgram({options.BrowserLocation, address}) == 0) dialogs.Message("Invalid path to browser!");
}

}  // namespace

void FindBrowser(DatabaseOptions& options) {
  const std::string found = FindDefaultBrowser();
  if (!found.empty()) options.BrowserLocation = found;
}

void LocateBrowser(DatabaseOptions& options, const KordexSettings& settings, Dialogs& dialogs) {
  FileDialogRequest request;
  request.title = "Select Location of Browser";
  request.filter = "All Files|*";
  request.initialDirectory = settings.DataDir;
  const std::optional<std::string> chosen = dialogs.OpenFile(request);
  // Cancelling also replaces a location chosen earlier; from then on CallBrowser returns silently,
  // while OpenAddress tells the user to locate a browser.
  options.BrowserLocation = chosen && !chosen->empty() ? *chosen : kNoBrowser;
}

void CallBrowser(const std::string& disFile, const DatabaseOptions& options,
                 const KordexSettings& settings, Dialogs& dialogs) {
  if (options.BrowserLocation == kNoBrowser) return;
  if (StartProgram({options.BrowserLocation, settings.DataDir + disFile}) == 0)
    dialogs.Message("Invalid path to browser!");
}

void ShowReadme(const KordexSettings& settings, Dialogs& dialogs) {
  const std::string readme = settings.ProgramDir + kReadmeFile;
  // The access test comes first, so the handler is not called for a file that cannot be read.
  if (::access(readme.c_str(), R_OK) != 0 || !OpenWithDefaultHandler(readme))
    dialogs.Message("Could not find Kordex.txt");
}

void SendFeedbackMail(const DatabaseOptions& options, Dialogs& dialogs) {
  OpenAddress(std::string("mailto:") + kFeedbackAddress, options, dialogs);
}

void ShowHomePage(const DatabaseOptions& options, Dialogs& dialogs) { OpenAddress(kHomePage, options, dialogs); }

}  // namespace kordex
