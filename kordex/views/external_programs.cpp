/*
 * Opens files and addresses outside the program, either in the browser or with the desktop's
 * default handler. The browser paths go through BrowserToStart, which picks between the desktop's
 * default and the stored location; LocateBrowser changes that choice by setting the location and
 * the browserLocated flag together.
 */
#include "kordex/views/external_programs.h"

#include <unistd.h>

namespace kordex {

namespace {

void OpenAddress(const KordexSession& session, const std::string& address, Dialogs& dialogs) {
  const std::string browser = BrowserToStart(session);
  if (browser.empty() || browser == kNoBrowser) {
    dialogs.Message("Kordex did not find your browser!\rGoto Options/Locate Browser to locate it.");
    return;
  }
  // StartProgram returning 0 is taken as a failed start.
  if (session.desktop.StartProgram({browser, address}) == 0) dialogs.Message("Invalid path to browser!");
}

}  // namespace

// The desktop's default comes first until browserLocated is set; the stored location serves after
// that, or when no default is found.
std::string BrowserToStart(const KordexSession& session) {
  if (!session.browserLocated) {
    const std::string found = session.desktop.FindDefaultBrowser();
    if (!found.empty()) return found;
  }
  return session.options.BrowserLocation;
}

void LocateBrowser(KordexSession& session, Dialogs& dialogs) {
  FileDialogRequest request;
  request.title = "Select Location of Browser";
  request.filter = "All Files|*";
  request.initialDirectory = session.settings.DataDir;
  const std::optional<std::string> chosen = dialogs.OpenFile(request);
  // Cancelling the dialog counts as an answer too: it stores kNoBrowser, and with the flag set the
  // desktop's default is no longer asked for.
  session.options.BrowserLocation = chosen && !chosen->empty() ? *chosen : kNoBrowser;
  session.browserLocated = true;
}

void OpenInBrowser(const KordexSession& session, const std::string& path, Dialogs& dialogs) {
  const std::string browser = BrowserToStart(session);
  // With kNoBrowser stored, pages are silently not opened, whereas OpenAddress tells the user how
  // to locate a browser.
  if (browser == kNoBrowser) return;
  if (session.desktop.StartProgram({browser, path}) == 0) dialogs.Message("Invalid path to browser!");
}

// The name is joined to DataDir without a separator, so DataDir has to end with one.
void CallBrowser(const KordexSession& session, const std::string& disFile, Dialogs& dialogs) {
  OpenInBrowser(session, session.settings.DataDir + disFile, dialogs);
}

void ShowReadme(const KordexSession& session, Dialogs& dialogs) {
  const std::string readme = session.settings.ProgramDir + kReadmeFile;
  // Checked first, so that a missing readme and a missing program to open it give different
  // messages.
  if (::access(readme.c_str(), R_OK) != 0)
    dialogs.Message("Could not find Kordex.txt");
  else if (!session.desktop.OpenWithDefaultHandler(readme))
    dialogs.Message("No program was found to open " + readme + ".");
}

void SendFeedbackMail(const KordexSession& session, Dialogs& dialogs) {
  OpenAddress(session, std::string("mailto:") + kFeedbackAddress, dialogs);
}

void ShowHomePage(const KordexSession& session, Dialogs& dialogs) { OpenAddress(session, kHomePage, dialogs); }

}  // namespace kordex
