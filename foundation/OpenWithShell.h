#pragma once

#include <functional>
#include <string>

// Hands a link of the game's data to the desktop's opener (xdg-open) as one argument, never through a
// shell: web addresses only when they are http:// or https://, local files only when they exist and are
// not programs. Anything else is refused with an error line. Returns whether the opener was started.
bool OpenWithShell(const std::string& link);

// What the opener would get for the link: the address itself, the absolute path of the file, or empty
// when the link is refused.
std::string ShellOpenTarget(const std::string& link);

// True for an http:// or https:// address with a host and no control characters.
bool IsWebAddress(const std::string& link);

// Starts the opener with a target ShellOpenTarget has let through; false when it could not be started.
bool StartShellOpener(const std::string& target);

// The opener start, replaceable in tests; the default starts xdg-open with the target.
using ShellOpener = std::function<bool(const std::string& target)>;
void SetShellOpener(ShellOpener opener);
