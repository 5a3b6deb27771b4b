// The field's trace: its time stamps, its length limit, and the dump into "log2.txt".
#include "game/GameField.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/ControllerManager.h"

namespace {

// Reads in binary mode so the CR LF pairs in the dump reach the caller unchanged, which the
// line-ending check below depends on.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each search restarts one character after the previous hit, so overlapping matches all count:
// "aa" occurs twice in "aaa".
int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(FieldTrace, StampsAreDayMonthYearAndTwoDigitTimes)
{
    // tm_mon counts from zero and tm_year from 1900, so 2 and 109 must print as "03" and "2009",
    // and single-digit fields are zero-padded.
    struct tm local {};
    local.tm_mday = 7;
    local.tm_mon = 2;
    local.tm_year = 109;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 3;
    EXPECT_EQ(GameField::TraceStamp(local), "<07.03.2009 - 09:05:03> ");
    // The comma operator assigns all five fields in turn, and tm_year keeps 109 from above.
    local.tm_mday = 31, local.tm_mon = 11, local.tm_hour = 23, local.tm_min = 59, local.tm_sec = 58;
    EXPECT_EQ(GameField::TraceStamp(local), "<31.12.2009 - 23:59:58> ");
}

TEST(FieldTrace, KeepsTheLastThousandLines)
{
    GameField field("Traced");
    // The constructor may already have written trace lines, so the count is taken first; it must
    // itself be within the limit.
    const std::size_t before = field.Trace().size();
    for (int i = 0; i < 1001; ++i)
        field.AddTrace("line " + std::to_string(i));
    ASSERT_EQ(field.Trace().size(), 1000u);
    EXPECT_NE(field.Trace().front().find("> line 1"), std::string::npos);
    EXPECT_EQ(field.Trace().front().find("> line 1"), field.Trace().front().size() - std::string("> line 1").size());
    EXPECT_NE(field.Trace().back().find("> line 1000"), std::string::npos);
    EXPECT_LE(before, 1000u);
}

TEST(FieldTrace, RunHelpRecordsWhereTheFieldWasReleased)
{
    GameField field("pole7");
    field.RunHelp("window1");
    bool released = false;
    for (const std::string& line : field.Trace())
        released = released || line.find("> isBlocked=false in .\\GameField GameField::RunHelp pole7") != std::string::npos;
    EXPECT_TRUE(released);
}

TEST(FieldTrace, WriteDebugInfoDumpsTheTraceWithItsFlagBlockTwice)
{
    // The dump goes to "log2.txt" in the working directory, so the test moves into a scratch
    // folder and moves back afterwards; the inner braces destroy the field before the folder is
    // removed.
    const std::filesystem::path folder = std::filesystem::current_path();
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "orv_field_trace";
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    {
        GameField field("Dumped");
        field._stage = 2;
        field._level = 3;
        field.WriteDebugInfo();
        const std::string first = ReadFile("log2.txt");
        EXPECT_EQ(CountOf(first, "------------------- FLAGS --------------------\r\n"), 1);
        EXPECT_NE(first.find("> _squares.size() = 0\r\n"), std::string::npos);
        EXPECT_NE(first.find("> Stage = 2\r\n"), std::string::npos);
        EXPECT_NE(first.find("> Level = 3\r\n"), std::string::npos);
        // A bare LF is counted by the first call too, so the two counts match only if every
        // newline is preceded by CR.
        EXPECT_EQ(CountOf(first, "\n"), CountOf(first, "\r\n")) << "every line ends in CR LF";
        field.WriteDebugInfo();
        EXPECT_EQ(CountOf(ReadFile("log2.txt"), "FLAGS"), 2) << "the trace is kept between dumps";
    }
    std::filesystem::current_path(folder);
    std::filesystem::remove_all(work);
}

} // namespace
