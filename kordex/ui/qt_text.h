#pragma once
// Text crossing between the core (bytes in the game's 8-bit character set, shown as Latin-1)
// and Qt (Unicode). File paths use the file system's own encoding.

#include <QString>
#include <string>

namespace kordex::ui {

// Names, titles and cell texts: every byte is one Latin-1 character.
QString FromBytes(const std::string& text);
std::string ToBytes(const QString& text);
// Paths as the file system names them.
QString FromPath(const std::string& path);
std::string ToPath(const QString& path);
// A message: UTF-8 when it is valid UTF-8 (it may name a file), else Latin-1; lines joined
// with a carriage return become separate lines.
QString FromMessage(const std::string& text);

}  // namespace kordex::ui
