#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Disk names behave as on Windows: "\" is a separator, and when the exact path does not exist each
// component is matched without regard to case (folder listings are cached and re-read when a folder
// changes). Thread-safe.

// The path on disk that the name means: the exact path when it exists, else the case-insensitive match
// of each component, keeping the given spelling from the first component that matches nothing.
std::string ResolveDiskPath(const std::string& name);
// fopen over ResolveDiskPath. Folders never open for reading, as on Windows.
std::FILE* OpenDiskFile(const std::string& name, const char* mode);
// The entries of a folder ("." and ".." included), sorted in byte order; empty when it is no folder.
std::vector<std::string> ListDiskFolder(const std::string& folder);
