/*
 * Gives a derived test fixture a throw-away folder made by mkdtemp, with the global log opened as
 * "log.htm" inside it. OpenLogFolder must run before WriteFile, LogText or LogCount, since they
 * all build paths from dir and logPath. CloseLogFolder calls g_Log.Open with an empty path before
 * deleting the folder and everything in it.
 */
#pragma once

// A throw-away folder for a test's files, with the game's log written into it.
#include "log/HtmlLog.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

class LogFolder {
protected:
    // The pattern ends in "XXXXXX", as mkdtemp wants it.
    void OpenLogFolder(std::string pattern)
    {
        // mkdtemp rewrites its argument in place, so it gets a writable, NUL-terminated copy of
        // the pattern rather than the string's own characters.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        dir = mkdtemp(name.data());
        logPath = dir + "/log.htm";
        g_Log.Open(logPath, true);
    }
    void CloseLogFolder()
    {
        g_Log.Open("", false);
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    std::string WriteFile(const std::string& name, const std::string& text) const
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string LogText() const
    {
        std::ifstream in(logPath, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int LogCount(const std::string& piece) const
    {
        const std::string text = LogText();
        int count = 0;
        // Each search restarts one character past the last match, so overlapping pieces each
        // count: "aa" is found twice in "aaa".
        for (std::size_t pos = text.find(piece); pos != std::string::npos; pos = text.find(piece, pos + 1))
            ++count;
        return count;
    }

    std::string dir;
    std::string logPath;
};
