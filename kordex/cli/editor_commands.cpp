// Commands of the player and clan editor: list players and clans, assign and create clans.

#include <ostream>

#include "kordex/cli/command_helpers.h"
#include "kordex/views/player_editor.h"
#include "kordex/views/tab_cell.h"

namespace kordex::cli {
namespace {

// Lists the roster and the clans, and changes clan membership through the player editor. The two
// listings read the model directly, where players and clans count from 1 and clan 0 means no clan.
// The two changing commands load a PlayerEditor, replay the steps a user would take in it and then
// save the database. Names and numbers are resolved before anything is assigned.
int RunPlayers(CommandContext& c) {
  const StatisticsModel& model = c.session.model;
  c.out << "Player\tClan\n";
  for (int p = 1; p <= model.PlayerCount(); ++p) {
    const int clan = model.PlayerClan(p);
    c.out << TabCell(model.SlotName(AllDataRecord, p)) << '\t' << TabCell(clan == 0 ? "No Clan" : model.ClanName(clan))
          << '\n';
  }
  return kExitOk;
}

int RunClans(CommandContext& c) {
  const StatisticsModel& model = c.session.model;
  // One counter more than there are clans, because index 0 counts the players without one: 3 clans
  // give 4 counters, 0 to 3.
  std::vector<int> members(static_cast<size_t>(model.ClanCount()) + 1, 0);
  // at() throws when a player's clan number lies beyond the clan count, where plain indexing would
  // write outside the vector.
  for (int p = 1; p <= model.PlayerCount(); ++p) ++members.at(static_cast<size_t>(model.PlayerClan(p)));
  c.out << "Clan\tMembers\n";
  for (int x = 0; x <= model.ClanCount(); ++x)
    c.out << TabCell(x == 0 ? "No Clan" : model.ClanName(x)) << '\t' << members[static_cast<size_t>(x)] << '\n';
  return kExitOk;
}

// A roster player by index or by name, the name without regard to case as everywhere.
int PlayerEntry(CommandContext& c, const PlayerEditor& editor, const std::string& wanted) {
  // FindSlot counts from 1 and gives 0 for no match, while the editor's list counts from 0: slot 5
  // becomes entry 4. The name is tried first, so a player called "3" wins over index 3.
  if (const int p = c.session.model.FindSlot(AllDataRecord, wanted)) return p - 1;
  return PickEntry(editor.Player(), wanted, "player");
}

int RunSetClan(CommandContext& c) {
  PlayerEditor editor(c.session.selection, c.dialogs);
  editor.Load();
  const std::vector<std::string>& operands = c.args.Operands();
  const int clan = PickEntry(editor.Clan(), operands.front(), "clan");
  for (size_t i = 1; i < operands.size(); ++i) {
    const int player = PlayerEntry(c, editor, operands[i]);
    // A player given twice, say by name and by index, is clicked only the first time.
    if (!editor.PlayerSelected(player)) editor.ClickPlayer(player, true);
  }
  // By now every operand has been resolved. An unknown player raises UsageError inside the loop,
  // so no part of the list is assigned or saved.
  editor.SelectClan(clan);
  editor.AssignClan();
  return SaveDatabase(c);
}

int RunNewClan(CommandContext& c) {
  PlayerEditor editor(c.session.selection, c.dialogs);
  editor.Load();
  const int before = c.session.model.ClanCount();
  // The name is queued as the answer to an input question, so it must be there before NewClan asks
  // for it.
  c.dialogs.inputAnswers.push_back(c.args.Operands().front());
  editor.NewClan();
  // An unchanged clan count is the sign that no clan was made. The command then exits with 1 and
  // does not save.
  if (c.session.model.ClanCount() == before) return kExitRefused;
  return SaveDatabase(c);
}

const RegisterCommand kPlayers{{"players",
                                "",
                                "list the roster with each player's clan, tab-separated",
                                {},
                                0,
                                0,
                                RunPlayers,
                                "Row 0 is the header row \"Player\", \"Clan\"."}};
const RegisterCommand kClans{{"clans",
                              "",
                              "list \"No Clan\" and the clans with their member counts",
                              {},
                              0,
                              0,
                              RunClans,
                              "Row 0 is the header row \"Clan\", \"Members\"; position x is clan number x."}};
// At least two operands, the clan and one player; the upper bound of 1000 leaves room for 999
// players in one call.
const RegisterCommand kSetClan{
    {"set-clan",
     "CLAN PLAYER...",
     "assign the players to the clan and save the database",
     {},
     2,
     1000,
     RunSetClan,
     "CLAN is a clan name, \"No Clan\" or a clan number; a PLAYER is a roster name or index from 0.",
     true}};
const RegisterCommand kNewClan{
    {"new-clan", "NAME", "create a clan and save the database", {}, 1, 1, RunNewClan, "", true}};

}  // namespace
}  // namespace kordex::cli
