#pragma once

#include "foundation/OpenWithShell.h"

#include <string>

// Opens an existing file, document or link file with the desktop's opener (xdg-open); nothing happens
// when the file does not exist. A ".url" link file opens the web address it holds. A program (".exe",
// ".bat", ".com", ".lnk", ".sh" or a file with the executable bit) is refused. A failing or refused start
// writes "<path> ShellExecuteEx failed!" to the log.
void OpenUrl(const std::string& path);

// Opens a web address (http:// or https:// only) or else an existing file that is no program (refused with
// the same log line as OpenUrl); anything else is ignored. Returns whether something was started.
bool OpenLink(const std::string& link);

// The web address of a ".url" link file ("URL=" in its "[InternetShortcut]" section), or empty.
std::string ReadUrlFileAddress(const std::string& path);
