#pragma once

#include <string>

// Folders and whole files through the operating system.
namespace System {

// $XDG_DATA_HOME, else $HOME/.local/share; empty when neither gives an absolute folder.
std::string UserDataHome();
// $XDG_RUNTIME_DIR when it is an absolute folder, else empty.
std::string UserRuntimeFolder();

// Creates the folder and any missing parents with the given rights; true when the folder exists afterwards.
bool MakeFolders(const std::string& path, unsigned mode = 0700);
// The absolute working folder, empty when it cannot be read.
std::string CurrentFolder();
bool ChangeFolder(const std::string& path);

bool IsRegularFile(const std::string& path);
bool IsExecutableFile(const std::string& path);
// The absolute form of an existing path; empty when it does not exist.
std::string AbsolutePath(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
// Moves a file that could not be read to "<path>.bad" (or ".bad2" and on, never over an earlier one)
// and gives the new name; empty when it could not be moved, and then the file must not be replaced.
std::string SetAsideAsBad(const std::string& path);

// Writes the bytes to a temporary file beside the target ("<target>.orvanthe-tmp-" and six letters or digits),
// flushes it to disk and renames it over the target, so the target holds either its old or its new contents
// whatever happens. False on any failure, with errno telling why.
bool ReplaceFileContents(const std::string& path, const std::string& bytes);

// True when the name is that of a temporary file ReplaceFileContents makes for a target named `target` in
// the same folder.
bool IsReplacementTemporary(const std::string& name, const std::string& target);

// Removes the regular files of the folder that are temporaries of replacements interrupted before their
// rename, for the targets the predicate accepts (it gets the target's name); the number removed.
int RemoveReplacementTemporaries(const std::string& folder, bool (*isTarget)(const std::string& target));

} // namespace System
