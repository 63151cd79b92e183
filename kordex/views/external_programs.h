#pragma once
// The main window's actions that start other programs, through the session's desktop: the
// browser for exported pages, Latest News (the home page), Mail and Help (the readme). The
// browser is looked up only when one is about to be started.

#include <string>

#include "kordex/platform/dialogs.h"
#include "kordex/store/data_dir_files.h"
#include "kordex/views/startup.h"

namespace kordex {

inline constexpr const char* kFeedbackAddress = "kordex-feedback@example.org";
inline constexpr const char* kHomePage = "https://example.org/kordex/";

// The browser to start: the one located in this session, else the desktop's default browser
// when the desktop names one, else the stored location (which may be "no browser").
std::string BrowserToStart(const KordexSession& session);

// "Locate Browser": the chosen program becomes the browser location; cancelled, it is
// "no browser". Either way the choice holds for the rest of the session.
void LocateBrowser(KordexSession& session, Dialogs& dialogs);

// Opens the file at path in the browser, unless the browser is "no browser". A browser that
// cannot be started gives "Invalid path to browser!".
void OpenInBrowser(const KordexSession& session, const std::string& path, Dialogs& dialogs);
// OpenInBrowser of DataDir + disFile.
void CallBrowser(const KordexSession& session, const std::string& disFile, Dialogs& dialogs);

// Help: opens ProgramDir + "Kordex.txt" with the desktop's default handler; says so when the
// file is not there or no program opens it.
void ShowReadme(const KordexSession& session, Dialogs& dialogs);

// Mail and Latest News: the browser with "mailto:" + the feedback address, or the home page.
void SendFeedbackMail(const KordexSession& session, Dialogs& dialogs);
void ShowHomePage(const KordexSession& session, Dialogs& dialogs);

}  // namespace kordex
