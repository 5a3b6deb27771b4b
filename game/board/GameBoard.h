#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/GamePoint.h"
#include "game/board/Square.h"

class ParticleEffect;

constexpr int MAX_BOARD_SIZE = 20;

// A swap that makes a line: the cells (x1, y1) and (x2, y2).
struct Move {
    int x1, y1, x2, y2;
    bool operator==(const Move& other) const
    {
        return x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2;
    }
};

// What a board at rest calls for (the levelNotComp gate is the caller's).
enum class StuckVerdict {
    MovesLeft,      // a swap makes a line
    Reshuffle,      // no move, but a guaranteed-move pattern: show "no moves" and reshuffle
    PlayerCanHelp,  // no help from a reshuffle, but the charged sun or the bomb button can still act
    Lost,           // nothing can help: the level is lost
};

// The board of one level: chip colours, outline (cell codes), kind grid and squares, with the tests and
// rebuilds the field's rules are made of. Holds no drawing state, so it runs without a renderer.
class GameBoard {
public:
    GameBoard();
    ~GameBoard();
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;

    // Geometry
    void SetOrigin(int stage);
    Square* GetSquare(int x, int y) const;
    bool CellFromPoint(int px, int py, int& x, int& y) const;
    bool OnBoard(int x, int y) const { return x >= 0 && x < _cols && y >= 0 && y < _rows; }
    // 1..20 columns and rows: every walk over the grids checks this first, as the members are open.
    bool HasValidSize() const
    {
        return _cols >= 1 && _cols <= MAX_BOARD_SIZE && _rows >= 1 && _rows <= MAX_BOARD_SIZE;
    }
    int CellCode(int x, int y) const { return _cells[x + 1][y + 1]; }
    void SetCellCode(int x, int y, int code) { _cells[x + 1][y + 1] = code; }
    bool AllTopCellsSand() const;

    // Squares
    Square* AddSquare(int x, int y, int kind);
    void ClearSquares();
    // Takes a square out of the list (an effect carries it on, or it is deleted); null when it is not listed.
    std::unique_ptr<Square> TakeSquare(const Square* square);
    // A square taken before comes back at the end of the list.
    Square* PutSquare(std::unique_ptr<Square> square);
    bool HoldsSquare(const Square* square) const;
    const std::vector<std::unique_ptr<Square>>& Squares() const { return _squares; }

    // Board analysis
    void RebuildKindGrid();
    bool IsInLine(int x, int y, bool horizontalOnly) const;
    bool CanSwapCells(int x1, int y1, int x2, int y2, const bool& doSwap);
    std::vector<Move> FindMoves(bool horizontalOnly);
    bool FindMoveCandidate();
    bool HasAnyLine() const;
    // The after-move test's decision; a Reshuffle verdict leaves the pattern in _guaranteedMoveCells.
    StuckVerdict CheckStuck(bool sunReady, int bombCount);

    // Board regeneration. FillBoard reseeds the game's generator with the time; the overload takes the
    // seed so that tests and replays are repeatable.
    void FillBoard();
    void FillBoard(std::uint32_t seed);
    void ReshuffleBoard();
    void ReshuffleBoard(std::uint32_t seed);

    // The chip colour the board fill draws: uniformly from the level's colours.
    int RandomChipColour() const;

    // Sand-storm squares get a particle effect "SandStorm" at this screen point; the field installs the
    // particle system's maker. Without one the square has none.
    using StormEffectMaker = std::function<ParticleEffect*(float x, float y)>;
    void SetStormEffectMaker(StormEffectMaker maker) { _makeStormEffect = std::move(maker); }
    // Runs after every rebuild of the kind grid (the field keeps its time-bomb sound in step there).
    void SetAfterRebuild(std::function<void()> hook) { _afterRebuild = std::move(hook); }

    // How often FillBoard draws a whole board, and how often it redraws one cell, before it settles for
    // what it has (a one-colour level or a shape without moves would otherwise loop forever).
    static constexpr int MAX_FILL_ATTEMPTS = 1000;
    static constexpr int MAX_CELL_REDRAWS = 64;

    std::array<int, 16> _chips{};
    int _chipCount = 1;
    int _cols = 0;
    int _rows = 0;
    int _cellSize = 40;
    int _kinds[MAX_BOARD_SIZE][MAX_BOARD_SIZE];
    int _cells[MAX_BOARD_SIZE + 2][MAX_BOARD_SIZE + 2];
    int _originX = 0;
    int _originY = 0;
    float _timeBombInit = 60.0f;
    std::vector<GamePoint> _guaranteedMoveCells;

private:
    void FillOnce();
    void FillCell(int x, int y, bool guaranteed, int guaranteedColour);
    void CreateSquaresFromKinds();
    bool IsGuaranteedCell(int x, int y) const;

    std::vector<std::unique_ptr<Square>> _squares;
    StormEffectMaker _makeStormEffect;
    std::function<void()> _afterRebuild;
    bool _lineLeftByFill = false;
};
