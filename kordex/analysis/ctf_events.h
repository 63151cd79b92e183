#pragma once
// Capture-the-flag: the points of the CTF kinds, and the teams read from the flag messages
// whose words the server writes in coloured glyphs (bit 7 set on every character).

#include <string_view>

#include "kordex/store/statistics_model.h"

namespace kordex {

inline constexpr std::string_view kFlagGot = "\xE7\xEF\xF4";
inline constexpr std::string_view kFlagLost = "\xEC\xEF\xF3\xF4";
inline constexpr std::string_view kFlagCaptured = "\xE3\xE1\xF0\xF4\xF5\xF2\xE5\xE4";
inline constexpr std::string_view kFlagReturned = "\xF2\xE5\xF4\xF5\xF2\xEE\xE5\xE4";
inline constexpr std::string_view kFlagBlue = "\xC2\xCC\xD5\xC5";

// Column and amount (which is also the line's points) of a single-player CTF kind 3..8 and
// 10; column 0 for any other kind. Kind 9 is credited to the previous killer instead.
struct CtfAward {
  int column = 0;
  int amount = 0;
};
CtfAward CtfAwardOf(int kind);
// What a capture earns every other member of the capturer's side besides the capturer's own
// points, where a side's points are counted (team scores, team and clan graphs).
inline constexpr int kCaptureSideBonus = 10;

// True when the line holds got, lost, captured or returned in flag glyphs.
bool HasFlagWord(std::string_view line);

// Sets the team of every slot of record m named exactly (case-sensitive) like the player
// of a flag message: whoever gets, loses or captures the BLUE flag plays red (1), whoever
// returns it plays blue (0), and the other way round for the red flag. The player is the
// text before the flag word less the blank before it; of the words lost, got, captured,
// returned the last one found decides. A flag word at the start of the line leaves no room
// for a name: KordexError 5 "Invalid procedure call or argument".
void SpielerTeamZuordnen(StatisticsModel& model, int m, std::string_view test);

}  // namespace kordex
