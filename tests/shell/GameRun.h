#pragma once

#include "support/TempFolder.h"

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The game folder's "GameInfo.xml" of every run unless a test changes it.
// Unknown elements survive every save of the profiles, so the marker tells whose copy a file is.
inline const std::string kGameInfoCopy = "<GameInfo version=\"1\"><Options sound=\"50\"/><Marker from=\"game\"/></GameInfo>";

// A throw-away installation for running the real program: a start folder with "settings.xml", a game
// folder below it, and data and runtime folders that the program is pointed at through the environment.
class GameRun {
public:
    GameRun();
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    const std::string& Root() const { return _root; }
    std::string Start() const { return _root + "/start"; }
    std::string Game() const { return _root + "/start/game"; }
    std::string Data(bool collectors = false) const;
    std::string DataLog() const { return Data() + "/log.htm"; }

    // Writes "settings.xml" with these attributes on its root (path="game" unless given).
    void Settings(const std::string& attributes);
    void SetEnv(const std::string& name, const std::string& value) { _env.emplace_back(name, value); }
    void UnsetEnv(const std::string& name) { _unset.push_back(name); }
    // The program's stderr goes to this file (replaced at each launch) instead of the test's.
    void StderrTo(const std::string& path) { _stderr = path; }

    // Runs the program (the test build with hooks unless `real`) and returns its exit status, or -1.
    // Once the main loop has started, the window is closed as a session manager does (SIGTERM).
    int Run(bool real = false);
    pid_t Launch(bool real = false);
    int Wait(pid_t pid);

private:
    TempFolder _folder{"orvanthe-run"};
    std::string _root = _folder.Path();
    std::vector<std::string> LogPaths() const;
    std::string Logs() const;
    bool MainLoopStarted() const;

    std::vector<std::pair<std::string, std::string>> _env;
    std::vector<std::string> _unset;
    std::string _stderr;
    std::string _logsAtLaunch;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text, bool executable = false);
bool Exists(const std::string& path);
// Polls until the file holds the text or the seconds pass.
bool WaitForText(const std::string& path, const std::string& text, int seconds = 10);

// "log.htm" taken apart: the runs between headers, each a list of records.
struct LogRecord {
    bool stamped = false;
    std::string color;   // "Red" for error records
    std::string caption; // error and captioned records
    std::string text;
};
struct ParsedLog {
    bool wellFormed = false; // headers, records and footers and nothing else, no line break
    std::string problem;
    int headers = 0;
    int footers = 0;
    std::vector<LogRecord> records;
};
ParsedLog ParseLog(const std::string& bytes);
