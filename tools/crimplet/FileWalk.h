#pragma once

#include <string>
#include <vector>

namespace Crimplet {

// True when the name's extension (from its last "." on) is "." + `extension`, in any case.
bool HasExtension(const std::string& name, const std::string& extension);

// Appends every file below the folder `prefix` ("" for the working folder) whose extension is
// `extension`, depth-first, each folder's entries in byte order of their names. Folders named
// ".svn" in any case are skipped; symbolic links are neither walked nor taken.
void CollectFiles(const std::string& prefix, const std::string& extension,
                  std::vector<std::string>& files);

// The folder that holds the running executable; empty when it cannot be determined.
std::string ExecutableFolder();

} // namespace Crimplet
