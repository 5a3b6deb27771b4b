// The refill: planning the new chips, dropping the squares into the holes and bringing new ones in.
#include "game/field/GameField.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "foundation/Random.h"
#include "game/field/SquareFall.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"

namespace {

constexpr int KIND_WANTED = -2;
constexpr int LUCKY_ATTEMPTS = 30;
constexpr int NORMAL_ATTEMPTS = 5;
// Redraws of a colour that repeats the previous one before the repeat is taken.
constexpr int MAX_COLOUR_REDRAWS = 64;

bool StaysInPlace(const Square& square)
{
    return IsNonFallingKind(square._kind) || square._isSand;
}

int Percent()
{
    return int(float(GameRand()) / 32767.0f * 99.999f);
}

} // namespace

int GameField::RandomChipIndex() const
{
    const int count = std::clamp(_board._chipCount, 1, MAX_CHIP_COLOURS);
    return std::min(int(float(GameRand()) / 32767.0f * (float(count) - 0.001f)), count - 1);
}

void GameField::PlanRefill(bool lucky)
{
    if (!_board.HasValidSize())
        return;
    _board.RebuildKindGrid();
    const int cols = _board._cols;
    const int rows = _board._rows;
    for (int x = 0; x < cols; ++x) {
        std::vector<int> stack;
        for (int y = 0; y < rows; ++y)
            if (_board.CellCode(x, y) != 0 && _board._kinds[x][y] != KIND_NONE)
                stack.push_back(_board._kinds[x][y]);
        std::size_t next = 0;
        for (int y = 0; y < rows; ++y) {
            if (_board.CellCode(x, y) == 0)
                continue;
            _board._kinds[x][y] = next < stack.size() ? stack[next++] : KIND_WANTED;
        }
    }
    int garbage = 0;
    int bombs = 0;
    for (int x = 0; x < cols; ++x)
        for (int y = 0; y < rows; ++y) {
            _plannedKinds[x][y] = _board._kinds[x][y];
            garbage += _board._kinds[x][y] == KIND_GARBAGE ? 1 : 0;
        }
    for (const auto& square : _board.Squares())
        bombs += square->_hasTimeBomb ? 1 : 0;

    const int attempts = lucky ? LUCKY_ATTEMPTS : NORMAL_ATTEMPTS;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        for (int x = 0; x < cols; ++x) {
            for (int y = 0; y < rows; ++y) {
                if (_plannedKinds[x][y] != KIND_WANTED) {
                    _board._kinds[x][y] = _plannedKinds[x][y];
                    continue;
                }
                int idx = RandomChipIndex();
                if (!lucky) {
                    // One colour cannot avoid repeating itself; the redraws are bounded for the same reason.
                    for (int redraw = 0; _board._chipCount > 1 && idx == _lastColour && redraw < MAX_COLOUR_REDRAWS;
                         ++redraw)
                        idx = RandomChipIndex();
                    _lastColour = idx;
                }
                int kind = _board._chips[size_t(idx)];
                if (!lucky) {
                    if (Percent() < _levelData.timeBombAppearChance && bombs < _levelData.maxTimeBombOnField) {
                        kind = CELL_TIME_BOMB;
                        ++bombs;
                    } else if (Percent() < _levelData.newDebrisAppearChance && garbage < _levelData.maxNewDebrisOnField) {
                        kind = KIND_GARBAGE;
                    }
                }
                _board._kinds[x][y] = kind;
            }
        }
        if (_helpView || attempt + 1 == attempts)
            break;
        const bool line = CheckMatch3(true, true, false);
        if (lucky == line)
            break;
    }
    for (int x = 0; x < cols; ++x)
        for (int y = 0; y < rows; ++y)
            _plannedKinds[x][y] = _board._kinds[x][y];
}

// One refill's falls: the squares that drop into the holes below them and the new squares from above,
// column by column, each a SquareFall that starts once the whole board is planned.
class GameField::FallPlan {
public:
    FallPlan(GameField& field, float a0, float delayStep, float newDelayStep)
        : _field(field), _board(field._board), _a0(a0), _delayStep(delayStep), _newDelayStep(newDelayStep)
    {
    }

    void DropColumn(int x);
    // Sets the board's kinds as they will be after landing and clears the lines the landing will make;
    // the falls that land in such a line arrive together.
    void ClearLandingLines();
    // Starts every fall; false when nothing falls.
    bool Start();

private:
    struct Drop {
        SquareFall* fall;
        int kind;
        int fromX, fromY;  // -1 for a new square
    };
    // A column while its falls are planned: its squares from the bottom, the cells taken after the falls
    // so far, the lowest cell still free and the delay of the next fall.
    struct Column {
        int x = 0;
        int height = 0;
        std::vector<Square*> squares;
        std::vector<bool> occupied;
        int free = 0;
        float delay = 0.0f;
    };

    Column ReadColumn(int x) const;
    void DropStanding(Column& column);
    void DropNew(Column& column);
    void SyncOntoLines(const int (&before)[MAX_BOARD_SIZE][MAX_BOARD_SIZE]);

    GameField& _field;
    GameBoard& _board;
    const float _a0;
    const float _delayStep;
    const float _newDelayStep;
    std::vector<Drop> _drops;
    std::set<int> _knockedDistances;
};

void GameField::FallPlan::DropColumn(int x)
{
    Column column = ReadColumn(x);
    if (column.height == 0)
        return;
    DropStanding(column);
    DropNew(column);
}

GameField::FallPlan::Column GameField::FallPlan::ReadColumn(int x) const
{
    Column column;
    column.x = x;
    int top = -1;
    for (int y = 0; y < _board._rows; ++y)
        if (_board.CellCode(x, y) != 0)
            top = y;
    if (top < 0)
        return column;
    column.height = top + 1;
    column.squares.assign(size_t(column.height), nullptr);
    column.occupied.assign(size_t(column.height), false);
    for (int y = 0; y < column.height; ++y) {
        column.squares[size_t(y)] = _board.GetSquare(x, y);
        column.occupied[size_t(y)] = column.squares[size_t(y)] != nullptr;
    }
    return column;
}

// The squares on the board drop into the holes below them; a square that stays in place holds up the
// squares above it, which fill only the holes above it.
void GameField::FallPlan::DropStanding(Column& column)
{
    const int x = column.x;
    const int size = _board._cellSize;
    int& t = column.free;
    for (int y = 0; y < column.height; ++y) {
        while (t < column.height && _board.CellCode(x, t) == 0)
            ++t;
        Square* square = column.squares[size_t(y)];
        if (!square)
            continue;
        if (StaysInPlace(*square)) {
            t = _board._rows;
            for (int above = y + 1; above < column.height; ++above) {
                if (_board.CellCode(x, above) != 0 && !column.occupied[size_t(above)]) {
                    t = above;
                    break;
                }
            }
            continue;
        }
        if (y > t) {
            auto* fall = new SquareFall(square, x, t, FloatPoint(float(x * size), float(y * size)),
                                        FloatPoint(float(x * size), float(t * size)), _field, 255.0f, 255.0f,
                                        column.delay, _a0, true);
            _drops.push_back({fall, square->_kind, x, y});
            column.occupied[size_t(y)] = false;
            column.occupied[size_t(t)] = true;
            column.delay += _delayStep;
            ++t;
        } else if (y == t) {
            ++t;
        }
    }
}

// New squares of the planned kinds come in from above the column into the cells still free; the first
// one knocks when it lands, once per distance.
void GameField::FallPlan::DropNew(Column& column)
{
    const int x = column.x;
    const int size = _board._cellSize;
    int row = column.height;
    bool firstNew = true;
    for (int target = std::max(column.free, 0); target < column.height; ++target) {
        if (_board.CellCode(x, target) == 0 || column.occupied[size_t(target)])
            continue;
        int kind = _field._plannedKinds[x][target];
        if (_field._helpView && !_field._helpRefillKinds.empty()) {
            kind = _field._helpRefillKinds[_field._helpRefillIndex % _field._helpRefillKinds.size()];
            ++_field._helpRefillIndex;
        }
        const bool timeBomb = kind == CELL_TIME_BOMB;
        if (timeBomb || kind < 0)
            kind = _board._chips[size_t(_field.RandomChipIndex())];
        Square* square = _board.AddSquare(x, row, kind);
        square->SetupAnim();
        if (timeBomb) {
            square->_hasTimeBomb = true;
            square->_timeBombTime = _field._levelData.timeBombInit;
        }
        const int distance = row - target;
        const bool knock = firstNew && _knockedDistances.insert(distance).second;
        firstNew = false;
        auto* fall = new SquareFall(square, x, target, FloatPoint(float(x * size), float(row * size)),
                                    FloatPoint(float(x * size), float(target * size)), _field, 0.0f, 255.0f,
                                    column.delay, _a0, knock);
        _drops.push_back({fall, kind, -1, -1});
        column.occupied[size_t(target)] = true;
        column.delay += _newDelayStep;
        ++row;
    }
}

void GameField::FallPlan::ClearLandingLines()
{
    for (const Drop& drop : _drops)
        if (drop.fromX >= 0)
            _board._kinds[drop.fromX][drop.fromY] = KIND_NONE;
    for (const Drop& drop : _drops)
        _board._kinds[drop.fall->TargetX()][drop.fall->TargetY()] = drop.kind;
    int before[MAX_BOARD_SIZE][MAX_BOARD_SIZE];
    for (int x = 0; x < _board._cols; ++x)
        for (int y = 0; y < _board._rows; ++y)
            before[x][y] = _board._kinds[x][y];
    const bool lines = _field.CheckMatch3(true, true, true);
    if (lines && !_drops.empty())
        SyncOntoLines(before);
}

// Every fall that lands in or above a cleared line arrives with the longest fall, with a half bounce.
void GameField::FallPlan::SyncOntoLines(const int (&before)[MAX_BOARD_SIZE][MAX_BOARD_SIZE])
{
    int lowest[MAX_BOARD_SIZE];
    for (int x = 0; x < _board._cols; ++x) {
        lowest[x] = MAX_BOARD_SIZE;
        for (int y = 0; y < _board._rows; ++y) {
            if (before[x][y] != KIND_NONE && _board._kinds[x][y] == KIND_NONE) {
                lowest[x] = y;
                break;
            }
        }
    }
    float longest = 0.0f;
    for (const Drop& drop : _drops)
        longest = std::max(longest, drop.fall->Distance());
    const float g = SquareFall::GRAVITY;
    const float flight = (std::sqrt(4.0f * _a0 * _a0 + 8.0f * g * longest) + 2.0f * _a0) / (2.0f * g);
    for (const Drop& drop : _drops) {
        SquareFall* fall = drop.fall;
        if (fall->TargetY() >= lowest[fall->TargetX()]) {
            const float dist = fall->Distance();
            const float t0 = flight - fall->Delay();
            float v = t0 > 0.0f ? (dist - g * t0 * t0 / 2.0f) / t0 : -1.0f;
            if (v < 0.0f) {
                v = 0.0f;
                fall->SetDelay(std::max(0.0f, flight - std::sqrt(2.0f * dist / g)));
            }
            fall->SetStartSpeed(v);
            fall->SetHalfBounce(true);
        }
        fall->SetSynced(true);
    }
}

bool GameField::FallPlan::Start()
{
    for (const Drop& drop : _drops)
        g_ControllerManager.addController(drop.fall);
    return !_drops.empty();
}

bool GameField::FallLanded()
{
    if (--_fallCount > 0)
        return false;
    _fallCount = 0;
    return true;
}

void GameField::UnblockIfLanded()
{
    if (_fallCount == 0)
        _isBlocked = false;
}

void GameField::RunFalling(float a0, float delayStep, float newDelayStep)
{
    if (!_refillReady || !_board.HasValidSize())
        return;
    SetBlocked(true, "GameField::RunFalling");
    _hoverSquare = nullptr;
    if (_luckyRefills > 0) {
        PlanRefill(true);
        --_luckyRefills;
    } else {
        PlanRefill(false);
    }
    _board.RebuildKindGrid();
    _needMatchCheck = true;
    _needFalling = false;

    FallPlan plan(*this, a0, delayStep, newDelayStep);
    for (int x = 0; x < _board._cols; ++x)
        plan.DropColumn(x);
    plan.ClearLandingLines();
    if (plan.Start()) {
        AddTrace("GamePoint 1");
    } else {
        CheckMatch3(false, false, true);
        AddTrace("GamePoint 2");
    }
}
