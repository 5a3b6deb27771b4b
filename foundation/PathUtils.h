#pragma once

#include <string>

// Backslashes become slashes and every run of slashes becomes one.
std::string NormalizeSlashes(const std::string& path);
// Resolves "." and ".." segments: a/b/../c -> a/c, a/./b -> a/b, ./a -> a. Leading ".." segments that
// have nothing to cancel stay; names that merely start with dots (".hidden", "..x") are not segments.
std::string ResolveDotDot(const std::string& path);
// Cuts before the last "." of the last path component; unchanged when that component has none.
std::string RemoveExtension(const std::string& path);
// The game's own pattern match: byte-wise and case-sensitive; "?" takes one character, "*" at least one,
// and after a star only the first place where the following literal run occurs is tried.
bool WildcardMatch(const std::string& pattern, const std::string& name);
