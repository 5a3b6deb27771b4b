/*
 * Builds a throw-away installation under a temporary folder and runs the game program against it
 * in a forked child, which is pointed at its folders through environment variables. The
 * constructor seeds the game folder with data files. Settings, SetEnv, UnsetEnv and StderrTo must
 * come before Launch, because the child applies them at fork. Wait polls the child, sends SIGTERM
 * once a log shows this run reached its main loop, and kills it after 60 seconds. ParseLog splits
 * "log.htm" bytes into headers, footers and records, each record with an optional timestamp.
 */
#include "shell/GameRun.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

GameRun::GameRun()
{
    // Parents come before children because mkdir is not recursive; failures, such as a folder that
    // already exists, are ignored.
    for (const char* folder : {"/start", "/start/game", "/data", "/run", "/home"})
        mkdir((_root + folder).c_str(), 0700);
    WriteFile(Game() + "/GameInfo.xml", kGameInfoCopy);
    // The profile store's data tables: missing ones would add error lines to every run's log.
    WriteFile(Game() + "/LevelMap.xml",
              "<LevelMap><Stage name=\"A\" x_t=\"0\" y_t=\"0\"><Level name=\"lvl_1.1\" x=\"0\" y=\"0\" size=\"1\"/>"
              "</Stage></LevelMap>");
    WriteFile(Game() + "/Level.xml", "<Levels><Level name=\"lvl_1.1\"><Line>1</Line></Level></Levels>");
    WriteFile(Game() + "/Music.xml", "<Music><MusicInfo/></Music>");
    WriteFile(Game() + "/GameplayConst.xml",
              "<GameplayConst><Chain5 count=\"5\"/><Chain9 count=\"9\"/><Chain12 count=\"12\"/>"
              "<TimeBomb pulsation=\"1\" shakeFrequency=\"1\"/><BrokenSword color=\"1\"/></GameplayConst>");
    WriteFile(Game() + "/challengeOpening_settings.xml",
              "<c><ChallengeOpenAfter stage=\"3\" level=\"1\"/></c>");
}

GameRun::~GameRun() = default;

std::string GameRun::Data(bool collectors) const
{
    return _root + "/data/Tamberlo Entertainment/" + (collectors ? "Orvanthe CE" : "Orvanthe");
}

void GameRun::Settings(const std::string& attributes)
{
    // Any "path=" anywhere in the text suppresses the default. For example,
    // Settings("lang=\"en\"") writes <settings path="game" lang="en"/>.
    const bool hasPath = attributes.find("path=") != std::string::npos;
    WriteFile(Start() + "/settings.xml", "<settings " + std::string(hasPath ? "" : "path=\"game\" ") + attributes + "/>");
}

// Where the log's records may go: the three log files, and stderr when it is kept.
std::vector<std::string> GameRun::LogPaths() const
{
    std::vector<std::string> paths = {DataLog(), Data(true) + "/log.htm", Game() + "/log.htm"};
    if (!_stderr.empty())
        paths.push_back(_stderr);
    return paths;
}

std::string GameRun::Logs() const
{
    std::string logs;
    // Unreadable or missing files add an empty string, so the joined text still changes whenever
    // any one file changes.
    for (const std::string& path : LogPaths())
        logs += ReadFile(path) + "|";
    return logs;
}

// This run's main loop is going: some log changed since the launch and its last start has a loop after it.
bool GameRun::MainLoopStarted() const
{
    const std::string logs = Logs();
    // A run that has written nothing yet leaves every log as it was at launch, so an old "Start
    // main loop" left by an earlier run in the same folder does not count.
    if (logs == _logsAtLaunch)
        return false;
    for (const std::string& path : LogPaths()) {
        const std::string text = ReadFile(path);
        const size_t loop = text.rfind("Start main loop");
        // If "Application start!" is absent, rfind gives npos, which exceeds any position, so the
        // check fails. A text of "Application start! … Start main loop … Application start!" also
        // fails, because the last start comes after the loop.
        if (loop != std::string::npos && loop > text.rfind("Application start!"))
            return true;
    }
    return false;
}

pid_t GameRun::Launch(bool real)
{
    const std::string program = real ? ORVANTHE_EXE : ORVANTHE_TEST_EXE;
    // The snapshot is taken before fork so that nothing the child writes can be part of it.
    _logsAtLaunch = Logs();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // In the child, each exit code marks a different setup failure: 126 for chdir, 125 for the
    // stderr file and 127 for exec. Wait returns that code.
    if (chdir(Start().c_str()) != 0)
        _exit(126);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", (_root + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (_root + "/run").c_str(), 1);
    setenv("HOME", (_root + "/home").c_str(), 1);
    // Test variables are set after the defaults so they override them, and removals come last so
    // they win over both.
    for (const auto& [name, value] : _env)
        setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : _unset)
        unsetenv(name.c_str());
    if (!_stderr.empty()) {
        // O_CLOEXEC closes only the original descriptor at exec; the dup2 copy on stderr stays
        // open.
        const int fd = open(_stderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0)
            _exit(125);
    }
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

int GameRun::Wait(pid_t pid)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    bool closed = false;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        // The flag keeps SIGTERM to a single send while the child takes time to exit.
        if (!closed && MainLoopStarted()) {
            kill(pid, SIGTERM);
            closed = true;
        }
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            // The killed child is reaped so that no zombie is left behind.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal, including an unhandled SIGTERM, yields -1, the same as a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int GameRun::Run(bool real)
{
    return Wait(Launch(real));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text, bool executable)
{
    // The temporary stream is flushed and closed at the end of this statement, before chmod runs.
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        chmod(path.c_str(), 0755);
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

bool WaitForText(const std::string& path, const std::string& text, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // A missing file reads as empty, so polling continues until it appears.
    while (ReadFile(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

ParsedLog ParseLog(const std::string& bytes)
{
    static const std::string header = "<Title>Log File</Title><Html> <Body BgColor = Cornsilk>"
                                       "<B><Font Size = 3 Color = DarkBlue Face = Verdana>Log file</B><BR>";
    static const std::string footer = "</Font> </P> </Body> </Html>";
    static const std::regex stamp("^<B><Font Size = 1 Color = DarkGreen Face = Verdana>"
                                  "<\\d\\d\\.\\d\\d\\.\\d{4} - \\d\\d:\\d\\d:\\d\\d:(00\\d|\\d{2,3})> </Font></B>");
    static const std::regex error("^<B><Font Size = 1 Color = Red Face = Verdana>([^<]*) : </B></Font>"
                                  "<Font Size = 1 Color = Black Face = Verdana>(.*?)</Font><BR>");
    static const std::regex captioned("^<Font Size = 1 Color = (\\w+) Face = Verdana>([^<]*) : </Font>"
                                      "<Font Size = 1 Color = Black Face = Verdana>(.*?)</Font><BR>");
    static const std::regex colored("^<Font Size = 1 Color = (\\w+) Face = Verdana>(.*?)</Font><BR>");

    ParsedLog log;
    // Any line break makes the whole log a problem at once, with no records parsed.
    if (bytes.find('\n') != std::string::npos || bytes.find('\r') != std::string::npos) {
        log.problem = "line break in the log";
        return log;
    }
    size_t at = 0;
    while (at < bytes.size()) {
        const std::string rest = bytes.substr(at);
        // Headers may repeat, one for each run appended to the same file.
        if (rest.compare(0, header.size(), header) == 0) {
            ++log.headers;
            at += header.size();
            continue;
        }
        if (rest.compare(0, footer.size(), footer) == 0) {
            ++log.footers;
            at += footer.size();
            continue;
        }
        LogRecord record;
        std::smatch m;
        std::string body = rest;
        if (std::regex_search(rest, m, stamp)) {
            record.stamped = true;
            body = rest.substr(m.length(0));
        }
        // This is zero when there is no stamp, so the advance below covers only the body.
        const size_t stampLength = rest.size() - body.size();
        // Order matters. The lazy colored pattern would also match a captioned record, running its
        // text on through "cap : </Font><Font …>" to the first "</Font><BR>", so the captioned
        // pattern must be tried before it.
        if (std::regex_search(body, m, error)) {
            record.color = "Red";
            record.caption = m[1];
            record.text = m[2];
        } else if (std::regex_search(body, m, captioned)) {
            record.color = m[1];
            record.caption = m[2];
            record.text = m[3];
        } else if (std::regex_search(body, m, colored)) {
            record.color = m[1];
            record.text = m[2];
        } else {
            // The records read so far are kept, and wellFormed stays false.
            log.problem = "unreadable bytes at " + std::to_string(at) + ": " + rest.substr(0, 80);
            return log;
        }
        at += stampLength + size_t(m.length(0));
        log.records.push_back(record);
    }
    // Footers are optional, but at least one header is required. Empty input therefore ends with
    // "no header".
    log.wellFormed = log.headers > 0;
    if (!log.wellFormed)
        log.problem = "no header";
    return log;
}
