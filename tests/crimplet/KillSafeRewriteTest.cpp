// A rewrite killed at any moment leaves the PNG whole: the old picture or the new one.

#include "CrimpletFixtures.h"

#include "support/KillLoop.h"
#include "tools/crimplet/DemoImages.h"
#include "tools/crimplet/PngReader.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using CrimpletTest::TempFolder;

TEST(KillSafeRewrite, ARewriteKilledAtAnyMomentLeavesTheOldOrTheNewPicture)
{
    TempFolder folder;
    constexpr std::uint32_t kSide = 256;
    const std::string sources[2] = {folder / "a.png", folder / "b.png"};
    std::vector<std::uint8_t> expected[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Crimplet::WriteRgbaPng(sources[i], kSide, kSide, Crimplet::MakeDemoImage(kSide, kSide, 7 + i)));
        // What the tool makes of each source, made by the child itself.
        const std::string reference = folder / ("reference" + std::to_string(i) + ".png");
        ASSERT_EQ(KillTest::RunToEnd(REWRITE_LOOP_BINARY, {reference, sources[i], sources[i], "once"}), 0);
        Crimplet::DecodedPng png;
        ASSERT_TRUE(Crimplet::ReadPng(reference, png));
        expected[i] = png.rgba;
    }
    ASSERT_NE(expected[0], expected[1]);

    const std::string target = folder / "target.png";
    int status = -1;
    const KillTest::Window window =
        KillTest::TimedRunToEnd(REWRITE_LOOP_BINARY, {target, sources[0], sources[1], "once"}, status);
    ASSERT_EQ(status, 0);
    std::mt19937 random(20261212);
    std::set<int> seen;
    int killedAtWork = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        killedAtWork += KillTest::StartAndKill(REWRITE_LOOP_BINARY, {target, sources[0], sources[1], "loop"}, random,
                                               window);
        Crimplet::DecodedPng png;
        ASSERT_TRUE(Crimplet::ReadPng(target, png));
        ASSERT_EQ(png.width, kSide);
        const int which = png.rgba == expected[0] ? 0 : png.rgba == expected[1] ? 1 : -1;
        ASSERT_NE(which, -1) << "the picture is one of the two rewrites";
        seen.insert(which);
    }
    EXPECT_EQ(killedAtWork, 30);
    EXPECT_EQ(seen, (std::set<int>{0, 1})) << "both pictures were written between kills";
    EXPECT_GT(KillTest::CountNamesStartingWith(folder.Path(), ".crimplet-"), 0)
        << "kills landed inside rewrites";
}

} // namespace
