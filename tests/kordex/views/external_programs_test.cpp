/*
 * Checks how the browser, mail, home page and readme commands start outside programs. A recording
 * desktop notes what would be started or opened, and scripted dialogs supply the file choices and
 * keep the messages shown. The session's stored BrowserLocation and the desktop's default browser
 * together decide what runs; once LocateBrowser has been answered, that answer holds for the rest
 * of the session.
 */
#include "kordex/views/external_programs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/kordex/support/recording_desktop.h"
#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex {
namespace {

using Argv = std::vector<std::string>;

class ExternalPrograms : public ::testing::Test {
 protected:
  ExternalPrograms() { session.settings.ProgramDir = session.settings.DataDir = dir.path(); }

  testing::TempDir dir;
  testing::RecordingDesktop desktop;
  KordexSession session{desktop};
  testing::ScriptedDialogs dialogs;
};

TEST_F(ExternalPrograms, TheDesktopsBrowserIsLookedUpOnlyToStartIt) {
  desktop.defaultBrowser = "/usr/bin/webview";
  session.options.BrowserLocation = "/opt/stored";
  EXPECT_EQ(desktop.browserLookups, 0);
  CallBrowser(session, "HTML/main.htm", dialogs);
  SendFeedbackMail(session, dialogs);
  ShowHomePage(session, dialogs);
  EXPECT_EQ(desktop.started, (std::vector<Argv>{{"/usr/bin/webview", dir.path() + "HTML/main.htm"},
                                                {"/usr/bin/webview", "mailto:kordex-feedback@example.org"},
                                                {"/usr/bin/webview", "https://example.org/kordex/"}}));
  // One lookup for each of the three starts: the browser is asked for anew and not remembered.
  EXPECT_EQ(desktop.browserLookups, 3);
  EXPECT_TRUE(dialogs.messages.empty());

  // No default browser: the stored one.
  desktop.defaultBrowser.clear();
  desktop.started.clear();
  CallBrowser(session, "zranks.htm", dialogs);
  EXPECT_EQ(desktop.started, (std::vector<Argv>{{"/opt/stored", dir.path() + "zranks.htm"}}));
}

TEST_F(ExternalPrograms, ALocatedBrowserHoldsForTheSession) {
  desktop.defaultBrowser = "/usr/bin/webview";
  // The answers are used up in order: the first LocateBrowser call gets a path, the second a
  // cancelled dialog.
  dialogs.fileAnswers = {std::string("/usr/bin/other"), std::nullopt};
  LocateBrowser(session, dialogs);
  EXPECT_EQ(session.options.BrowserLocation, "/usr/bin/other");
  EXPECT_EQ(dialogs.fileRequests[0].title, "Select Location of Browser");
  EXPECT_EQ(dialogs.fileRequests[0].initialDirectory, dir.path());
  ShowHomePage(session, dialogs);
  EXPECT_EQ(desktop.started, (std::vector<Argv>{{"/usr/bin/other", "https://example.org/kordex/"}}));
  EXPECT_EQ(desktop.browserLookups, 0);

  // Cancelled: "no browser", so nothing starts; pages are not offered.
  LocateBrowser(session, dialogs);
  EXPECT_EQ(session.options.BrowserLocation, "no browser");
  CallBrowser(session, "HTML/main.htm", dialogs);
  // The count stays at 1 although the desktop still has a default browser: cancelling overrides
  // that one as well.
  EXPECT_EQ(desktop.started.size(), 1u);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ExternalPrograms, RefusalsAndFailuresHaveTheirMessages) {
  const std::string noBrowser = "Kordex did not find your browser!\rGoto Options/Locate Browser to locate it.";
  SendFeedbackMail(session, dialogs);  // "no browser" stored, none on the desktop
  session.options.BrowserLocation = "";
  ShowHomePage(session, dialogs);
  session.options.BrowserLocation = dir.path() + "missing-browser";
  // From here the desktop refuses each start, which is what brings up the message about the path.
  desktop.startFails = true;
  CallBrowser(session, "HTML/main.htm", dialogs);
  ShowHomePage(session, dialogs);
  ShowReadme(session, dialogs);  // no Kordex.txt in the folder
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // ShowReadme looks for it.
  std::ofstream(dir.path() + "Kordex.txt") << "readme";
  ShowReadme(session, dialogs);  // there, but the desktop cannot open it
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{noBrowser, noBrowser, "Invalid path to browser!",
                                                        "Invalid path to browser!", "Could not find Kordex.txt",
                                                        "No program was found to open " + dir.path() + "Kordex.txt."}));
  // One entry for two calls: without the file the desktop is not asked at all, while the failed
  // attempt is still recorded.
  EXPECT_EQ(desktop.opened, (std::vector<std::string>{dir.path() + "Kordex.txt"}));
}

TEST_F(ExternalPrograms, HelpOpensTheReadmeWithTheDefaultHandler) {
  std::ofstream(dir.path() + "Kordex.txt") << "readme";
  ShowReadme(session, dialogs);
  EXPECT_EQ(desktop.opened, (std::vector<std::string>{dir.path() + "Kordex.txt"}));
  EXPECT_TRUE(desktop.started.empty());
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace kordex
