// A save killed at any moment leaves "GameInfo.xml" whole: the old profiles or the new ones.

#include "ProfileFixture.h"

#include "support/KillLoop.h"

#include <set>

namespace {

class KillSafeSaveTest : public ProfileTest {};

TEST_F(KillSafeSaveTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewProfiles)
{
    const std::string folder = g_DataFolder;
    int status = -1;
    const KillTest::Window window = KillTest::TimedRunToEnd(SAVE_LOOP_BINARY, {folder, "once"}, status);
    ASSERT_EQ(status, 0);
    std::mt19937 random(20261212);
    std::set<char> seen;
    int killedAtWork = 0;
    // Thirty kills at least, and more until one has landed inside a write and left its temporary (with the
    // sanitizers, building the text takes most of a save, and writing it a small part).
    const auto temporaries = [&] { return KillTest::CountNamesStartingWith(folder, "GameInfo.xml."); };
    int rounds = 0;
    for (; rounds < 30 || (rounds < 300 && temporaries() == 0); ++rounds) {
        SCOPED_TRACE(rounds);
        killedAtWork += KillTest::StartAndKill(SAVE_LOOP_BINARY, {folder, "loop"}, random, window);
        GameInfo loaded;
        loaded.LoadGameState();
        ASSERT_FALSE(loaded.IsCorruptProfile());
        ASSERT_EQ(loaded.getNumberOfPlayers(), 50);
        const char set = loaded.getPlayerName(0)[0];
        for (int i = 1; i < 50; ++i)
            ASSERT_EQ(loaded.getPlayerName(i)[0], set) << "one file holds one save";
        seen.insert(set);
    }
    EXPECT_EQ(killedAtWork, rounds);
    EXPECT_EQ(seen, (std::set<char>{'A', 'B'})) << "both sets were saved between kills";
    // The temporaries of interrupted saves show that kills landed inside saves.
    EXPECT_GT(temporaries(), 0);
}

} // namespace
