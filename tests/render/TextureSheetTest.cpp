/*
 * Checks how frames files are read: ParseFrameNumber's strict integer grammar, ParseFramesFile
 * turning a <Frames> document into FrameRecords keyed by name with file-wide default sizes and an
 * atlas size, and LoadFramesFile reading one from disk. Bad input never throws here: frames are
 * skipped or the result is empty, and an error line is logged, which the ResourceFolderTest
 * fixture lets the tests read back.
 */
#include "render/FramesFile.h"

#include "ResourceFixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

TEST(ParseFrameNumberTest, ReadsTheFramesFileNumbers)
{
    // Only a whole signed decimal within int32 is accepted. Any leading zero makes the whole text
    // read as 0 ("007" gives 0), and one past the maximum, a sign alone, a unit suffix, a leading
    // space or a decimal point give no value.
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"12", 12},
        {"-12", -12},
        {"007", 0}, // a leading zero reads as 0, as packed data relies on
        {"0", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12px", std::nullopt},
        {" 12", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, ParseFrameNumber(c.text)) << '"' << c.text << '"';
}

// The text is taken by value so that data() gives a buffer the parser may write into; the name
// appears only in log lines.
FramesFile Parse(std::string text, const std::string& name = "frames.xml")
{
    return ParseFramesFile(text.data(), name);
}

class FramesFileTest : public ResourceFolderTest {};

TEST_F(FramesFileTest, ReadsFramesWithDefaultsAndAtlasSize)
{
    // Play has no frameWidth, so it takes the root's 64, while stop sets its own 8. The key drops
    // the ".png" extension, and a path without one is kept as it stands.
    FramesFile file = Parse(R"(<Frames frameWidth="64" atlasWidth="512" atlasHeight="256">
        <frame path="ui/Play.png" x="10" y="20" width="30" height="40" innerX="5" innerY="6" frameHeight="60"/>
        <frame path="ui/stop" x="1" y="2" width="3" height="4" innerX="0" innerY="0" frameWidth="8" frameHeight="9"/>
    </Frames>)");
    EXPECT_EQ(512, file.atlasWidth);
    EXPECT_EQ(256, file.atlasHeight);
    ASSERT_EQ(2u, file.frames.size());
    const FrameRecord& play = file.frames.at("ui/Play");
    EXPECT_EQ(10, play.x);
    EXPECT_EQ(20, play.y);
    EXPECT_EQ(30, play.width);
    EXPECT_EQ(40, play.height);
    EXPECT_EQ(5, play.innerX);
    EXPECT_EQ(6, play.innerY);
    EXPECT_EQ(64, play.frameWidth);
    EXPECT_EQ(60, play.frameHeight);
    EXPECT_EQ(8, file.frames.at("ui/stop").frameWidth);
    EXPECT_FALSE(LogHas("ERROR"));
}

// "ui/Btn.png" and "UI/btn.jpg" reduce to one key, and the second record's x of 2 replaces the
// first. Looking the frame up as "ui/BTN" shows the map itself compares without regard to case.
TEST_F(FramesFileTest, NamesIgnoreLetterCaseAndExtensionAndTheLaterRecordWins)
{
    FramesFile file = Parse(R"(<Frames frameWidth="8" frameHeight="8">
        <frame path="ui/Btn.png" x="1" y="0" width="1" height="1" innerX="0" innerY="0"/>
        <frame path="UI/btn.jpg" x="2" y="0" width="1" height="1" innerX="0" innerY="0"/>
    </Frames>)");
    ASSERT_EQ(1u, file.frames.size());
    EXPECT_EQ(2, file.frames.at("ui/BTN").x);
}

// Unnamed frames are named by the number of frames already stored: after a and b, the next is "2"
// and then "3".
TEST_F(FramesFileTest, UnnamedFramesAreNumberedByTheFramesAlreadyStored)
{
    FramesFile file = Parse(R"(<Frames frameWidth="8" frameHeight="8">
        <frame path="a.png" x="0" y="0" width="1" height="1" innerX="0" innerY="0"/>
        <frame path="b.png" x="0" y="0" width="1" height="1" innerX="0" innerY="0"/>
        <frame x="3" y="0" width="1" height="1" innerX="0" innerY="0"/>
        <frame x="4" y="0" width="1" height="1" innerX="0" innerY="0"/>
    </Frames>)");
    ASSERT_EQ(4u, file.frames.size());
    EXPECT_EQ(3, file.frames.at("2").x);
    EXPECT_EQ(4, file.frames.at("3").x);
}

// With no frameWidth on the frame or the root the size reads 0, and the log counts frames from 1.
TEST_F(FramesFileTest, FrameWithoutSizeAnywhereReadsZeroAndIsReported)
{
    FramesFile file = Parse(R"(<Frames>
        <frame path="a.png" x="0" y="0" width="1" height="1" innerX="0" innerY="0"/>
    </Frames>)");
    ASSERT_EQ(1u, file.frames.size());
    EXPECT_EQ(0, file.frames.at("a").frameWidth);
    EXPECT_TRUE(LogHas("frame 1 has no logical size"));
}

// A missing x and a non-numeric x both skip only that frame. The error names the file given to
// Parse and the frame's 1-based place, and the good third frame is still read.
TEST_F(FramesFileTest, BadFramesAreSkippedWithAnErrorLineAndTheRestRead)
{
    FramesFile file = Parse(R"(<Frames frameWidth="8" frameHeight="8">
        <frame path="noX.png" y="0" width="1" height="1" innerX="0" innerY="0"/>
        <frame path="word.png" x="ten" y="0" width="1" height="1" innerX="0" innerY="0"/>
        <frame path="good.png" x="1" y="0" width="1" height="1" innerX="0" innerY="0"/>
    </Frames>)",
                            "atlas/ui.xml");
    ASSERT_EQ(1u, file.frames.size());
    EXPECT_TRUE(file.frames.count("good"));
    EXPECT_TRUE(LogHas("atlas/ui.xml: frame 1 skipped, attribute \"x\" missing or not a number"));
    EXPECT_TRUE(LogHas("atlas/ui.xml: frame 2 skipped"));
}

// A wrong root element, text cut short, non-XML text and empty text each give no frames and an
// atlas width of 0.
TEST_F(FramesFileTest, TextsThatAreNoFramesFileGiveNoFrames)
{
    const char* texts[] = {
        "<Sprites><frame path=\"a\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" innerX=\"0\" innerY=\"0\"/></Sprites>",
        "<Frames><frame path=\"a\"",
        "not xml at all",
        "",
    };
    for (const char* text : texts) {
        FramesFile file = Parse(text);
        EXPECT_TRUE(file.frames.empty()) << text;
        EXPECT_EQ(0, file.atlasWidth);
    }
    EXPECT_TRUE(LogHas("Frames file load error"));
}

TEST_F(FramesFileTest, MissingFileGivesNoFramesAndAnErrorLine)
{
    FramesFile file = LoadFramesFile("atlas/missing.xml");
    EXPECT_TRUE(file.frames.empty());
    EXPECT_TRUE(LogHas("atlas/missing.xml not found"));
}

TEST_F(FramesFileTest, ReadsAFileFromDisk)
{
    // The file begins with a UTF-8 byte order mark, which the loader must pass over.
    Write("atlas/ui.xml", "\xEF\xBB\xBF<Frames frameWidth=\"4\" frameHeight=\"4\"><frame path=\"x.png\" x=\"1\" "
                          "y=\"2\" width=\"3\" height=\"4\" innerX=\"0\" innerY=\"0\"/></Frames>");
    FramesFile file = LoadFramesFile("atlas/ui.xml");
    ASSERT_EQ(1u, file.frames.size());
    EXPECT_EQ(2, file.frames.at("x").y);
}

} // namespace
