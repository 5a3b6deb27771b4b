/*
 * Holds a match-three board: a kind grid and a padded cell grid sized for the largest board, plus
 * the owned squares that actually appear. The cell grid says what may stand where (holes, plain
 * cells, obstacle families, boxes, bombs). The kind grid says what stands there now;
 * RebuildKindGrid rebuilds it from the squares before the searches. Filling writes kinds cell by
 * cell while avoiding ready-made lines, and CreateSquaresFromKinds turns them into squares.
 * FindMoves, FindMoveCandidate and CheckStuck decide whether play can go on, and a reshuffle
 * rewrites the cell codes from the squares and fills again.
 */
#include "game/board/GameBoard.h"

#include <algorithm>
#include <ctime>
#include <map>

#include "foundation/Random.h"
#include "game/board/SquareKinds.h"
#include "log/HtmlLog.h"

GameBoard::GameBoard()
{
    // Both grids start empty or as holes across their whole fixed size, before any board size is
    // set.
    for (auto& column : _kinds)
        std::fill(std::begin(column), std::end(column), KIND_NONE);
    for (auto& column : _cells)
        std::fill(std::begin(column), std::end(column), CELL_NONE);
}

GameBoard::~GameBoard()
{
    // ClearSquares releases each square's effects before the squares themselves are destroyed.
    ClearSquares();
}

void GameBoard::SetOrigin(int stage)
{
    // Centres the board in a 516-pixel span that starts at x 274, and vertically on y 300 (315 in
    // stage 6). E.g. 8 columns of 50-pixel cells give (516 - 400) / 2 + 274 = 332.
    _originX = (516 - _cols * _cellSize) / 2 + 274;
    _originY = (stage == 6 ? 315 : 300) - (_rows * _cellSize) / 2;
}

Square* GameBoard::GetSquare(int x, int y) const
{
    // Linear search: the first square at the position is returned, or null when there is none.
    for (const auto& square : _squares)
        if (square->_x == x && square->_y == y)
            return square.get();
    return nullptr;
}

bool GameBoard::CellFromPoint(int px, int py, int& x, int& y) const
{
    // Points on or before the origin are refused. Otherwise integer division gives the cell, and
    // the result says whether it lies within the board's size.
    if (px <= _originX || py <= _originY)
        return false;
    x = (px - _originX) / _cellSize;
    y = (py - _originY) / _cellSize;
    return x < _cols && y < _rows;
}

bool GameBoard::AllTopCellsSand() const
{
    // An unsized board counts as all sand, so callers find nothing to reshuffle.
    if (!HasValidSize())
        return true;
    for (int x = 0; x < _cols; ++x) {
        // In each column, walks from the highest row index down to the first non-hole cell and
        // requires its kind to be sand. Columns that are all holes impose nothing.
        for (int y = _rows - 1; y >= 0; --y) {
            if (CellCode(x, y) == CELL_NONE)
                continue;
            if (!IsSandKind(_kinds[x][y]))
                return false;
            break;
        }
    }
    return true;
}

Square* GameBoard::AddSquare(int x, int y, int kind)
{
    // The square's position is its cell times the cell size, relative to the board origin. The
    // board keeps ownership and returns a borrowed pointer.
    _squares.push_back(std::make_unique<Square>(x, y, float(x * _cellSize), float(y * _cellSize), kind));
    return _squares.back().get();
}

std::unique_ptr<Square> GameBoard::TakeSquare(const Square* square)
{
    // Hands ownership to the caller and removes the slot; returns null when the board does not
    // hold the square.
    for (auto it = _squares.begin(); it != _squares.end(); ++it) {
        if (it->get() == square) {
            std::unique_ptr<Square> taken = std::move(*it);
            _squares.erase(it);
            return taken;
        }
    }
    return nullptr;
}

Square* GameBoard::PutSquare(std::unique_ptr<Square> square)
{
    // A null square adds nothing.
    if (!square)
        return nullptr;
    _squares.push_back(std::move(square));
    return _squares.back().get();
}

bool GameBoard::HoldsSquare(const Square* square) const
{
    for (const auto& held : _squares)
        if (held.get() == square)
            return true;
    return false;
}

void GameBoard::ClearSquares()
{
    for (auto& square : _squares)
        square->ReleaseEffects();
    _squares.clear();
}

void GameBoard::RebuildKindGrid()
{
    if (!HasValidSize())
        return;
    // Only the sized area is cleared. Each on-board square then writes its kind, and a later
    // square at the same cell overwrites an earlier one.
    for (int x = 0; x < _cols; ++x)
        for (int y = 0; y < _rows; ++y)
            _kinds[x][y] = KIND_NONE;
    for (const auto& square : _squares) {
        if (!OnBoard(square->_x, square->_y))
            continue;
        int kind = square->_kind;
        // Sand squares are recorded as sand or sandstorm, whatever their _kind holds.
        if (square->_isSand)
            kind = square->_isSandstorm ? KIND_SANDSTORM : KIND_SAND;
        _kinds[square->_x][square->_y] = kind;
    }
    if (_afterRebuild)
        _afterRebuild();
}

bool GameBoard::IsInLine(int x, int y, bool horizontalOnly) const
{
    if (!OnBoard(x, y))
        return false;
    const int colour = KindColour(_kinds[x][y]);
    // Kinds without a colour never form lines.
    if (colour < 0)
        return false;
    // Scans five positions, from two before to two after the cell along one axis, counting
    // consecutive cells of the same colour. A hole or a mismatch resets the count; e.g. matches at
    // steps -1, 0 and 1 reach 3.
    auto runOfThree = [&](int dx, int dy) {
        int run = 0;
        for (int step = -2; step <= 2; ++step) {
            const int cx = x + dx * step;
            const int cy = y + dy * step;
            const bool counts = OnBoard(cx, cy) && CellCode(cx, cy) >= 1 && KindColour(_kinds[cx][cy]) == colour;
            run = counts ? run + 1 : 0;
            if (run >= 3)
                return true;
        }
        return false;
    };
    // Horizontal runs always count; vertical runs count only when not restricted.
    return runOfThree(1, 0) || (!horizontalOnly && runOfThree(0, 1));
}

bool GameBoard::CanSwapCells(int x1, int y1, int x2, int y2, const bool& doSwap)
{
    if (!OnBoard(x1, y1) || !OnBoard(x2, y2))
        return false;
    int& kind1 = _kinds[x1][y1];
    int& kind2 = _kinds[x2][y2];
    // The swap is refused when both positions are empty, when either is a hole, or when either
    // holds a fixed kind.
    if (kind1 == KIND_NONE && kind2 == KIND_NONE)
        return false;
    if (CellCode(x1, y1) == CELL_NONE || CellCode(x2, y2) == CELL_NONE)
        return false;
    if (IsFixedKind(kind1) || IsFixedKind(kind2))
        return false;
    if (doSwap) {
        // Kind and cell code move together, so special cells travel with their square. The cell
        // grid is offset by one for its border.
        std::swap(kind1, kind2);
        std::swap(_cells[x1 + 1][y1 + 1], _cells[x2 + 1][y2 + 1]);
    }
    return true;
}

std::vector<Move> GameBoard::FindMoves(bool horizontalOnly)
{
    std::vector<Move> moves;
    if (!HasValidSize())
        return moves;
    RebuildKindGrid();
    // Each candidate pair is swapped, tested for a line at either end, and swapped back by the
    // same call, so the grids are unchanged on return.
    const bool swap = true;
    for (int x = 0; x < _cols; ++x) {
        for (int y = 0; y < _rows; ++y) {
            // Only right and down neighbours are tried, so each adjacent pair is tested once.
            const Move tries[2] = {{x, y, x + 1, y}, {x, y, x, y + 1}};
            for (const Move& m : tries) {
                if (!CanSwapCells(m.x1, m.y1, m.x2, m.y2, swap))
                    continue;
                if (IsInLine(m.x1, m.y1, horizontalOnly) || IsInLine(m.x2, m.y2, horizontalOnly))
                    moves.push_back(m);
                CanSwapCells(m.x1, m.y1, m.x2, m.y2, swap);
            }
        }
    }
    return moves;
}

bool GameBoard::FindMoveCandidate()
{
    // Gap cell next to the pair, then the source cell next to the gap, for a pair running right (dx = 1)
    // or up (dy = 1): the same six shapes turned by a quarter.
    static const int kShapes[6][4] = {
        {2, 0, 3, 0}, {2, 0, 2, -1}, {2, 0, 2, 1}, {-1, 0, -2, 0}, {-1, 0, -1, -1}, {-1, 0, -1, 1},
    };
    static const int kVertical[6][4] = {
        {0, 2, 0, 3}, {0, 2, -1, 2}, {0, 2, 1, 2}, {0, -1, 0, -2}, {0, -1, -1, -1}, {0, -1, 1, -1},
    };
    // With noSwap, CanSwapCells only tests whether the swap is allowed.
    const bool noSwap = false;
    _guaranteedMoveCells.clear();
    if (!HasValidSize())
        return false;
    for (int x = 0; x < _cols; ++x) {
        for (int y = 0; y < _rows; ++y) {
            for (int direction = 0; direction < 2; ++direction) {
                const int px = x + (direction == 0 ? 1 : 0);
                const int py = y + (direction == 0 ? 0 : 1);
                if (!OnBoard(px, py) || KindColour(_kinds[x][y]) < 0 || KindColour(_kinds[px][py]) < 0)
                    continue;
                // The pattern is the adjacent coloured pair plus, on success, a source cell. E.g.
                // a pair at (2,5),(3,5) with shape {2,0,3,0} has gap (4,5) and source (5,5); if
                // all three share a colour, moving the source into the gap lines up columns 2, 3
                // and 4.
                _guaranteedMoveCells = {GamePoint(x, y), GamePoint(px, py)};
                const auto& shapes = direction == 0 ? kShapes : kVertical;
                for (const auto& shape : shapes) {
                    const int gx = x + shape[0], gy = y + shape[1];
                    const int sx = x + shape[2], sy = y + shape[3];
                    // CanSwapCells runs first and requires both positions to be on the board, so
                    // the colour lookup at the source stays in range.
                    if (CanSwapCells(gx, gy, sx, sy, noSwap) && KindColour(_kinds[sx][sy]) >= 0) {
                        _guaranteedMoveCells.push_back(GamePoint(sx, sy));
                        // The pattern is left in _guaranteedMoveCells for FillOnce to paint in one
                        // colour.
                        return true;
                    }
                }
            }
        }
    }
    _guaranteedMoveCells.clear();
    return false;
}

bool GameBoard::HasAnyLine() const
{
    // Returns true as soon as any cell lies in a horizontal or vertical run of three.
    if (!HasValidSize())
        return false;
    for (int x = 0; x < _cols; ++x)
        for (int y = 0; y < _rows; ++y)
            if (IsInLine(x, y, false))
                return true;
    return false;
}

StuckVerdict GameBoard::CheckStuck(bool sunReady, int bombCount)
{
    // The verdicts are tried in order: a real move, then a pattern a reshuffle can use, then the
    // player's aids, otherwise the game is lost.
    if (!FindMoves(false).empty())
        return StuckVerdict::MovesLeft;
    // A reshuffle is offered only when a pattern exists and not every column's highest cell is
    // sand.
    if (FindMoveCandidate() && !AllTopCellsSand())
        return StuckVerdict::Reshuffle;
    // A pattern no reshuffle will use must not colour a later, unrelated fill.
    _guaranteedMoveCells.clear();
    if (sunReady || bombCount > 0)
        return StuckVerdict::PlayerCanHelp;
    return StuckVerdict::Lost;
}

int GameBoard::RandomChipColour() const
{
    // The count is clamped to 1..MAX_CHIP_COLOURS, so an unset or oversized count still draws from
    // the stored colours.
    const int count = std::clamp(_chipCount, 1, MAX_CHIP_COLOURS);
    return _chips[RandomInt(0, count)];
}

bool GameBoard::IsGuaranteedCell(int x, int y) const
{
    for (const GamePoint& cell : _guaranteedMoveCells)
        if (cell.x == x && cell.y == y)
            return true;
    return false;
}

void GameBoard::FillCell(int x, int y, bool guaranteed, int guaranteedColour)
{
    const int code = CellCode(x, y);
    int& kind = _kinds[x][y];
    // A start-empty cell stays empty in this fill and becomes a plain chip cell for later fills.
    if (code == CELL_EMPTY_START) {
        kind = KIND_NONE;
        SetCellCode(x, y, CELL_CHIP);
        return;
    }
    int colour = guaranteed ? guaranteedColour : 0;
    // Box cells draw no colour. Other cells take the pattern colour when they belong to the
    // pattern, and a random colour otherwise.
    if (code != KIND_BOX_A && code != KIND_BOX_B && !guaranteed)
        colour = RandomChipColour();
    // Coloured families add the colour to the family code, e.g. code 32 with colour 5 gives kind
    // 37. Obstacles and specials in the next branch take the code itself as kind.
    if ((code >= 16 && code <= 47) || (code >= 160 && code <= 207))
        kind = code + colour;
    else if ((code >= 48 && code <= 79) || code >= KIND_ARTEFACT || code == KIND_DEBRIS || code == KIND_SAND ||
             code == KIND_SANDSTORM || code == KIND_GARBAGE)
        kind = code;
    else if (code == KIND_BOX_A || code == KIND_BOX_B) {
        // A box keeps its variant when the current kind already lies in code..code + 3; otherwise
        // a variant is drawn.
        if (kind < code || kind > code + 3)
            kind = code + RandomInt(0, 4);
    } else
        kind = colour;  // plain chips, time-bomb chips and codes without a rule
}

void GameBoard::FillOnce()
{
    // Box cells keep their kind so their variant survives a refill; every other kind is cleared.
    for (int x = 0; x < _cols; ++x)
        for (int y = 0; y < _rows; ++y) {
            const int code = CellCode(x, y);
            if (code != KIND_BOX_A && code != KIND_BOX_B)
                _kinds[x][y] = KIND_NONE;
        }

    // A pattern cell that is no longer a board cell (a stale pattern) takes no part.
    int guaranteedColour = 0;
    // Drops pattern cells that are off the board or no longer have a positive cell code.
    auto notACell = [this](const GamePoint& c) { return !OnBoard(c.x, c.y) || CellCode(c.x, c.y) <= 0; };
    auto& cells = _guaranteedMoveCells;
    cells.erase(std::remove_if(cells.begin(), cells.end(), notACell), cells.end());
    if (!_guaranteedMoveCells.empty()) {
        // Pattern cells are painted before the scan, so the lines checked as the other cells are
        // drawn already include them.
        guaranteedColour = RandomChipColour();
        for (const GamePoint& cell : _guaranteedMoveCells)
            _kinds[cell.x][cell.y] = guaranteedColour;
    }

    // Columns fill from the highest row index down. Each cell is redrawn while it completes a line
    // with the cells already drawn, up to MAX_CELL_REDRAWS times.
    for (int x = 0; x < _cols; ++x) {
        for (int y = _rows - 1; y >= 0; --y) {
            if (CellCode(x, y) <= 0)
                continue;
            const bool guaranteed = IsGuaranteedCell(x, y);
            int redraws = 0;
            do
                FillCell(x, y, guaranteed, guaranteedColour);
            while (IsInLine(x, y, false) && ++redraws < MAX_CELL_REDRAWS);
            // At the cap the line stays, and the flag lets FillBoard report it.
            if (redraws >= MAX_CELL_REDRAWS)
                _lineLeftByFill = true;
        }
    }
}

void GameBoard::CreateSquaresFromKinds()
{
    // Bomb timers and storm effects are saved by cell before the squares are destroyed, so a cell
    // that stays a bomb or a storm keeps them.
    std::map<std::pair<int, int>, float> bombTimes;
    std::map<std::pair<int, int>, ParticleEffect*> stormEffects;
    for (auto& square : _squares) {
        const auto cell = std::make_pair(square->_x, square->_y);
        if (square->_hasTimeBomb)
            bombTimes[cell] = square->_timeBombTime;
        if (square->_isSandstorm && square->_stormEffect) {
            stormEffects[cell] = square->_stormEffect;
            // The old square gives up the effect, so clearing it does not release an effect that
            // is being carried over.
            square->_ownsStormEffect = false;
        }
    }
    ClearSquares();

    for (int x = 0; x < _cols; ++x) {
        for (int y = 0; y < _rows; ++y) {
            const int kind = _kinds[x][y];
            if (kind == KIND_NONE || CellCode(x, y) <= 0)
                continue;
            Square* square = AddSquare(x, y, kind);
            square->_alpha = 255.0f;
            const auto cell = std::make_pair(x, y);
            if (CellCode(x, y) == CELL_TIME_BOMB) {
                square->_hasTimeBomb = true;
                auto old = bombTimes.find(cell);
                // A new bomb starts at _timeBombInit; a bomb already at this cell keeps its
                // remaining time.
                square->_timeBombTime = old != bombTimes.end() ? old->second : _timeBombInit;
            }
            if (kind == KIND_SAND || kind == KIND_SANDSTORM) {
                square->_isSand = true;
                square->_sandLevel = 1.0f;
                square->_sandGrowing = false;
                square->_isSandstorm = kind == KIND_SANDSTORM;
            }
            if (kind == KIND_SANDSTORM) {
                auto old = stormEffects.find(cell);
                if (old != stormEffects.end()) {
                    square->_stormEffect = old->second;
                    stormEffects.erase(old);
                } else if (_makeStormEffect) {
                    const float half = float(_cellSize) / 2.0f;
                    square->_stormEffect = _makeStormEffect(float(_originX) + square->_posX + half,
                                                            float(_originY) + square->_posY + half);
                }
            }
            // Only plain chips 0..15 get a random wobble.
            if (kind >= 0 && kind <= 15) {
                square->_wobbleDirX = Square::RandomWobbleSpeed();
                square->_wobbleDirY = Square::RandomWobbleSpeed();
            }
        }
    }
    // A storm whose cell is no longer a storm has no square to carry it any more.
    for (auto& orphan : stormEffects)
        Square::ReleaseEffect(orphan.second, true);
}

void GameBoard::FillBoard()
{
    // Seeds from the clock; the seeded overload gives repeatable fills.
    FillBoard(ClockSeed(std::uint32_t(std::time(nullptr))));
}

void GameBoard::FillBoard(std::uint32_t seed)
{
    if (!HasValidSize()) {
        LogError("Board fill skipped: the board is " + std::to_string(_cols) + " x " + std::to_string(_rows));
        ClearSquares();
        return;
    }
    GameSrand(seed);
    // Fills until the board has at least one move, up to MAX_FILL_ATTEMPTS tries; the last board
    // stays either way.
    for (int attempt = 1;; ++attempt) {
        _lineLeftByFill = false;
        FillOnce();
        CreateSquaresFromKinds();
        // FindMoves rebuilds the kind grid from the new squares before it searches.
        if (!FindMoves(false).empty())
            break;
        if (attempt >= MAX_FILL_ATTEMPTS) {
            LogError("Board fill found no board with a possible move after " + std::to_string(attempt) +
                     " attempts; the last board stays");
            break;
        }
    }
    if (_lineLeftByFill)
        LogError("Board fill could not avoid a line of three with the level's " + std::to_string(_chipCount) +
                 " chip colours; the board keeps it");
    // The pattern is used once; a later fill (next level, next reshuffle) must not paint it again.
    _guaranteedMoveCells.clear();
}

void GameBoard::ReshuffleBoard()
{
    ReshuffleBoard(ClockSeed(std::uint32_t(std::time(nullptr))));
}

namespace {
// The cell code that regenerates a square of this kind: obstacles keep their family, chips lose colour.
int RegenerationCode(const Square& square)
{
    const int kind = square._kind;
    if (square._hasTimeBomb)
        return CELL_TIME_BOMB;
    if (square._isSand)
        return square._isSandstorm ? KIND_SANDSTORM : KIND_SAND;
    // Chip families drop their colour, e.g. kind 37 gives code 32. Stones 48..63 share one code,
    // boxes return their base code, and anything unmatched becomes a plain chip cell.
    if ((kind >= 16 && kind <= 47) || (kind >= 160 && kind <= 207))
        return kind & 0xf0;
    if (kind >= 48 && kind <= 63)
        return KIND_STONE;
    if ((kind >= 64 && kind <= 159) || kind >= KIND_ARTEFACT || kind == KIND_DEBRIS || kind == KIND_GARBAGE)
        return kind;
    if (IsBoxKind(kind))
        return kind < KIND_BOX_B ? KIND_BOX_A : KIND_BOX_B;
    return CELL_CHIP;
}
}

void GameBoard::ReshuffleBoard(std::uint32_t seed)
{
    if (!HasValidSize()) {
        FillBoard(seed);  // logs and empties the board
        return;
    }
    RebuildKindGrid();
    // Every board cell is first marked to be filled, while holes stay holes. Each square on a cell
    // then writes back the code that regenerates its kind, so obstacles survive and chips are
    // redrawn.
    for (int x = 0; x < _cols; ++x)
        for (int y = 0; y < _rows; ++y)
            SetCellCode(x, y, CellCode(x, y) > 0 ? CELL_TO_FILL : CELL_NONE);
    for (const auto& square : _squares) {
        // A square off the board, or on a hole, has no cell to come back to.
        if (OnBoard(square->_x, square->_y) && CellCode(square->_x, square->_y) != CELL_NONE)
            SetCellCode(square->_x, square->_y, RegenerationCode(*square));
    }
    // Cells that had no square stay marked to be filled; they are filled like plain cells and then
    // become plain chip cells.
    FillBoard(seed);
    for (int x = 0; x < _cols; ++x)
        for (int y = 0; y < _rows; ++y)
            if (CellCode(x, y) == CELL_TO_FILL)
                SetCellCode(x, y, CELL_CHIP);
}
