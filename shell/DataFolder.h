#pragma once

#include <string>

// The per-user folder that stands in for the common application-data folder: "<base>/Tamberlo Entertainment"
// under $XDG_DATA_HOME or $HOME/.local/share; empty when neither names a folder.
std::string PublisherDataFolder();

// Makes the per-machine data folder ("/Orvanthe CE" for the collector's edition, else "/Orvanthe") with
// owner-only rights and returns it. Without a user data home it is the working folder; never the
// file-system root (then it is empty and the data-folder files are not written).
std::string MakeMachineDataFolder(bool collectors);

// First-run unpack: unless "<data folder>/launch.dat" exists, runs the program "Unbaler" of the working
// folder with "-u" (when it is there) and waits for it, then creates "launch.dat" whatever happened.
void RunFirstTimeUnpack(const std::string& dataFolder);

// Removes the temporary files that saves of the game's own files ("GameInfo.xml" and the statistics files
// "<player>.csv") left in the data folder when they were killed before their rename, with a log line when
// there were any. Only the one running copy may call it: another copy's save could be under way.
void RemoveInterruptedSaves(const std::string& dataFolder);
