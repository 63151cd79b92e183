#pragma once
// The desktop's own ways of finding the default web browser and of opening a file with the
// program the user chose for its type.

#include <string>

namespace kordex {

// The default browser as a program that takes a file path or address as its argument:
// the first entry of $BROWSER, else the program of the desktop entry that
// `xdg-settings get default-web-browser` names, else xdg-open. Empty when none is found.
std::string FindDefaultBrowser();

// The program of a desktop entry ("name.desktop") in the XDG application folders; empty when
// the entry or its program is not found.
std::string DesktopEntryProgram(const std::string& entryName);

// Opens a file or address with the desktop's default handler (xdg-open); false when that
// could not be started.
bool OpenWithDefaultHandler(const std::string& pathOrAddress);

}  // namespace kordex
