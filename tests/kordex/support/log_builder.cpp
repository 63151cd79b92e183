/*
 * Assembles a console log as one string. The sentence calls all end in Line, which appends the
 * text with CRLF and returns the builder, so chained calls give the order of the log. WriteTo
 * copies the text to a file and leaves the builder as it was.
 */
#include "tests/kordex/support/log_builder.h"

#include <fstream>
#include <stdexcept>

namespace kordex::testing {

std::string Glyphs(const std::string& plain) {
  std::string out = plain;
  // Setting bit 7 turns 'g' (0x67) into 0xE7; a character that has the bit already stays the same.
  for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) | 0x80);
  return out;
}

LogBuilder& LogBuilder::Level(const std::string& title) {
  // The separator is 37 characters long: one 0x1D, 35 times 0x1E and one 0x1F.
  return Line("\x1D" + std::string(35, '\x1E') + "\x1F").Line("").Line("\x02" + title);
}

LogBuilder& LogBuilder::Line(const std::string& text) {
  text_ += text;
  text_ += "\r\n";
  return *this;
}

LogBuilder& LogBuilder::Frag(const std::string& victim, const std::string& killer) {
  return Line(victim + " was split by " + killer + "'s arc rifle");
}

LogBuilder& LogBuilder::FragPlain(const std::string& victim, const std::string& killer) {
  return Line(victim + " was unmade by " + killer);
}

LogBuilder& LogBuilder::Suicide(const std::string& player) { return Line(player + " gave up on this life"); }

LogBuilder& LogBuilder::FlagLine(const std::string& player, const std::string& word, Flag flag) {
  // Only the verb and the colour are in glyphs; the player, "the" and "flag!" stay plain.
  return Line(player + " " + Glyphs(word) + " the " + Glyphs(flag == Flag::Blue ? "BLUE" : "RED") + " flag!");
}

LogBuilder& LogBuilder::Got(const std::string& player, Flag flag) { return FlagLine(player, "got", flag); }
LogBuilder& LogBuilder::Captured(const std::string& player, Flag flag) { return FlagLine(player, "captured", flag); }
LogBuilder& LogBuilder::Returned(const std::string& player, Flag flag) { return FlagLine(player, "returned", flag); }
LogBuilder& LogBuilder::Lost(const std::string& player, Flag flag) { return FlagLine(player, "lost", flag); }

LogBuilder& LogBuilder::Award(int kind, const std::string& player) {
  switch (kind) {
    case 4: return Line(player + " held the line at the home flag");
    case 6: return Line(player + " covered the flag runner");
    case 7: return Line(player + " helped bring the flag home");
    case 8: return Line(player + " cleared the way for the capture");
    case 10: return Line(player + " brought down the enemy flag runner");
    // Kinds 3, 5 and 9 end here too, since the flag calls write those.
    default: throw std::invalid_argument("no plain sentence for kind " + std::to_string(kind));
  }
}

std::string LogBuilder::WriteTo(const std::string& dir, const std::string& name) const {
  const std::string path = dir + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out << text_;
  // A file that could not be opened also leaves the stream failed, so it is reported here.
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

}  // namespace kordex::testing
