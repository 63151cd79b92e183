// Commands that change or describe the database as a whole.

#include <ostream>

#include "kordex/cli/command_helpers.h"
#include "kordex/store/database_file.h"
#include "kordex/views/info_view.h"
#include "kordex/views/main_actions.h"

namespace kordex::cli {
namespace {

// Prints facts about the loaded database and changes its options from the command line. RunInfo
// only reads the model. RunOptions drives the same view object as the options dialog: it fills the
// view from the session, puts the given values over it and lets Apply judge them. Apply's outcome
// then decides whether the ordinary save still has to follow.
int RunInfo(CommandContext& c) {
  for (const auto& [label, value] : UpDateInfo(c.session.model)) c.out << label << '\t' << value << '\n';
  return kExitOk;
}

int RunOptions(CommandContext& c) {
  KordexSession& s = c.session;
  OptionsView& view = s.optionsView;
  // Prepare has to run before the overrides below, so that a value from the command line replaces
  // the prepared one and not the other way round.
  view.Prepare(s.model, s.settings, s.options);
  if (auto v = c.args.Value("--max-maps")) view.MaxM = *v;
  if (auto v = c.args.Value("--max-players")) view.MaxP = *v;
  if (auto v = c.args.Value("--min-points")) view.MinFrag = *v;
  if (auto v = c.args.Value("--column-width")) view.ColWidth = *v;
  if (auto v = c.args.Value("--subtract-suicides")) {
    // Only the exact lower-case words pass. The throw comes before Apply, so a bad word leaves the
    // options and the file untouched.
    if (*v != "on" && *v != "off") throw UsageError{"--subtract-suicides takes on or off"};
    view.SetSubtractSuicides(s.model, *v == "on");
  }
  bool saveFailed = false;
  const OptionsView::Outcome outcome =
      view.Apply(s.model, s.options, s.selection, c.dialogs, [&](int32_t maxMaps, int32_t maxPlayers) {
        // Apply learns the result through the return value. The flag keeps a failure for the exit
        // code, because the outcome alone does not tell this function that the write failed.
        saveFailed = !SaveWithLimits(s, c.dialogs, maxMaps, maxPlayers);
        return !saveFailed;
      });
  switch (outcome) {
    case OptionsView::Outcome::LimitsRefused:
    case OptionsView::Outcome::TextRefused: return kExitRefused;
    // The file now holds the new limits; saving again would write the old ones.
    case OptionsView::Outcome::LimitsSaved: return kExitOk;
    case OptionsView::Outcome::Applied:
    case OptionsView::Outcome::LimitsKept: break;
  }
  // Reached when the options were applied or the old limits stay. After a failed write of new
  // limits the ordinary save is skipped and the command exits with 1.
  return saveFailed ? kExitRefused : SaveDatabase(c);
}

const RegisterCommand kInfo{{"info",
                             "",
                             "print the six values of the database info window",
                             {},
                             0,
                             0,
                             RunInfo,
                             "Games, maps, players, total frags, total CTF points and total points, one per line."}};
// The closing true is savesDatabase, so the data directory's lock is held from before the load
// until the command ends.
const RegisterCommand kOptions{
    {"options",
     "[--max-maps N] [--max-players N] [--min-points TEXT] [--column-width TEXT] [--subtract-suicides on|off]",
     "apply options as the options dialog does, then save the database",
     {{"--max-maps", "N", "maximum number of maps; saved into the database, used from its next load"},
      {"--max-players", "N", "maximum number of players; as --max-maps"},
      {"--min-points", "TEXT", "the minimum points for a level to be included into the database"},
      {"--column-width", "TEXT", "width of the table columns in twips"},
      {"--subtract-suicides", "on|off", "whether suicides are subtracted from kills for the total of Frags"}},
     0,
     0,
     RunOptions,
     "New limits are asked about (\"--no\" answers No) and refused when the stored data\n"
     "would not fit; a refusal exits with 1 and saves nothing.",
     true}};

}  // namespace
}  // namespace kordex::cli
