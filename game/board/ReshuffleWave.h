#pragma once

#include <cstdint>

#include "game/board/GameBoard.h"

// The board side of a reshuffle: regenerates the board at once, then lets the squares turn over in a
// wave from one cell, each showing its old kind until a quarter turn and its new kind after. The field's
// `Reshuffle` controller drives it (and holds the field blocked meanwhile).
class ReshuffleWave {
public:
    using CellFadeGrid = int[MAX_BOARD_SIZE][MAX_BOARD_SIZE];

    static constexpr float SPEED = 180.0f;        // spin units per second
    static constexpr float START_TIME = -1.2f;    // the wave waits this long before it turns anything

    ReshuffleWave(GameBoard& board, int waveX, int waveY, float speed = SPEED, float startTime = START_TIME);
    // The same with a fixed seed for the regeneration (tests, replays).
    ReshuffleWave(GameBoard& board, int waveX, int waveY, std::uint32_t seed, float speed = SPEED,
                  float startTime = START_TIME);

    // Advances the wave; the per-cell fade and the artefact-piece flash values (MAX_ARTEFACT_PIECES of
    // them) are optional. True once every square has turned all the way.
    bool Update(float dt, CellFadeGrid* cellFade, float* pieceFlash);
    bool IsFinished() const { return _finished; }
    int OldKind(int x, int y) const { return _oldKinds[x][y]; }

private:
    void Start(int waveX, int waveY, bool seeded, std::uint32_t seed);

    GameBoard& _board;
    int _oldKinds[MAX_BOARD_SIZE][MAX_BOARD_SIZE];
    int _newKinds[MAX_BOARD_SIZE][MAX_BOARD_SIZE];
    float _speed;
    float _time;
    float _phase = 0.0f;
    bool _finished = false;
};
