/*
 * Reads capture-the-flag events in two ways: an event kind is mapped to the statistics column and
 * number it earns, and a flag message is used to work out which team a player is on. HasFlagWord
 * looks for the same four words that SpielerTeamZuordnen searches for, so a word added to one
 * belongs in the other.
 */
#include "kordex/analysis/ctf_events.h"

#include "kordex/analysis/glyph_text.h"
#include "kordex/analysis/pattern_table.h"
#include "kordex/store/kordex_error.h"

namespace kordex {

// Several kinds can share a column: the two capture assists both go to ColCaptureAssists, with 1
// and 2. A kind not listed gets a value-initialised award.
CtfAward CtfAwardOf(int kind) {
  switch (kind) {
    case KindFlagCapture: return {ColFlagCaptures, 15};
    case KindFlagDefence: return {ColFlagDefences, 1};
    case KindFlagReturn: return {ColFlagReturns, 1};
    case KindCarrierDefence: return {ColCarrierDefences, 2};
    case KindCaptureAssist: return {ColCaptureAssists, 1};
    case KindCaptureAssistHigh: return {ColCaptureAssists, 2};
    case KindCarrierFraggedUnpatched:
    case KindCarrierFragPatched: return {ColCarrierFrag, 2};
    default: return {};
  }
}

bool HasFlagWord(std::string_view line) {
  for (std::string_view word : {kFlagGot, kFlagLost, kFlagCaptured, kFlagReturned})
    if (line.find(word) != std::string_view::npos) return true;
  return false;
}

void SpielerTeamZuordnen(StatisticsModel& model, int m, std::string_view test) {
  std::string_view name;
  bool takes = false;
  bool returns = false;
  for (std::string_view word : {kFlagLost, kFlagGot, kFlagCaptured, kFlagReturned}) {
    const size_t pos = test.find(word);
    if (pos == std::string_view::npos) continue;
    // At position 0 the subtraction below would wrap round and take the whole line as the name.
    if (pos == 0) throw KordexError(ErrorCode::InvalidProcedureCall, "flag word at the start of a line");
    // Leaves out the one character before the word: a word found at 6 gives the first 5
    // characters.
    name = test.substr(0, pos - 1);
    (word == kFlagReturned ? returns : takes) = true;
  }
  const bool blue = test.find(kFlagBlue) != std::string_view::npos;
  const std::span<const std::string> names = model.SlotNames(m);
  // A name written in glyphs is stored converted, so the message's name is tried both ways.
  const std::string converted = HasHighGlyph(name) ? ConvertName(name) : std::string(name);
  // Starts at 1, so slot 0 is never matched, and goes on after a match, so all slots with that
  // name are set.
  for (int s = 1; s < static_cast<int>(names.size()); ++s) {
    if (names[static_cast<size_t>(s)] != name && names[static_cast<size_t>(s)] != converted) continue;
    // Who gets, loses or captures the blue flag plays for red, while who returns it plays for
    // blue. If a line holds words of both sorts, the return is applied last and decides.
    if (takes) model.SetSlotTeam(m, s, blue ? kTeamRed : kTeamBlue);
    if (returns) model.SetSlotTeam(m, s, blue ? kTeamBlue : kTeamRed);
  }
}

}  // namespace kordex
