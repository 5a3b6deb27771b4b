#pragma once

#include <memory>
#include <string>

class TiXmlDocument;

// Puts the game folder's "GameInfo.xml" in the data folder when the per-machine copy is missing,
// unreadable or older than the running program wants (its "version" below minVersion).
// An unreadable per-machine file is kept as "GameInfo.xml.bad"; a game-folder copy that cannot be
// loaded replaces nothing.
// Returns the per-machine file as read when it is kept, so that the profiles are loaded from it without
// reading it again; null when there is none to keep.
std::shared_ptr<TiXmlDocument> RefreshMachineGameInfo(const std::string& dataFolder, int minVersion);
