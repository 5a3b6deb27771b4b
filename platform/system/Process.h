#pragma once

#include <string>
#include <vector>

// Starting other programs: always an argument vector, never a shell command line.
namespace System {

// Starts the program at this exact path (no PATH search) and waits until it ends.
// False when it could not be started.
bool RunAndWait(const std::string& program, const std::vector<std::string>& arguments);

// Starts a system tool found on PATH and does not wait for it; it is reaped in the background.
// False when it could not be started.
bool Launch(const std::string& tool, const std::vector<std::string>& arguments);

} // namespace System
