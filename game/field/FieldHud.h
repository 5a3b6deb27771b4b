#pragma once

#include <string>

class GameField;

// What the field shows of the level's progress: the score counting up to the level score, the moves
// counter of a BeatMoves challenge, the time bar with its glint and the pause caption. Owned by its
// field, whose clock and challenge it reads.
class FieldHud {
public:
    explicit FieldHud(GameField& field) : _field(field) {}
    FieldHud(const FieldHud&) = delete;
    FieldHud& operator=(const FieldHud&) = delete;

    // The shown score takes a score at once (a level begins, the end count runs).
    void ShowScore(int score) { _shownScore = score; }
    // One step towards the level score: a tenth of the gap, at least a point; a lower score is taken at once.
    void CountScore(int levelScore);
    int ShownScore() const { return _shownScore; }

    // The counter's caption for a BeatMoves limit, centred on its substrate.
    void SetMovesLimit(float movesLimit);
    // How high the counter's line sits in the bottom bar (the GUI settings move it).
    void SetMovesTextOffset(int offset) { _movesTextOffset = offset; }

    // A glint runs once along the time bar, a second long.
    void StartGlint() { _timeBarGlint = true; }
    void UpdateGlint(float dt);
    // The pause caption pulses while the field is faded out.
    void ResetPause();
    void UpdatePause(float dt);

    void DrawScore();
    void DrawMovesCounter();
    // In relax mode (unless timed by a challenge) there is no bar and the level time stays stopped.
    void DrawTimeBar();
    void DrawPauseText();

private:
    void DrawTimeBarGlint(float left, float width);

    GameField& _field;
    int _shownScore = 0;
    std::string _movesText;
    int _movesTextX = 0;
    int _movesTextOffset = 4;
    bool _timeBarGlint = false;
    float _glintPosition = 0.0f;
    float _pauseTimer = 0.0f;
    float _pauseScale = 1.0f;
};
