// A rewrite killed at any moment leaves the PNG whole: the old picture or the new one.

#include "CrimpletFixtures.h"

#include "support/KillLoop.h"
#include "tools/crimplet/DemoImages.h"
#include "tools/crimplet/PngReader.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>

namespace {

using CrimpletTest::TempFolder;

// What the tool makes of two pictures, and a target the child rewrites from them by turns.
class KillSafeRewrite : public testing::Test
{
protected:
    // Two demo pictures with different seeds are written. The child binary rewrites each one once
    // on its own, and the decoded result becomes expected[i]. A timed once-run then gives the
    // window that StartAndKill uses to place its kills.
    void SetUp() override
    {
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(Crimplet::WriteRgbaPng(sources[i], kSide, kSide, Crimplet::MakeDemoImage(kSide, kSide, 7 + i)));
            // What the tool makes of each source, made by the child itself.
            const std::string reference = folder / ("reference" + std::to_string(i) + ".png");
            ASSERT_EQ(KillTest::RunToEnd(REWRITE_LOOP_BINARY, {reference, sources[i], sources[i], "once"}), 0);
            Crimplet::DecodedPng png;
            ASSERT_TRUE(Crimplet::ReadPng(reference, png));
            expected[i] = png.rgba;
        }
        // If the two results were equal, Which could not tell the old picture from the new one.
        ASSERT_NE(expected[0], expected[1]);
        int status = -1;
        window = KillTest::TimedRunToEnd(REWRITE_LOOP_BINARY, Args("once"), status);
        ASSERT_EQ(status, 0);
    }

    std::vector<std::string> Args(const std::string& how) const { return {target, sources[0], sources[1], how}; }

    // Which of the two rewrites the target holds, -1 when neither.
    int Which() const
    {
        Crimplet::DecodedPng png;
        // A file that does not decode, or decodes to another size, counts as neither picture.
        if (!Crimplet::ReadPng(target, png) || png.width != kSide)
            return -1;
        return png.rgba == expected[0] ? 0 : png.rgba == expected[1] ? 1 : -1;
    }

    static constexpr std::uint32_t kSide = 256;
    TempFolder folder;
    const std::string sources[2] = {folder / "a.png", folder / "b.png"};
    const std::string target = folder / "target.png";
    std::vector<std::uint8_t> expected[2];
    KillTest::Window window{};
    // A fixed seed, so the kill moments repeat from run to run.
    std::mt19937 random{20261212};
};

TEST_F(KillSafeRewrite, ARewriteKilledAtAnyMomentLeavesTheOldOrTheNewPicture)
{
    std::set<int> seen;
    int killedAtWork = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        // Every one of the 30 rounds must add to killedAtWork for the count checked below.
        killedAtWork += KillTest::StartAndKill(REWRITE_LOOP_BINARY, Args("loop"), random, window);
        const int which = Which();
        ASSERT_NE(which, -1) << "the picture is one of the two rewrites";
        seen.insert(which);
    }
    EXPECT_EQ(killedAtWork, 30);
    EXPECT_EQ(seen, (std::set<int>{0, 1})) << "both pictures were written between kills";
    // Temporaries left behind show that kills came in the middle of rewrites, and the picture
    // still stayed whole.
    EXPECT_GT(KillTest::CountNamesStartingWith(folder.Path(), ".crimplet-"), 0)
        << "kills landed inside rewrites";
}

TEST_F(KillSafeRewrite, ARewriteStoppedBySignalLeavesNoTemporaryFile)
{
    std::set<int> seen;
    // Unlike the first test, where temporaries remain, a stop by any of these signals must leave
    // none; this is checked after every round.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        int stoppedAtWork = 0;
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(std::to_string(signal) + " round " + std::to_string(round));
            stoppedAtWork += KillTest::StartAndKill(REWRITE_LOOP_BINARY, Args("loop"), random, window, signal);
            ASSERT_EQ(KillTest::CountNamesStartingWith(folder.Path(), ".crimplet-"), 0);
            const int which = Which();
            ASSERT_NE(which, -1) << "the picture is one of the two rewrites";
            seen.insert(which);
        }
        EXPECT_EQ(stoppedAtWork, 10) << signal;
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1})) << "both pictures were written between stops";
}

} // namespace
