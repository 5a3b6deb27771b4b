// Runs the real program in a throw-away installation and looks at what it leaves behind.
#include "shell/GameRun.h"
#include "support/KillLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <regex>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Text of the first log record, which is stamped and black, as the tests below expect it.
const std::string kAsterisks(55, '*');

// Flattens records to the strings the tests compare. A record with caption "ERROR" and text "X"
// becomes "ERROR : X"; a record without a caption is just its text.
std::vector<std::string> Texts(const ParsedLog& log)
{
    std::vector<std::string> texts;
    for (const LogRecord& r : log.records)
        texts.push_back(r.caption.empty() ? r.text : r.caption + " : " + r.text);
    return texts;
}

TEST(Startup, DemoRunLeavesAWellFormedLogAndTheProfileCopy)
{
    GameRun run;
    run.Settings("reCreateLog=\"true\"");
    ASSERT_EQ(run.Run(true), 0);

    const ParsedLog log = ParseLog(ReadFile(run.DataLog()));
    ASSERT_TRUE(log.wellFormed) << log.problem;
    // One header and one footer: reCreateLog made the log fresh, and the run closed it normally.
    EXPECT_EQ(log.headers, 1);
    EXPECT_EQ(log.footers, 1);
    ASSERT_GE(log.records.size(), 4u) << testing::PrintToString(Texts(log));
    EXPECT_TRUE(log.records[0].stamped);
    EXPECT_EQ(log.records[0].color, "Black");
    EXPECT_EQ(log.records[0].text, kAsterisks);
    EXPECT_TRUE(log.records[1].stamped);
    EXPECT_EQ(log.records[1].color, "Magenta");
    EXPECT_EQ(log.records[1].text, "Application start!");
    // The application ran its main loop and shut down: the window was closed from outside.
    const std::vector<std::string> texts = Texts(log);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Start main loop"), texts.end());
    EXPECT_EQ(texts.back(), "Application shutdown!");
    // The game folder's "GameInfo.xml", marked from="game", was copied into the data folder.
    EXPECT_NE(ReadFile(run.Data() + "/GameInfo.xml").find("from=\"game\""), std::string::npos);
    // By default the log lives only in the data folder.
    EXPECT_FALSE(Exists(run.Game() + "/log.htm"));
}

TEST(Startup, LogIsAppendedUnlessRecreatedAndCanLiveInTheGameFolder)
{
    // Each row gives the settings text, the number of runs, whether the log belongs in the game
    // folder, and how many header and footer pairs it must then hold. Without reCreateLog, two
    // runs append two sections; with it, only the last run's section remains.
    struct Case {
        const char* settings;
        int runs;
        bool inGameFolder;
        int headers;
    } cases[] = {
        {"", 2, false, 2},
        {"reCreateLog=\"true\"", 2, false, 1},
        {"writeLogToGamePath=\"true\"", 1, true, 1},
        {"writeLogToGamePath=\"1\" reCreateLog=\"1\"", 2, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        GameRun run;
        run.Settings(c.settings);
        for (int i = 0; i < c.runs; ++i)
            ASSERT_EQ(run.Run(), 0);
        // here is where the log must be; other is where no log may appear at all.
        const std::string here = c.inGameFolder ? run.Game() + "/log.htm" : run.DataLog();
        const std::string other = c.inGameFolder ? run.DataLog() : run.Game() + "/log.htm";
        const ParsedLog log = ParseLog(ReadFile(here));
        ASSERT_TRUE(log.wellFormed) << log.problem;
        EXPECT_EQ(log.headers, c.headers);
        // Every header is matched by a footer, because each run closes its own section.
        EXPECT_EQ(log.footers, c.headers);
        EXPECT_FALSE(Exists(other));
    }
}

TEST(Startup, CollectorsEditionHasItsOwnDataFolder)
{
    GameRun run;
    run.Settings("collectors=\"true\"");
    ASSERT_EQ(run.Run(), 0);
    EXPECT_TRUE(Exists(run.Data(true) + "/log.htm"));
    // The plain data folder is not even created when the collectors' folder is used.
    EXPECT_FALSE(Exists(run.Data(false)));
}

TEST(Startup, WithoutAUserDataHomeTheWorkingFolderHoldsTheDataFiles)
{
    // The first row keeps XDG_RUNTIME_DIR and the second unsets it too, so the two rows differ
    // only in where the lock file goes.
    struct Case {
        const char* name;
        bool runtimeFolder;
    } cases[] = {{"runtime folder set", true}, {"no runtime folder either", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run;
        // firstTimeDecompress makes the run write "launch.dat", which shows where the data files
        // went.
        run.Settings("firstTimeDecompress=\"true\"");
        run.UnsetEnv("XDG_DATA_HOME");
        run.UnsetEnv("HOME");
        if (!c.runtimeFolder)
            run.UnsetEnv("XDG_RUNTIME_DIR");
        ASSERT_EQ(run.Run(), 0);
        EXPECT_TRUE(ParseLog(ReadFile(run.Game() + "/log.htm")).wellFormed);
        EXPECT_TRUE(Exists(run.Game() + "/launch.dat"));
        // With neither XDG_DATA_HOME nor HOME set, no data folder is made under the root.
        EXPECT_FALSE(Exists(run.Root() + "/data/Tamberlo Entertainment"));
        // The lock falls back to the start folder, where the program began.
        EXPECT_EQ(Exists(run.Start() + "/Kestrune-A30D8097-58F0-4dda-9E6A-80DCB409768A.lock"), !c.runtimeFolder);
    }
}

TEST(Startup, UnusableSettingsGiveDefaultsInTheStartFolderAndOneErrorLine)
{
    // Every row ends the same way: a red ERROR record right after the start line, and the profile
    // copied from the folder the game ran in. The first three rows give no settings element at
    // all. The last one parses, but it names a folder that does not exist, and the error names
    // that path.
    struct Case {
        const char* name;
        const char* settings; // nullptr: no file
        const char* error;
    } cases[] = {
        {"missing", nullptr, "Can't load settings.xml, default settings used"},
        {"not xml", "this is not xml", "Can't load settings.xml, default settings used"},
        {"no root", "<?xml version=\"1.0\"?>", "Can't load settings.xml, default settings used"},
        {"bad path", "<settings path=\"no/such/folder\"/>", "Can't enter the game folder no/such/folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run;
        if (c.settings)
            WriteFile(run.Start() + "/settings.xml", c.settings);
        // The start folder is the working folder: its "GameInfo.xml" is the one copied.
        WriteFile(run.Start() + "/GameInfo.xml", kGameInfoCopy);
        ASSERT_EQ(run.Run(), 0);
        const ParsedLog log = ParseLog(ReadFile(run.DataLog()));
        ASSERT_TRUE(log.wellFormed) << log.problem;
        const std::vector<std::string> texts = Texts(log);
        ASSERT_GE(texts.size(), 3u) << testing::PrintToString(texts);
        // texts[0] is the asterisk line and texts[1] the start line, so the error is the first
        // record after startup.
        EXPECT_EQ(texts[1], "Application start!");
        EXPECT_EQ(texts[2], std::string("ERROR : ") + c.error);
        EXPECT_EQ(log.records[2].color, "Red");
        EXPECT_NE(ReadFile(run.Data() + "/GameInfo.xml").find("from=\"game\""), std::string::npos);
    }
}

TEST(Startup, MachineProfileIsRefreshedByVersion)
{
    const std::string& game = kGameInfoCopy;
    // A version high enough to keep, in a document that does not parse.
    const std::string bad = "<GameInfo version=\"9\"><Unclosed></GameInfo>";
    // Each row gives the settings text, the data folder's "GameInfo.xml" before the run, and the
    // game folder's copy. It also says whether the game copy replaces the data copy, and whether
    // the old file is set aside as ".bad". Replacement happens when the data copy's version is
    // below gameInfoVersion, or when the data copy cannot be read. The default gameInfoVersion is
    // 1, so 0 or no version counts as old; 3 is below 4 but meets 3. Even then, the game copy must
    // itself load.
    struct Case {
        const char* name;
        const char* settings;
        const char* machine; // nullptr: none
        const char* gameCopy; // nullptr: none
        bool replaced;
        bool keptAsBad;
    } cases[] = {
        {"missing", "", nullptr, game.c_str(), true, false},
        {"version 1, default wanted", "", "<GameInfo version=\"1\"><Marker from=\"old\"/></GameInfo>", game.c_str(), false, false},
        {"version 0", "", "<GameInfo version=\"0\"><Marker from=\"old\"/></GameInfo>", game.c_str(), true, false},
        {"no version", "", "<GameInfo><Marker from=\"old\"/></GameInfo>", game.c_str(), true, false},
        {"3 below 4", "gameInfoVersion=\"4\"", "<GameInfo version=\"3\"><Marker from=\"old\"/></GameInfo>", game.c_str(), true, false},
        {"3 meets 3", "gameInfoVersion=\"3\"", "<GameInfo version=\"3\"><Marker from=\"old\"/></GameInfo>", game.c_str(), false, false},
        {"unparsable", "", bad.c_str(), game.c_str(), true, true},
        {"empty", "", "", game.c_str(), true, true},
        {"game copy missing", "gameInfoVersion=\"4\"", "<GameInfo version=\"3\"><Marker from=\"old\"/></GameInfo>", nullptr, false, false},
        {"game copy broken", "gameInfoVersion=\"4\"", "<GameInfo version=\"3\"><Marker from=\"old\"/></GameInfo>", "<GameInfo", false, false},
        // The refresh keeps the unreadable file; the save at shutdown sets it aside before writing.
        {"broken both", "", bad.c_str(), "<GameInfo", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run;
        run.Settings(c.settings);
        // With no game copy to write, the case removes the game folder's file so that no
        // replacement exists.
        if (c.gameCopy)
            WriteFile(run.Game() + "/GameInfo.xml", c.gameCopy);
        else
            std::remove((run.Game() + "/GameInfo.xml").c_str());
        if (c.machine) {
            // The data folder is made here because the data copy must exist before the game
            // starts.
            ASSERT_EQ(std::system(("mkdir -p '" + run.Data() + "'").c_str()), 0);
            WriteFile(run.Data() + "/GameInfo.xml", c.machine);
        }
        ASSERT_EQ(run.Run(), 0);
        const std::string after = ReadFile(run.Data() + "/GameInfo.xml");
        if (c.replaced) {
            EXPECT_NE(after.find("from=\"game\""), std::string::npos) << after;
            EXPECT_NE(after.find("\r\n"), std::string::npos) << "CR LF line ends";
        } else if (c.machine == bad) {
            // Only "broken both" reaches this branch; "unparsable" has the same text but is
            // replaced. The comparison uses std::string's operator==, so it compares text. Neither
            // file loaded here, so the file saved at shutdown carries neither marker.
            EXPECT_EQ(after.find("from="), std::string::npos) << after;
        } else {
            // Kept, and saved again at shutdown with its unknown elements.
            EXPECT_NE(after.find("from=\"old\""), std::string::npos) << after;
            EXPECT_EQ(after.find("from=\"game\""), std::string::npos) << after;
        }
        EXPECT_EQ(Exists(run.Data() + "/GameInfo.xml.bad"), c.keptAsBad);
        if (c.keptAsBad) {
            // The ".bad" file holds the original bytes unchanged, the empty file included.
            EXPECT_EQ(ReadFile(run.Data() + "/GameInfo.xml.bad"), c.machine);
        }
        EXPECT_TRUE(ParseLog(ReadFile(run.DataLog())).wellFormed);
    }
}

TEST(Startup, FirstRunUnpackRunsUnbalerOnceAndWaitsForIt)
{
    // A shell script used as the unpacker. It waits 0.3 s, then appends its arguments to
    // unbaler-args one folder up from where it runs, which is the start folder.
    const std::string unbaler = "#!/bin/sh\nsleep 0.3\necho \"$@\" >> ../unbaler-args\n";
    // Each row gives whether the settings ask for the first-run unpack, whether the unpacker
    // exists, the arguments expected after two runs, and whether the data folder then holds
    // "launch.dat".
    struct Case {
        const char* name;
        const char* settings;
        bool unbalerPresent;
        const char* argsAfterTwoRuns;
        bool flagFile;
    } cases[] = {
        {"runs once", "firstTimeDecompress=\"true\"", true, "-u\n", true},
        {"not asked", "", true, "", false},
        {"no unpacker", "firstTimeDecompress=\"1\"", false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run;
        run.Settings(c.settings);
        if (c.unbalerPresent)
            WriteFile(run.Game() + "/Unbaler", unbaler, true);
        ASSERT_EQ(run.Run(), 0);
        // Written before the game went on: the unpacker was waited for.
        EXPECT_EQ(ReadFile(run.Start() + "/unbaler-args"), c.argsAfterTwoRuns);
        ASSERT_EQ(run.Run(), 0);
        // The same text after a second run: the unpacker ran only on the first.
        EXPECT_EQ(ReadFile(run.Start() + "/unbaler-args"), c.argsAfterTwoRuns);
        EXPECT_EQ(Exists(run.Data() + "/launch.dat"), c.flagFile);
    }
}

TEST(Startup, SecondStartRaisesTheFirstAndLeavesTheLogAlone)
{
    GameRun run;
    run.Settings("");
    const std::string marker = run.Root() + "/marker";
    // With these variables, the first copy writes "ready" to the marker file and writes "raised"
    // once it is raised. It carries on only when the test writes "go" there.
    run.SetEnv("ORVANTHE_TEST_WAIT_RAISE", "30");
    run.SetEnv("ORVANTHE_TEST_MARKER", marker);
    const pid_t first = run.Launch();
    ASSERT_TRUE(WaitForText(marker, "ready"));
    // A snapshot of the log while only the first copy runs; the second start must leave it byte
    // for byte the same.
    const std::string logBefore = ReadFile(run.DataLog());
    // The first copy's save under way: the second start must not take it for a leftover.
    const std::string saving = run.Data() + "/GameInfo.xml.Ab12Cd";
    WriteFile(saving, "<GameInfo/>");

    // The real program in the same folders, without the wait.
    EXPECT_EQ(run.Run(true), 0);
    EXPECT_EQ(ReadFile(run.DataLog()), logBefore);
    EXPECT_TRUE(Exists(saving));
    EXPECT_TRUE(WaitForText(marker, "raised"));
    WriteFile(marker, "go\n");
    EXPECT_EQ(run.Wait(first), 0);

    const ParsedLog log = ParseLog(ReadFile(run.DataLog()));
    ASSERT_TRUE(log.wellFormed) << log.problem;
    // A single header and footer: only the first copy wrote a section.
    EXPECT_EQ(log.headers, 1);
    EXPECT_EQ(log.footers, 1);
}

// Saves killed before their rename leave temporaries beside "GameInfo.xml"; the next start removes those and
// the statistics files' ones from its data folder. Every file a person keeps there stays, whatever its name.
TEST(Startup, AStartRemovesTheTemporariesOfKilledSavesAndNothingElse)
{
    GameRun run;
    run.Settings("");
    const std::string data = run.Data();
    ASSERT_EQ(system(("mkdir -p '" + data + "'").c_str()), 0);
    int status = -1;
    // A full run of the save loop without interruption gives the exit status and the timing window
    // that the kills aim into.
    const KillTest::Window window = KillTest::TimedRunToEnd(SAVE_LOOP_BINARY, {data, "once"}, status);
    ASSERT_EQ(status, 0);
    const std::string temporaryPrefix = "GameInfo.xml.orvanthe-tmp-";
    // A fixed seed makes the chosen kill points the same from run to run.
    std::mt19937 random(31);
    // Up to 200 start-and-kill rounds, stopping at the first round that leaves a temporary.
    for (int round = 0; round < 200 && KillTest::CountNamesStartingWith(data, temporaryPrefix) == 0; ++round)
        KillTest::StartAndKill(SAVE_LOOP_BINARY, {data, "loop"}, random, window);
    const int killed = KillTest::CountNamesStartingWith(data, temporaryPrefix);
    ASSERT_GT(killed, 0) << "no kill landed inside a save";
    // Every "GameInfo.xml." name is a temporary, so the finished saves left no other file that
    // could be miscounted later.
    ASSERT_EQ(KillTest::CountNamesStartingWith(data, "GameInfo.xml."), killed) << "the killed saves left only temporaries";
    // A statistics file's temporary is the game's too.
    WriteFile(data + "/Marigold.csv.orvanthe-tmp-Zx81Qp", "won;stage");

    // What a person keeps beside the game's files: copies by hand, by date, of older versions; the names an
    // earlier version gave its temporaries; a kept profile; and names that only look like a temporary.
    const std::vector<std::string> kept = {
        "GameInfo.xml.backup", "GameInfo.xml.old", "GameInfo.xml.keep", "GameInfo.xml.bak1", "GameInfo.xml.240131",
        "GameInfo.xml.2024-01-31", "GameInfo.xml.Ab12Cd", "Anna.csv.backup", "Anna.csv.old", "Anna.csv.bak1",
        "Anna.csv.240131", "GameInfo.xml.bad", "GameInfo.xml.bad100", "GameInfo.xml.orvanthe-tmp-Ab12C",
        "GameInfo.xml.orvanthe-tmp-Ab-12C", "GameInfo.xml.orvanthe-tmp-Ab12Cd.keep", "notes.txt.orvanthe-tmp-Ab12Cd",
        "level.xml.orvanthe-tmp-Ab12Cd", "GameInfo.xml.orvanthe-tmp-Folder", "GameInfo.xml.orvanthe-tmp-Link01"};
    // The folder and the symbolic link are made separately below, not as files.
    for (const std::string& name : kept)
        if (name != "GameInfo.xml.orvanthe-tmp-Folder" && name != "GameInfo.xml.orvanthe-tmp-Link01")
            WriteFile(data + "/" + name, "kept");
    mkdir((data + "/GameInfo.xml.orvanthe-tmp-Folder").c_str(), 0700);
    // A link and a folder carry a temporary's name but are not regular files, and both must stay.
    ASSERT_EQ(symlink((data + "/GameInfo.xml").c_str(), (data + "/GameInfo.xml.orvanthe-tmp-Link01").c_str()), 0);
    // A temporary's name outside the data folder: only the data folder is cleaned.
    WriteFile(run.Game() + "/GameInfo.xml.orvanthe-tmp-Ab12Cd", "another folder");

    ASSERT_EQ(run.Run(true), 0);
    for (const std::string& name : kept)
        EXPECT_TRUE(Exists(data + "/" + name)) << name;
    // The five look-alikes with the prefix remain: the five-character suffix, the one with a dash,
    // the one followed by ".keep", the folder and the link.
    EXPECT_EQ(KillTest::CountNamesStartingWith(data, temporaryPrefix), 5) << "only the look-alikes are left";
    EXPECT_FALSE(Exists(data + "/Marigold.csv.orvanthe-tmp-Zx81Qp"));
    EXPECT_TRUE(Exists(run.Game() + "/GameInfo.xml.orvanthe-tmp-Ab12Cd"));
    // The count is the killed saves' temporaries plus the statistics file's one. With 2 killed,
    // the line reads "Removed 3 temporary files of interrupted saves".
    const std::string line = "Removed " + std::to_string(killed + 1) + " temporary files of interrupted saves";
    EXPECT_NE(ReadFile(run.DataLog()).find(line), std::string::npos) << line;
    // Nothing is left to remove at the next start, and no line says so.
    ASSERT_EQ(run.Run(true), 0);
    // Two headers: the log was appended, not recreated.
    EXPECT_EQ(ParseLog(ReadFile(run.DataLog())).headers, 2);
    const std::string log = ReadFile(run.DataLog());
    // The first and last matches coincide, so the phrase appears once: the second start wrote no
    // removal line.
    EXPECT_EQ(log.find("temporary files"), log.rfind("temporary files"));
    for (const std::string& name : kept)
        EXPECT_TRUE(Exists(data + "/" + name)) << name;
}

// A folder that the game (even run as root) cannot create files in, while it exists: owner rights taken away,
// and the immutable flag where rights stop nobody. Made writable again when the test ends, so it can go.
class UnwritableFolder {
public:
    // The owner keeps only read and search rights (0500). Root passes file rights, so for root the
    // immutable flag is tried too. _immutable records whether chattr succeeded, so the destructor
    // clears only a flag that was set.
    explicit UnwritableFolder(const std::string& path) : _path(path)
    {
        chmod(_path.c_str(), 0500);
        if (geteuid() == 0)
            _immutable = system(("chattr +i '" + _path + "' 2>/dev/null").c_str()) == 0;
    }
    ~UnwritableFolder()
    {
        if (_immutable)
            (void)system(("chattr -i '" + _path + "'").c_str());
        // Rights return to 0700 only after the flag is cleared, because an immutable folder's mode
        // cannot be changed. Restoring them lets the test's folder be removed.
        chmod(_path.c_str(), 0700);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // Whether a new file really cannot be made there: the test of the folder is real only then.
    bool Holds() const
    {
        const std::string probe = _path + "/probe";
        // O_EXCL makes the call fail on an existing name instead of reusing it. If the probe is
        // created, it is removed and the folder is reported writable.
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return true;
        close(fd);
        unlink(probe.c_str());
        return false;
    }

private:
    std::string _path;
    bool _immutable = false;
};

// Counts matches, overlapping ones included, because the search resumes one character after each
// match: "aa" occurs twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A data folder the game cannot write fails out loud: the game runs and ends as always, the log's records
// go to stderr after one line that says why, and the profiles that cannot be saved are reported once.
TEST(Startup, AnUnwritableDataFolderSendsTheLogToStderrAndReportsTheUnsavedProfiles)
{
    struct Case {
        const char* name;
        bool fileInTheWay; // else a read-only data folder that holds the player's profiles
    } cases[] = {{"a file where the folder should be", true}, {"a read-only data folder", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run;
        run.Settings("");
        const std::string errors = run.Root() + "/stderr.txt";
        run.StderrTo(errors);
        const std::string profile = "<GameInfo version=\"1\"><Profiles><Player name=\"Anna\" score=\"120\"/>"
                                    "</Profiles><ActivePlayer name=\"Anna\"/></GameInfo>";
        // Kept in a pointer so the folder's rights come back when it is reset, or when the
        // iteration's scope is left, including by a failed ASSERT.
        std::unique_ptr<UnwritableFolder> readOnly;
        if (c.fileInTheWay) {
            // A regular file takes the data folder's path, so the folder can never be made.
            WriteFile(run.Root() + "/data/Tamberlo Entertainment", "not a folder");
        } else {
            ASSERT_EQ(system(("mkdir -p '" + run.Data() + "'").c_str()), 0);
            WriteFile(run.Data() + "/GameInfo.xml", profile);
            readOnly = std::make_unique<UnwritableFolder>(run.Data());
            if (!readOnly->Holds())
                GTEST_SKIP() << "this file system lets the test's user write a folder without rights or with the "
                                "immutable flag (chattr +i unsupported), so no folder here is read-only to the game";
        }

        // The run still exits with status 0; stderr is shown if it does not.
        ASSERT_EQ(run.Run(true), 0) << ReadFile(errors);
        const std::string err = ReadFile(errors);
        EXPECT_NE(err.find("Orvanthe: can't write the log " + run.DataLog() + " ("), std::string::npos) << err;
        // The explaining line appears once; the records that follow go to stderr without it.
        EXPECT_EQ(Occurrences(err, "can't write the log"), 1u) << err;
        for (const char* record : {"Application start!\n", "Start main loop\n", "Application shutdown!\n"})
            EXPECT_NE(err.find(record), std::string::npos) << record << "\n" << err;
        EXPECT_EQ(Occurrences(err, "ERROR : Can't save " + run.Data() + "/GameInfo.xml ("), 1u) << err;
        EXPECT_EQ(Occurrences(err, "the profiles are not saved"), 1u) << err;
        // The log does not fall back to the game folder.
        EXPECT_FALSE(Exists(run.Game() + "/log.htm"));
        if (!c.fileInTheWay) {
            // In the read-only case, the profile is still loaded and its player selected.
            EXPECT_NE(err.find("Select player : Anna\n"), std::string::npos) << err;
            // Rights are given back first. The profile must be exactly as written, so nothing was
            // saved over it.
            readOnly.reset();
            EXPECT_EQ(ReadFile(run.Data() + "/GameInfo.xml"), profile);
            // No log file was created in the read-only folder.
            EXPECT_FALSE(Exists(run.DataLog()));
        }
    }
}

TEST(Startup, CrashLeavesTheFatalErrorReportAtTheEndOfTheLog)
{
    struct Case {
        const char* kind;
        int signal;
        const char* caption;
        const char* code;
    } cases[] = {
        {"segv", SIGSEGV, "Access violation!", "3221225477"},
        {"fpe", SIGFPE, "Divide by zero!", "3221225620"},
        {"stack", SIGSEGV, "Stack overflow!", "3221225725"},
        {"abort", SIGABRT, "Unhandled exception!", "1073741845"},
        {"bus", SIGBUS, "In page error!", "3221225478"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GameRun run;
        run.Settings("");
        run.SetEnv("ORVANTHE_TEST_CRASH", c.kind);
        // The status is 128 plus the signal number, for example 139 for SIGSEGV (11) on Linux; the
        // stack case also ends by SIGSEGV.
        EXPECT_EQ(run.Run(), 128 + c.signal);
        const ParsedLog log = ParseLog(ReadFile(run.DataLog()));
        ASSERT_TRUE(log.wellFormed) << log.problem;
        // No footer: the crash ends the run before a normal shutdown.
        EXPECT_EQ(log.footers, 0);
        // Seven records: the asterisk line, the start line, the fatal report and four unstamped
        // detail lines.
        ASSERT_EQ(log.records.size(), 7u) << testing::PrintToString(Texts(log));
        const LogRecord& fatal = log.records[2];
        EXPECT_TRUE(fatal.stamped);
        EXPECT_EQ(fatal.color, "Red");
        EXPECT_EQ(fatal.caption, "FATAL ERROR");
        EXPECT_EQ(fatal.text, c.caption);
        EXPECT_EQ(log.records[3].text, "Exception information");
        // The address is sixteen upper-case hex digits; only its form is checked.
        EXPECT_TRUE(std::regex_match(log.records[4].text, std::regex("Exception adress : [0-9A-F]{16}")))
            << log.records[4].text;
        EXPECT_EQ(log.records[5].text, "Exception flags : 0");
        EXPECT_EQ(log.records[6].text, std::string("Exception code : ") + c.code);
        for (int i = 3; i < 7; ++i)
            EXPECT_FALSE(log.records[i].stamped);
    }
}

TEST(Startup, ExitLinksOpenThroughTheDesktopOpenerOnlyAfterThePassedCheckAndNeverStartPrograms)
{
    // Each row names an SDL video driver. "offscreen" lets a window open without a display, while
    // an unknown name makes graphics fail at startup.
    struct Case {
        const char* name;
        const char* videoDriver;
        bool opened;
    } cases[] = {
        {"graphics present", "offscreen", true},
        {"no graphics", "no-such-driver", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run;
        run.Settings("");
        const std::string bin = run.Root() + "/bin";
        ASSERT_EQ(std::system(("mkdir -p '" + bin + "' '" + run.Start() + "/fscommand'").c_str()), 0);
        // An xdg-open script placed first on PATH appends each argument list it is given to the
        // file "opened".
        WriteFile(bin + "/xdg-open", "#!/bin/sh\necho \"$@\" >> '" + run.Root() + "/opened'\n", true);
        // Two links: a web shortcut in Windows internet-shortcut form, and a program under
        // fscommand.
        WriteFile(run.Start() + "/play.url", "[InternetShortcut]\r\nURL=https://example.com/play\r\n");
        WriteFile(run.Start() + "/fscommand/Pellorn.exe", "MZ");
        run.SetEnv("PATH", bin + ":" + getenv("PATH"));
        run.SetEnv("SDL_VIDEODRIVER", c.videoDriver);
        ASSERT_EQ(run.Run(), 0);

        const ParsedLog log = ParseLog(ReadFile(run.DataLog()));
        ASSERT_TRUE(log.wellFormed) << log.problem;
        // Without graphics nothing follows the start line: no window, no main loop. With them the web link
        // opens and the program named by the second link is refused: the opener never starts a program.
        ASSERT_GE(log.records.size(), 2u);
        if (c.opened) {
            // The program link is refused after shutdown is logged. Its path is written relative
            // to the game folder, hence the leading "..".
            EXPECT_EQ(log.records.back().text, "..\\fscommand\\Pellorn.exe ShellExecuteEx failed!");
            EXPECT_EQ(log.records[log.records.size() - 2].text, "Application shutdown!");
            // The opener runs apart from the game, so the test waits for its output.
            EXPECT_TRUE(WaitForText(run.Root() + "/opened", "https://example.com/play\n"));
            // A short pause gives a wrongly started opener time to write before its absence is
            // checked.
            usleep(200 * 1000);
            EXPECT_EQ(ReadFile(run.Root() + "/opened").find("Pellorn"), std::string::npos);
        } else {
            EXPECT_EQ(log.records.back().text, "Application start!");
            EXPECT_FALSE(Exists(run.Root() + "/opened"));
        }
    }
}

} // namespace
