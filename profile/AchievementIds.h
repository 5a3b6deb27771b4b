#pragma once

// The achievements that the game raises itself, by their position in every player's achievement list.
// "Achievements.xml" defines them in this order, so a definition's id is its position + 1.
enum AchievementPosition : int {
    kAchGroupOfItsCondition = 0,  // a matched group as large as the achievement's condition
    kAchFirstBonusOfAKind = 1,
    kAchSunCharged = 2,
    kAchChipDestroyed = 3,
    kAchSunBonus = 4,
    kAchTimeBombExploded = 5,
    kAchTimeBombMatched = 6,
    kAchSandRemoved = 7,
    kAchGarbageRemoved = 8,
    kAchIceBroken = 9,
    kAchChipUnlocked = 10,
    kAchWonInTheLastSeconds = 11,
    kAchBoxCrashed = 12,
    kAchSameFirstKindInARow = 13,
    kAchBigGroup = 14,
    kAchTwoPiecesInOneMove = 15,
    kAchFourPiecesInOneMove = 16,
    kAchBombBonus = 17,
    kAchFlashBonus = 18,
    kAchWrongMove = 19,
    kAchTimeBonus = 20,
    kAchStageReachedBefore = 21,  // + the stage reached, 2 .. 9
    kAchRecentLevels = 22,
    kAchBrokenSwordColour = 32,
    kAchCountryChallengesBefore = 32,  // + the country, 1 .. 8, whose challenges are all done
    kAchAllChallenges = 41,
};
