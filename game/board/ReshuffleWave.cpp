/*
 * Animates a board reshuffle as a wave spreading from one cell. Start takes a snapshot of the kind
 * grid, reshuffles the board, and takes a second snapshot. It then puts the old kinds back on the
 * squares, with a spin that starts lower the farther a square is from the wave's cell. Each Update
 * raises every spin, swaps a square to its new kind past a quarter turn, and reports the wave
 * finished once all squares reach a full turn.
 */
#include "game/board/ReshuffleWave.h"

#include <algorithm>
#include <cmath>

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "game/board/SquareKinds.h"

namespace {
constexpr float QUARTER_TURN = 64.0f;
constexpr float FULL_TURN = 255.0f;
}

ReshuffleWave::ReshuffleWave(GameBoard& board, int waveX, int waveY, float speed, float startTime)
    : _board(board), _speed(speed), _time(startTime)
{
    Start(waveX, waveY, false, 0);
}

ReshuffleWave::ReshuffleWave(GameBoard& board, int waveX, int waveY, std::uint32_t seed, float speed, float startTime)
    : _board(board), _speed(speed), _time(startTime)
{
    Start(waveX, waveY, true, seed);
}

void ReshuffleWave::Start(int waveX, int waveY, bool seeded, std::uint32_t seed)
{
    // The grid is rebuilt first so the old snapshot matches the squares as they are now.
    _board.RebuildKindGrid();
    std::copy(&_board._kinds[0][0], &_board._kinds[0][0] + MAX_BOARD_SIZE * MAX_BOARD_SIZE, &_oldKinds[0][0]);
    if (seeded)
        _board.ReshuffleBoard(seed);
    else
        _board.ReshuffleBoard();
    std::copy(&_board._kinds[0][0], &_board._kinds[0][0] + MAX_BOARD_SIZE * MAX_BOARD_SIZE, &_newKinds[0][0]);

    for (const auto& square : _board.Squares()) {
        if (!_board.OnBoard(square->_x, square->_y))
            continue;
        const int oldKind = _oldKinds[square->_x][square->_y];
        // A cell that was empty has nothing old to show.
        if (oldKind != KIND_NONE && oldKind != square->_kind) {
            square->_kind = oldKind;
            square->SetupAnim();
        }
        const float dx = float(square->_x - waveX);
        const float dy = float(square->_y - waveY);
        const int distance = int(std::sqrt(dx * dx + dy * dy));
        // A square 3 cells across and 4 up from the wave is 5 away, so it starts between -109 and
        // -75 and turns later than nearer squares.
        square->_spin = float(-(GameRand() % 35) - 15 * distance);
    }
}

bool ReshuffleWave::Update(float dt, CellFadeGrid* cellFade, float* pieceFlash)
{
    _time += dt;
    // While the start time is still negative nothing moves and the previous result is returned.
    if (_time < 0.0f)
        return _finished;
    if (pieceFlash) {
        // The artefact pieces flash from 2 up to 4 and back while the phase runs through half a
        // sine wave, then stay at 2.
        const float flash = _phase < kPi ? 2.0f + 2.0f * std::sin(_phase) : 2.0f;
        std::fill(pieceFlash, pieceFlash + MAX_ARTEFACT_PIECES, flash);
    }
    _phase += 2.0f * dt;

    _finished = true;
    for (const auto& square : _board.Squares()) {
        if (!_board.OnBoard(square->_x, square->_y))
            continue;
        square->_spin += _speed * dt;
        if (square->_spin < FULL_TURN)
            _finished = false;
        const int newKind = _newKinds[square->_x][square->_y];
        // When the new kind is empty, the square keeps its old kind.
        if (square->_spin >= QUARTER_TURN && square->_kind != newKind && newKind != KIND_NONE) {
            square->_kind = newKind;
            square->SetupAnim();
        }
        if (cellFade)
            (*cellFade)[square->_x][square->_y] = int(std::clamp(square->_spin, 0.0f, FULL_TURN));
    }
    return _finished;
}
