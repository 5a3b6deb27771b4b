/*
 * Checks HtmlLog byte for byte: the HTML header, each kind of record and the footer, appending
 * versus recreating the file, and the fallback to plain stderr lines when the file cannot be
 * written. Records are written through as they arrive, so the file can be read while the log is
 * still open. The fixture gives each test a fresh temporary folder. Time stamps are masked with a
 * regex wherever the records take the current time.
 */
#include "log/HtmlLog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Open writes this header and Close writes kFooter; each run of a log file lies between the two.
const std::string kHeader = "<Title>Log File</Title><Html> <Body BgColor = Cornsilk>"
                            "<B><Font Size = 3 Color = DarkBlue Face = Verdana>Log file</B><BR>";
const std::string kFooter = "</Font> </P> </Body> </Html>";

class HtmlLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own folder, and it is removed again in TearDown.
        _folder = std::make_unique<TempFolder>("htmllog");
        _dir = _folder->Path();
        _path = _dir + "/log.htm";
    }
    void TearDown() override { _folder.reset(); }

    std::string Contents() const
    {
        // Read in binary mode so the bytes are compared exactly as the log wrote them.
        std::ifstream in(_path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Time stamps differ per run; the records are compared with the stamp replaced by "<T>".
    std::string ContentsWithoutStamps() const
    {
        // The millisecond field is allowed two or three digits, because the expected stamps below
        // show both widths.
        static const std::regex stamp("<B><Font Size = 1 Color = DarkGreen Face = Verdana>"
                                      "<\\d\\d\\.\\d\\d\\.\\d{4} - \\d\\d:\\d\\d:\\d\\d:\\d{2,3}> </Font></B>");
        return std::regex_replace(Contents(), stamp, "<T>");
    }

    std::unique_ptr<TempFolder> _folder;
    std::string _dir;
    std::string _path;
};

TEST(HtmlLogStamp, FormatsEveryField)
{
    struct Case {
        LogTime time;
        const char* expected;
    } cases[] = {
        {{2026, 1, 3, 9, 5, 7, 45}, "<03.01.2026 - 09:05:07:45> "},
        {{2026, 12, 31, 14, 30, 0, 5}, "<31.12.2026 - 14:30:00:005> "},
        {{2026, 6, 15, 23, 59, 59, 123}, "<15.06.2026 - 23:59:59:123> "},
        {{999, 10, 10, 0, 0, 0, 0}, "<10.10.999 - 00:00:00:000> "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLogStamp(c.time),
                  std::string("<B><Font Size = 1 Color = DarkGreen Face = Verdana>") + c.expected + "</Font></B>");
    }
}

TEST_F(HtmlLogTest, WritesEveryKindOfRecordByteForByte)
{
    HtmlLog log;
    log.Open(_path, true);
    log.WriteColored("Application start!", "Magenta");
    log.Write("****");
    log.WriteLine("Upload", "Green", "group Common");
    log.WriteError("LUA RUN ERROR ", "bad <script>");
    log.Error("missing file");
    log.AppendLine("OS: Linux");
    log.AppendRaw("raw");
    log.Close();

    // Text is written unescaped. A title is followed by " : ", so a title that already ends in a
    // space gives two spaces. AppendLine and AppendRaw carry no stamp, and AppendRaw adds no
    // markup at all.
    EXPECT_EQ(ContentsWithoutStamps(),
              kHeader +
                  "<T><Font Size = 1 Color = Magenta Face = Verdana>Application start!</Font><BR>"
                  "<T><Font Size = 1 Color = Black Face = Verdana>****</Font><BR>"
                  "<T><Font Size = 1 Color = Green Face = Verdana>Upload : </Font>"
                  "<Font Size = 1 Color = Black Face = Verdana>group Common</Font><BR>"
                  "<T><B><Font Size = 1 Color = Red Face = Verdana>LUA RUN ERROR  : </B></Font>"
                  "<Font Size = 1 Color = Black Face = Verdana>bad <script></Font><BR>"
                  "<T><B><Font Size = 1 Color = Red Face = Verdana>ERROR : </B></Font>"
                  "<Font Size = 1 Color = Black Face = Verdana>missing file</Font><BR>"
                  "<Font Size = 1 Color = Black Face = Verdana>OS: Linux</Font><BR>"
                  "raw" +
                  kFooter);
}

TEST_F(HtmlLogTest, SecondRunAppendsUnlessRecreated)
{
    {
        HtmlLog first;
        first.Open(_path, true);
        first.Write("one");
    }
    {
        HtmlLog second;
        // Opening with false appends a whole new header-to-footer run after the earlier one.
        // Opening with true below truncates the file.
        second.Open(_path, false);
        second.Write("two");
    }
    const std::string oneRun = kHeader + "<T><Font Size = 1 Color = Black Face = Verdana>one</Font><BR>" + kFooter;
    EXPECT_EQ(ContentsWithoutStamps(),
              oneRun + kHeader + "<T><Font Size = 1 Color = Black Face = Verdana>two</Font><BR>" + kFooter);

    HtmlLog third;
    third.Open(_path, true);
    // A log closed with no records holds only the header and footer, so no stamps need masking.
    third.Close();
    EXPECT_EQ(Contents(), kHeader + kFooter);
}

TEST_F(HtmlLogTest, NothingIsWrittenBeforeOpen)
{
    HtmlLog unopened;
    testing::internal::CaptureStderr();
    unopened.Write("lost");
    unopened.Close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Writing before Open neither creates the file nor prints anything.
    EXPECT_EQ(access(_path.c_str(), F_OK), -1);
}

// A log that cannot be written (no such folder, a file in the way of the folder, no path at all) still
// reaches someone: one line on stderr says why, then every record follows there as a plain line.
TEST_F(HtmlLogTest, RecordsTheFileDoesNotTakeGoToStderr)
{
    std::ofstream(_dir + "/file") << "in the way";
    const std::string stamp = "\\d\\d\\.\\d\\d\\.\\d{4} - \\d\\d:\\d\\d:\\d\\d:\\d{2,3} ";
    struct Case {
        std::string path;
        std::string why;
    } cases[] = {
        {_dir + "/no/such/folder/log.htm", _dir + "/no/such/folder/log.htm \\(No such file or directory\\)"},
        {_dir + "/file/log.htm", _dir + "/file/log.htm \\(Not a directory\\)"},
        {"", "log.htm \\(there is no data folder\\)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HtmlLog log;
        testing::internal::CaptureStderr();
        log.Open(c.path, true);
        log.WriteColored("Application start!", "Magenta");
        log.WriteLine("Select player", "Green", "Anna");
        log.Error("missing <file>");
        log.SignalSafeWriteError("FATAL ERROR", "Access violation!", LogTime{2026, 1, 3, 9, 5, 7, 45});
        log.AppendLine("Exception information");
        log.Close();
        const std::string err = testing::internal::GetCapturedStderr();
        // One explanatory line comes first. After it, each record becomes one plain line without
        // markup: stamped records keep their stamp as text, the signal-safe record uses the time
        // it was given, and AppendLine has no stamp.
        EXPECT_TRUE(std::regex_match(err, std::regex("Orvanthe: can't write the log " + c.why +
                                                     "; its records follow here\n" + stamp +
                                                     "Application start!\n" + stamp + "Select player : Anna\n" +
                                                     stamp + "ERROR : missing <file>\n"
                                                             "03.01.2026 - 09:05:07:45 FATAL ERROR : Access violation!\n"
                                                             "Exception information\n")))
            << err;
    }
}

// The file is tried again for every record: once it can be written, the records go there again.
TEST_F(HtmlLogTest, TheFileTakesRecordsAgainOnceItCanBeWritten)
{
    const std::string folder = _dir + "/later";
    HtmlLog log;
    testing::internal::CaptureStderr();
    log.Open(folder + "/log.htm", false);
    log.Write("to stderr");
    // The folder appears only after the first record, and the next record then lands in the file
    // and no longer on stderr.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    log.Write("to the file");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("to stderr"), std::string::npos) << err;
    EXPECT_EQ(err.find("to the file"), std::string::npos) << err;
    std::ifstream in(folder + "/log.htm");
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_NE(file.str().find("to the file</Font><BR>"), std::string::npos) << file.str();
}

// An error the player must learn of reaches stderr once: beside the record in the file, or as the record.
TEST_F(HtmlLogTest, AnErrorForTheUserReachesStderrOnce)
{
    HtmlLog log;
    log.Open(_path, true);
    testing::internal::CaptureStderr();
    log.ErrorForTheUser("Can't save the profiles");
    // The user line goes to stderr while the file also gets an ordinary error record.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Orvanthe: Can't save the profiles\n");
    EXPECT_NE(ContentsWithoutStamps().find("ERROR : </B></Font><Font Size = 1 Color = Black Face = Verdana>"
                                           "Can't save the profiles</Font><BR>"),
              std::string::npos);

    HtmlLog unwritable;
    unwritable.Open(_dir + "/no/log.htm", true);
    testing::internal::CaptureStderr();
    unwritable.ErrorForTheUser("Can't save the profiles");
    const std::string err = testing::internal::GetCapturedStderr();
    // When the file cannot be written, the fallback record is the only stderr line. So the first
    // and last matches of the text are the same position.
    EXPECT_EQ(err.find("Can't save"), err.rfind("Can't save")) << err;
    EXPECT_NE(err.find("ERROR : Can't save the profiles\n"), std::string::npos) << err;
}

TEST_F(HtmlLogTest, RecordsAfterTheFooterFollowIt)
{
    HtmlLog log;
    log.Open(_path, true);
    log.Close();
    // A line appended after Close follows the footer, and closing again writes no second footer.
    log.AppendLine("late");
    log.Close();
    EXPECT_EQ(Contents(), kHeader + kFooter + "<Font Size = 1 Color = Black Face = Verdana>late</Font><BR>");
}

TEST_F(HtmlLogTest, FallbackHelperLogsAndReturnsTheValue)
{
    g_Log.Open(_path, true);
    // LogErrorAndReturn writes through the global g_Log and gives back its second argument
    // unchanged.
    EXPECT_EQ(LogErrorAndReturn("bad index 7", -1), -1);
    EXPECT_NE(Contents().find("ERROR : </B></Font><Font Size = 1 Color = Black Face = Verdana>bad index 7"),
              std::string::npos);
    g_Log.Close();
}

} // namespace

namespace {

TEST(HtmlLogTime, EpochConversionMatchesTheCalendar)
{
    struct Case {
        long long seconds;
        long offset;
        LogTime expected;
    } cases[] = {
        {0, 0, {1970, 1, 1, 0, 0, 0, 7}},
        {951782400, 0, {2000, 2, 29, 0, 0, 0, 7}},          // leap day of a year divisible by 400
        {1767398400 + 9 * 3600, 3600, {2026, 1, 3, 10, 0, 0, 7}},
        {1798761599, 0, {2026, 12, 31, 23, 59, 59, 7}},
        {1798761599, 7200, {2027, 1, 1, 1, 59, 59, 7}},    // an offset carries into the next year
        {30, -3600, {1969, 12, 31, 23, 0, 30, 7}},
    };
    for (const Case& c : cases) {
        // The offset in seconds is added before the total is split into calendar fields. For
        // example, 30 with −3600 gives −3570, which lands at 23:00:30 of the day before. The
        // millisecond argument passes straight through as 7.
        const LogTime t = LogTimeFromEpoch(c.seconds, 7, c.offset);
        EXPECT_EQ(FormatLogStamp(t), FormatLogStamp(c.expected)) << c.seconds << " " << c.offset;
    }
}

TEST_F(HtmlLogTest, SignalSafeWritersGiveTheSameBytes)
{
    const LogTime time{2026, 1, 3, 9, 5, 7, 45};
    HtmlLog log;
    log.Open(_path, true);
    log.SignalSafeWriteError("FATAL ERROR", "Access violation!", time);
    log.SignalSafeAppendLine("Exception information");
    // No footer is expected because the log is still open, so the signal-safe writers must put out
    // the same bytes as the ordinary ones, immediately.
    EXPECT_EQ(Contents(), kHeader + FormatLogStamp(time) +
                              "<B><Font Size = 1 Color = Red Face = Verdana>FATAL ERROR : </B></Font>"
                              "<Font Size = 1 Color = Black Face = Verdana>Access violation!</Font><BR>"
                              "<Font Size = 1 Color = Black Face = Verdana>Exception information</Font><BR>");
}

TEST_F(HtmlLogTest, ReopeningKeepsLongPaths)
{
    std::string deep = _dir;
    for (int i = 0; i < 30; ++i) {
        deep += "/a-rather-long-folder-name";
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    // Thirty nested 26-character folder names make the path longer than 270 characters, and
    // reopening must keep it whole.
    ASSERT_GT(deep.size(), 270u);
    HtmlLog log;
    log.Open(_path, true);
    log.Open(deep + "/log.htm", true);
    log.Write("deep");
    EXPECT_EQ(log.GetPath(), deep + "/log.htm");
    std::ifstream in(deep + "/log.htm");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("deep</Font><BR>"), std::string::npos);
}

} // namespace
