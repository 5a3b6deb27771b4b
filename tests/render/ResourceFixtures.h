#pragma once

#include "foundation/TempFolder.h"
#include "shell/HtmlLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// A test that works in a fresh folder of its own with "log.htm" written there, so file names in the data
// are relative as in the game and the log lines can be checked.
class ResourceFolderTest : public testing::Test {
protected:
    ResourceFolderTest() : _working(_folder.Path()) { g_Log.Open(_folder / "log.htm", true); }
    ~ResourceFolderTest() override { g_Log.Open("", false); }

    std::string Write(const std::string& name, const std::string& text) { return _folder.Write(name, text), name; }

    std::string LogText() const
    {
        std::ifstream in(_folder / "log.htm", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool LogHas(const std::string& text) const { return LogText().find(text) != std::string::npos; }
    int LogCount(const std::string& text) const
    {
        const std::string log = LogText();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    TempFolder _folder;
    WorkingFolder _working;
};
