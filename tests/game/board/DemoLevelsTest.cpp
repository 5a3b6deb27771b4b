// The demo's challenges against their levels, as the level loader computes both limits: a challenge is
// harder than its level.
//   - A time challenge gives fewer seconds than the level gives a new player (difficulty 0; the game
//     lengthens a level only after it is lost, and a challenge is never lengthened).
//   - A moves challenge gives fewer moves than a newcomer makes in the level's time: the newcomer of the
//     end-to-end tests (support/FieldMoves.h) takes a move about every 4 seconds of game time, a look of
//     2 to 3 seconds and the board's settling, and wins the first country's levels within their time.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "game/board/LevelFile.h"
#include "tests/game/board/BoardFixture.h"

namespace {

constexpr float kNewcomerSecondsPerMove = 4.0f;

struct ChallengeRow {
    std::string level;
    float levelSeconds = 0.0f;  // the level's limit for a new player
    int mode = 0;               // 1 time, 2 moves
    float limit = 0.0f;         // the challenge's seconds or moves
};

std::vector<ChallengeRow> DemoChallenges()
{
    const std::string path = std::string(ORVANTHE_DEMO_DIR) + "/level.xml";  // the file is "Level.xml"
    TiXmlDocument document;
    EXPECT_TRUE(document.LoadFile((std::string(ORVANTHE_DEMO_DIR) + "/Level.xml").c_str()));
    std::vector<ChallengeRow> rows;
    if (!document.RootElement())
        return rows;
    for (const TiXmlElement* level = document.RootElement()->FirstChildElement("Level"); level;
         level = level->NextSiblingElement("Level")) {
        if (!level->FirstChildElement("Challenge"))
            continue;
        ChallengeRow row;
        row.level = level->Attribute("name");
        LevelContext player;
        player.artefactsBefore = 0;
        LevelData asLevel;
        EXPECT_EQ(LoadLevelFile(path, row.level, player, asLevel), LevelLoadResult::Loaded) << row.level;
        player.challengePlay = true;
        LevelData asChallenge;
        EXPECT_EQ(LoadLevelFile(path, row.level, player, asChallenge), LevelLoadResult::Loaded) << row.level;
        row.levelSeconds = asLevel.levelTime;
        row.mode = asChallenge.challengeMode;
        row.limit = asChallenge.challengeMode == 1 ? asChallenge.levelTime : asChallenge.movesLimit;
        rows.push_back(row);
    }
    return rows;
}

TEST(DemoLevelsTest, EveryChallengeIsHarderThanItsLevel)
{
    GameTempFolder folder;
    const std::vector<ChallengeRow> rows = DemoChallenges();
    EXPECT_GE(rows.size(), 3u);
    for (const ChallengeRow& row : rows) {
        SCOPED_TRACE(row.level);
        ASSERT_TRUE(row.mode == 1 || row.mode == 2) << "a challenge gives seconds or moves";
        EXPECT_GT(row.limit, 0.0f);
        if (row.mode == 1)
            EXPECT_LT(row.limit, row.levelSeconds) << "seconds of the challenge against the level's";
        else
            EXPECT_LT(row.limit, row.levelSeconds / kNewcomerSecondsPerMove)
                << "moves of the challenge against a newcomer's in the level's " << row.levelSeconds << " s";
    }
}

} // namespace
