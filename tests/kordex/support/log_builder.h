#pragma once
// Builds console logs of the game server for tests, in the sentences of the shipped
// pattern table: levels, frags, suicides, CTF events and the flag messages whose words are
// written in coloured glyphs.

#include <string>

namespace kordex::testing {

enum class Flag { Red, Blue };

// The text in coloured glyphs (bit 7 set on every character).
std::string Glyphs(const std::string& plain);

class LogBuilder {
 public:
  // The separator line, the empty line after it and the title line (marker + title).
  LogBuilder& Level(const std::string& title);
  // A line as it stands.
  LogBuilder& Line(const std::string& text);
  // "<victim> was split by <killer>'s arc rifle" (a frag row with a second text).
  LogBuilder& Frag(const std::string& victim, const std::string& killer);
  // "<victim> was unmade by <killer>" (a frag row without a second text).
  LogBuilder& FragPlain(const std::string& victim, const std::string& killer);
  LogBuilder& Suicide(const std::string& player);
  // Flag messages: got (team only), captured (kind 3), returned (kind 5), lost (kind 9).
  LogBuilder& Got(const std::string& player, Flag flag);
  LogBuilder& Captured(const std::string& player, Flag flag);
  LogBuilder& Returned(const std::string& player, Flag flag);
  LogBuilder& Lost(const std::string& player, Flag flag);
  // The plain CTF sentences of kinds 4, 6, 7, 8 and 10.
  LogBuilder& Award(int kind, const std::string& player);

  const std::string& Text() const { return text_; }
  // Writes the log to dir/name and returns the path.
  std::string WriteTo(const std::string& dir, const std::string& name) const;

 private:
  LogBuilder& FlagLine(const std::string& player, const std::string& word, Flag flag);
  std::string text_;
};

}  // namespace kordex::testing
