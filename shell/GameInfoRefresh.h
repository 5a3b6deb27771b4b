#pragma once

#include <string>

// Puts the game folder's "GameInfo.xml" in the data folder when the per-machine copy is missing,
// unreadable or older than the running program wants (its "version" below minVersion).
// An unreadable per-machine file is kept as "GameInfo.xml.bad"; a game-folder copy that cannot be
// loaded replaces nothing.
void RefreshMachineGameInfo(const std::string& dataFolder, int minVersion);
