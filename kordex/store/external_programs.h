#pragma once
// The browser and the other programs kordex starts: looking the browser up at start-up,
// opening exported pages, the readme, the feedback mail and the home page.

#include <string>

#include "kordex/platform/dialogs.h"
#include "kordex/store/settings.h"

namespace kordex {

inline constexpr const char* kFeedbackAddress = "kordex-feedback@example.org";
inline constexpr const char* kHomePage = "https://example.org/kordex/";
inline constexpr const char* kReadmeFile = "Kordex.txt";

// Start-up lookup: when the desktop names a default browser it replaces the stored location.
void FindBrowser(DatabaseOptions& options);

// "Locate Browser": the chosen program becomes the browser location; cancelled, it is
// "no browser".
void LocateBrowser(DatabaseOptions& options, const KordexSettings& settings, Dialogs& dialogs);

// Opens DataDir + disFile in the browser, unless the location is "no browser". A browser
// that cannot be started gives "Invalid path to browser!".
void CallBrowser(const std::string& disFile, const DatabaseOptions& options,
                 const KordexSettings& settings, Dialogs& dialogs);

// Help: opens ProgramDir + "Kordex.txt" with the desktop's text viewer.
void ShowReadme(const KordexSettings& settings, Dialogs& dialogs);

// Mail and Latest News: the browser with "mailto:" + the feedback address, or the home page.
void SendFeedbackMail(const DatabaseOptions& options, Dialogs& dialogs);
void ShowHomePage(const DatabaseOptions& options, Dialogs& dialogs);

}  // namespace kordex
