// Adding a console log of the game server as a new game.

#include "kordex/cli/command_helpers.h"
#include "kordex/views/main_actions.h"

namespace kordex::cli {
namespace {

// Analyses one console log into a new game of the loaded database and saves it. AddLogFileAction
// does the work and reports an outcome; every outcome but Analysed ends the command with exit code
// 1 before the save, so the file on disk stays as it was.
int RunAddLog(CommandContext& c) {
  KordexSession& s = c.session;
  const auto game = c.args.Value("--game");
  if (!game) throw UsageError{"add-log needs --game NAME"};
  LogProgressObserver ignored;
  if (AddLogFileAction(s, c.dialogs, ignored, c.args.Operands().front(), *game, c.args.Has("--patch-ctf"),
                       c.args.Has("--again")) != AddLogOutcome::Analysed)
    return kExitRefused;
  return SaveDatabase(c);
}

// The two closing flags are savesDatabase and readsAliasFile: the command holds the data
// directory's lock throughout, and it reports faults in aliases.txt itself.
const RegisterCommand kAddLog{
    {"add-log",
     "LOG --game NAME [--patch-ctf] [--again]",
     "analyse LOG as a new game, then save the database",
     {{"--game", "NAME", "the name of the new game (for example the date)"},
      {"--patch-ctf", "", "the server runs the patched CTF version (see the readme)"},
      {"--again", "", "add a log that the database already holds once more"}},
     1,
     1,
     RunAddLog,
     "Levels with fewer than two players or fewer points than the option \"--min-points\" of the\n"
     "database are rejected. Lines no pattern recognises are written to logout.log in the data\n"
     "directory. When the log cannot be read the database is left as it was and not saved.\n"
     "A log the database already holds (the list player.dat.logs beside it) is refused unless --again.",
     true,
     true}};

}  // namespace
}  // namespace kordex::cli
