/*
 * Checks what the user is told when a browser or the readme cannot be found, and how choosing a
 * browser changes the options. A ScriptedDialogs object plays the user: it records messages and
 * file requests in call order and hands out prepared answers.
 */
#include "kordex/store/external_programs.h"

#include <gtest/gtest.h>

#include "tests/kordex/support/temp_dir.h"
#include "tests/kordex/support/scripted_dialogs.h"

namespace kordex {
namespace {

TEST(ExternalPrograms, RefusalsAndFailuresHaveTheirMessages) {
  testing::TempDir dir;
  KordexSettings settings;
  settings.ProgramDir = settings.DataDir = dir.path();
  DatabaseOptions none;
  DatabaseOptions broken;
  broken.BrowserLocation = dir.path() + "missing-browser";
  const std::string noBrowser = "Kordex did not find your browser!\rGoto Options/Locate Browser to locate it.";

  testing::ScriptedDialogs dialogs;
  CallBrowser("HTML/main.htm", none, settings, dialogs);      // no browser: nothing is started
  CallBrowser("HTML/main.htm", broken, settings, dialogs);
  SendFeedbackMail(none, dialogs);
  ShowHomePage(DatabaseOptions{"0", "1000", ""}, dialogs);
  ShowHomePage(broken, dialogs);
  ShowReadme(settings, dialogs);                              // no Kordex.txt in the folder
  // Six calls leave five messages, compared in call order: CallBrowser with no browser set stays
  // silent, so one extra message would shift the whole list.
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Invalid path to browser!", noBrowser, noBrowser,
                                                        "Invalid path to browser!", "Could not find Kordex.txt"}));
}

TEST(ExternalPrograms, LocateBrowserTakesTheChoiceOrNone) {
  KordexSettings settings;
  settings.DataDir = "/data/";
  DatabaseOptions options;
  testing::ScriptedDialogs dialogs;
  dialogs.fileAnswers = {std::string("/usr/bin/webview"), std::nullopt};
  LocateBrowser(options, settings, dialogs);
  EXPECT_EQ(options.BrowserLocation, "/usr/bin/webview");
  EXPECT_EQ(dialogs.fileRequests[0].title, "Select Location of Browser");
  EXPECT_EQ(dialogs.fileRequests[0].initialDirectory, "/data/");
  // The second prepared answer is an empty optional, so the path stored by the first call is
  // replaced by "no browser" instead of being kept.
  LocateBrowser(options, settings, dialogs);
  EXPECT_EQ(options.BrowserLocation, "no browser");
}

}  // namespace
}  // namespace kordex
