#pragma once

// A throw-away folder for a test's files, with the game's log written into it.
#include "log/HtmlLog.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

class LogFolder {
protected:
    void OpenLogFolder(const std::string& prefix)
    {
        _folder = std::make_unique<TempFolder>(prefix);
        dir = _folder->Path();
        logPath = dir + "/log.htm";
        g_Log.Open(logPath, true);
    }
    void CloseLogFolder()
    {
        g_Log.Open("", false);
        _folder.reset();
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
        for (std::size_t pos = text.find(piece); pos != std::string::npos; pos = text.find(piece, pos + 1))
            ++count;
        return count;
    }

    std::string dir;
    std::string logPath;

private:
    std::unique_ptr<TempFolder> _folder;
};
