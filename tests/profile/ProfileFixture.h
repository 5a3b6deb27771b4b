/*
 * Gives each profile test a fresh temporary game folder as its working directory, with level map,
 * level, achievement and idol tables written into it and an empty data folder for the profile
 * file. SetUp has to run before any helper: it points the global data folder inside the new
 * folder, sets the game-info version, clears pending achievement popups and reopens the shared log
 * there. TearDown clears the popups again, returns to the previous directory, deletes the folder
 * and empties the data folder path. Write and Read move whole files as bytes, and the log helpers
 * let tests search what the code under test logged.
 */
#pragma once

#include "profile/AchievementPopups.h"
#include "profile/GameInfo.h"
#include "log/HtmlLog.h"
#include "foundation/ShellGlobals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// A throw-away game folder made the working folder, with small data tables, and a data folder inside it.
// Stage sizes: 3, 2 and 4 levels (levels named "lvl_<stage>.<level>").
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the six X's in place, so the pattern has to be a writable array rather
        // than a string literal.
        char pattern[] = "/tmp/profile-XXXXXX";
        _root = mkdtemp(pattern);
        // getcwd with a null buffer allocates the path, so it is copied into _previous and then
        // freed.
        char* previous = getcwd(nullptr, 0);
        _previous = previous;
        std::free(previous);
        // The working folder changes first because "mkdir data" and WriteTables use relative
        // paths.
        ASSERT_EQ(chdir(_root.c_str()), 0);
        ASSERT_EQ(std::system("mkdir data"), 0);
        g_DataFolder = _root + "/data";
        g_GameInfoVersion = 1;
        WriteTables();
        g_AchievementPopups.Clear();
        g_Log.Open(_root + "/log.htm", true);
    }
    void TearDown() override
    {
        g_AchievementPopups.Clear();
        if (chdir(_previous.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << _previous;
        // The single quotes keep the shell from splitting or expanding the generated folder name.
        std::system(("rm -rf '" + _root + "'").c_str());
        g_DataFolder.clear();
    }

    static void Write(const std::string& path, const std::string& text)
    {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete once Write returns.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string ProfilePath() const { return g_DataFolder + "/GameInfo.xml"; }
    // "log.htm" of this test; ClearLog starts it afresh.
    std::string LogText() const { return Read(_root + "/log.htm"); }
    // Reopening with true discards everything logged so far, so a later Logged sees only new
    // lines.
    void ClearLog() const { g_Log.Open(_root + "/log.htm", true); }
    bool Logged(const std::string& text) const { return LogText().find(text) != std::string::npos; }

    static void WriteAchievements(int count)
    {
        std::string text = "<Achievements>";
        for (int id = 1; id <= count; ++id)
            text += "<Achievement id=\"" + std::to_string(id) + "\" condition=\"" + std::to_string(id == 23 ? 2 : 5) +
                    "\" type=\"" + std::to_string(id % 4) + "\" name=\"a" + std::to_string(id) + "\"/>";
        Write("Achievements.xml", text + "</Achievements>");
    }

    static void WriteTables()
    {
        std::string map = "<LevelMap>";
        std::string levels = "<Levels>";
        // sizes is indexed by stage minus one, so stage 2 gets levels lvl_2.1 and lvl_2.2.
        const int sizes[] = {3, 2, 4};
        for (int s = 1; s <= 3; ++s) {
            // Each stage is placed at x 10 times its number, so stage 3 sits at 30; y is always 5.
            map += "<Stage name=\"S" + std::to_string(s) + "\" x_t=\"" + std::to_string(10 * s) + "\" y_t=\"5\">";
            for (int l = 1; l <= sizes[s - 1]; ++l) {
                const std::string name = "lvl_" + std::to_string(s) + "." + std::to_string(l);
                map += "<Level name=\"" + name + "\" x=\"1\" y=\"2\" size=\"1\"/>";
                // Every level has the same two-line grid, so tests differ only by level name.
                levels += "<Level name=\"" + name + "\"><Line>11A1</Line><Line>1L11</Line></Level>";
            }
            map += "</Stage>";
        }
        Write("LevelMap.xml", map + "</LevelMap>");
        Write("Level.xml", levels + "</Levels>");
        WriteAchievements(43);
        Write("Idols.xml", "<Idols><Idol id=\"1\" condition=\"2\" levelsNum=\"3\"/><Idol id=\"2\" condition=\"4\" "
                           "levelsNum=\"3\"/></Idols>");
    }

    std::string _root;
    std::string _previous;
};
