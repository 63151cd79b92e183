// Commands for players with several names: merging two players, the alias file, and hiding
// players from the tables while their frags still count.

#include <iostream>
#include <ostream>

#include "kordex/analysis/aliases.h"
#include "kordex/cli/command_helpers.h"
#include "kordex/views/alias_file.h"
#include "kordex/views/player_editor.h"
#include "kordex/views/player_merge.h"
#include "kordex/views/tab_cell.h"

namespace kordex::cli {
namespace {

// The roster entry (from 0) of a player named without regard to case, or -1 after the message.
int RosterEntry(CommandContext& c, const std::string& name) {
  // Slots count from 1 with 0 for not found, so subtracting 1 gives both the roster entry and the
  // -1 callers test for.
  const int p = c.session.model.FindSlot(AllDataRecord, name);
  if (p == 0) c.dialogs.Message("There is no player named " + name + "!");
  return p - 1;
}

// The alias file's faults are the command's refusal. Its faulty lines were already said at
// start-up, which reads the file for its hide rules.
template <typename Action>
int WithAliasFile(CommandContext& c, Action action) {
  // The action's exit code passes through; either exception ends in the refusal below.
  // AliasFileError is caught first and silently, or its faulty lines would be said twice, while
  // another KordexError still gets its message.
  try {
    return action();
  } catch (const AliasFileError&) {
  } catch (const KordexError& e) {
    c.dialogs.Message(ErrorMessageWithDetail(e));
  }
  return kExitRefused;
}

// The steps depend on their order: counts and names are taken while both players exist, then comes
// the merge, then the save, and the alias rule last. A failed save thus leaves no rule behind for
// a merge that is not on disk.
int RunMergePlayers(CommandContext& c) {
  PlayerEditor editor(c.session.selection, c.dialogs);
  editor.Load();
  const int from = RosterEntry(c, c.args.Operands()[0]);
  // INTO is looked up only when FROM was found, so one message is given at most, and the single
  // test below covers both.
  const int into = from < 0 ? -1 : RosterEntry(c, c.args.Operands()[1]);
  if (into < 0) return kExitRefused;
  const StatisticsModel& model = c.session.model;
  // Must come before MergeInto, after which the shared levels and the frags between the two can no
  // longer be counted. Adding 1 turns roster entries back into slots.
  const MergePlan plan = PlanMerge(model, from + 1, into + 1);
  // The names are copied because FROM leaves the roster in the merge and the later messages still
  // need them.
  const std::string fromName = model.SlotName(AllDataRecord, from + 1);
  const std::string intoName = model.SlotName(AllDataRecord, into + 1);
  editor.SetCurrentPlayer(from);
  // A refused merge ends here, before anything is printed or saved.
  if (!editor.MergeInto(into)) return kExitRefused;
  c.out << "Merged " << fromName << " into " << intoName << ": " << plan.levels << " levels, " << plan.sharedLevels
        << " played together, " << plan.fragsBetween << " frags between them dropped.\n";
  // Two cases leave here: a failed save with its own code, and --no-alias after a good save with
  // kExitOk.
  if (const int saved = SaveDatabase(c); saved != kExitOk || c.args.Has("--no-alias")) return saved;
  // So that the merged name does not come back with the next log.
  return WithAliasFile(c, [&] {
    c.dialogs.Message(AddMergeAlias(c.session.settings, fromName, intoName));
    return kExitOk;
  });
}

int RunAliases(CommandContext& c) {
  return WithAliasFile(c, [&] {
    // Loaded before the first line is printed, so a faulty file leaves standard output empty
    // instead of half a table.
    const AliasRules rules = AliasRules::Load(c.session.settings.DataDir);
    c.out << "Line\tAlias\tPlayer\n";
    for (const AliasRules::Rule& r : rules.Rules())
      c.out << r.line << '\t' << TabCell(r.alias) << '\t' << TabCell(r.canonical) << '\n';
    // The second table follows with its own header row, which is printed even when there are no
    // hide rules; a script can split the output at it.
    c.out << "Line\tHidden\n";
    for (const AliasRules::Hide& h : rules.Hides()) c.out << h.line << '\t' << TabCell(h.pattern) << '\n';
    return kExitOk;
  });
}

int RunHide(CommandContext& c) {
  return WithAliasFile(c, [&] {
    // Only the rules change; the database is not saved, since hidden players keep their frags in
    // it.
    AddHideRules(c.session.settings, c.args.Operands());
    return kExitOk;
  });
}

int RunUnhide(CommandContext& c) {
  return WithAliasFile(c, [&] {
    // The result holds one explanation for each name that remains hidden: after "unhide Bob" a
    // rule "Bo*" would still cover him. An empty list is the only success.
    const std::vector<std::string> still = RemoveHideRules(c.session.settings, c.args.Operands());
    for (const std::string& why : still) c.dialogs.Message(why);
    return still.empty() ? kExitOk : kExitRefused;
  });
}

// Exactly two operands, so RunMergePlayers may index them without a check of its own. The closing
// true makes StartSession lock the data directory for the save.
const RegisterCommand kMergePlayers{
    {"merge-players",
     "FROM INTO [--no-alias]",
     "merge player FROM into player INTO, then save the database",
     {{"--no-alias", "", "do not write the rule FROM = INTO into aliases.txt"}},
     2,
     2,
     RunMergePlayers,
     "Every level of FROM becomes INTO's; where both played one level their rows become one and\n"
     "the frags between them are dropped. INTO keeps his name and clan; FROM leaves the roster.\n"
     "The previous database stays as player.bak. The rule FROM = INTO is then written into\n"
     "aliases.txt, so that logs added later give FROM's levels to INTO as well.",
     true}};
const RegisterCommand kAliases{{"aliases",
                                "",
                                "print the rules of aliases.txt in the data directory",
                                {},
                                0,
                                0,
                                RunAliases,
                                "Rules \"alias = name\" (\"*\" matches any run of characters) rename players while a\n"
                                "log is read; \"hide: pattern\" keeps players out of tables and graphs."}};
// The lower limit of 1 makes "hide" without a name a usage error, so AddHideRules gets at least
// one name.
const RegisterCommand kHide{{"hide",
                             "NAME...",
                             "hide players from tables and graphs (a rule in aliases.txt)",
                             {},
                             1,
                             1000,
                             RunHide,
                             "Their frags still count for the others; NAME may hold \"*\"."}};
const RegisterCommand kUnhide{{"unhide",
                               "NAME...",
                               "remove the hide rules of these names from aliases.txt",
                               {},
                               1,
                               1000,
                               RunUnhide,
                               "A player who stays hidden by a pattern is named, with exit code 1."}};

}  // namespace
}  // namespace kordex::cli
