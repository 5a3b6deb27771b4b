#pragma once

#include <string>

#include "foundation/SplinePath.h"
#include "game/field/FieldController.h"

class GameField;
struct PlayerInfo;

// Closes a level: freezes the board, counts the time left into the score, adapts the player's
// difficulty, writes the statistics row, spells "level complete" and shows the result screen
// ("Statistics" for a won level, "OutOfTime" for a lost one).
class EndLevelManager : public FieldController {
public:
    EndLevelManager(GameField& field, bool lost);
    ~EndLevelManager() override;

    void Update(float dt) override;
    bool IsFinished() override;
    // A click skips the count: the full score shows at once and the result follows.
    void Stop() override;

    // Appends the row of this level to the player's statistics file.
    void WriteStatistics();

    bool Lost() const { return _lost; }
    // Why a lost level was lost, for the data of the "OutOfTime" screen: "Bomb" (a time bomb went off),
    // "ChallengeMoves" or "ChallengeTime" (the challenge's moves used up or its time run out),
    // "Challenge" (a challenge without a condition) or "Time" (the level's clock ran out).
    static std::string LostReason(const GameField& field);
    int ScoreFrom() const { return _scoreFrom; }
    int ScoreTo() const { return _scoreTo; }
    float BonusSeconds() const { return _bonusSeconds; }

    // The count runs this long for a won level; a lost one ends after LOST_COUNT seconds.
    static constexpr float COUNT_SECONDS = 5.5f;
    static constexpr float LOST_COUNT = 3.0f;

private:
    // The points of the time (or moves) left, for a won level.
    void CountTimeBonus(GameField& field, PlayerInfo& player);
    void ShowResult(GameField& field);
    void SpellLevelComplete(GameField& field);

    bool _lost;
    bool _created = true;
    bool _fadeStarted = false;
    bool _resultShown = false;
    bool _settled = false;
    bool _updated = false;
    bool _countDone = false;
    float _startUsedTime = 0.0f;
    int _scoreFrom = 0;
    int _scoreTo = 0;
    float _bonusSeconds = 0.0f;
    float _stepTime = 0.0f;
    float _countEndTime = 100000.0f;
};

// One flash of an artefact piece on the board: its flash value runs 2 -> 7 -> 2 after a random delay.
class ArtefactFlash : public FieldController {
public:
    ArtefactFlash(GameField& field, float* target);
    ~ArtefactFlash() override;

    void Update(float dt) override;

private:
    float* _target;
    SplinePath _track;
    float _flashSpeed;
};

// The collection of a completed artefact at the end of a stage: the screen dims and the game moves on
// to the artefact screen (or the bonus levels' congratulation).
class ArtefactCollecting : public FieldController {
public:
    explicit ArtefactCollecting(GameField& field);
    ~ArtefactCollecting() override;

    void Update(float dt) override;
    bool IsFinished() override { return _done; }
    int Phase() const { return _phase; }
    // The dimmed screen with the artefact assembling in its slot, while the field's flag is set.
    void Draw();

    // The running collection, drawn by the end-of-level overlay; null when none runs.
    static ArtefactCollecting* s_current;

private:
    void Finish(GameField& field);
    void Tint(GameField& field, int dim);

    int _phase = 0;
    float _phaseSpeed = 100.0f;
    bool _done = false;
    // How far the screen is dimmed (0 .. 255) and the artefact assembled (0 .. 1).
    int _collectingDim = 0;
    float _collectingProgress = 1.0f;
};

// The statistics file of one player: "<folder>/<player>.csv", a header line first, CR LF line ends.
// The row is appended by rewriting the file through a temporary file, so a failed write never loses the
// rows already there. False when nothing could be written; the player learns of it as of an unsaved profile.
bool AppendStatisticsRow(const std::string& folder, const std::string& player, const std::string& row);
// The header line (without line end) and one row's text for the given values.
std::string StatisticsHeader();
std::string StatisticsRow(bool won, int stage, int level, float timeInFile, float timeToLevel, int difficulty,
                          float levelTime, int score, int moves, int challengeMode);
