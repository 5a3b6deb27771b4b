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

    const int cols = _board._cols;
    const int rows = _board._rows;
    const int size = _board._cellSize;
    struct Drop {
        SquareFall* fall;
        int kind;
        int fromX, fromY;  // -1 for a new square
    };
    std::vector<Drop> drops;
    std::set<int> knockedDistances;
    for (int x = 0; x < cols; ++x) {
        int top = -1;
        for (int y = 0; y < rows; ++y)
            if (_board.CellCode(x, y) != 0)
                top = y;
        if (top < 0)
            continue;
        const int height = top + 1;
        std::vector<Square*> column(size_t(height), nullptr);
        std::vector<bool> occupied(size_t(height), false);
        for (int y = 0; y < height; ++y) {
            column[size_t(y)] = _board.GetSquare(x, y);
            occupied[size_t(y)] = column[size_t(y)] != nullptr;
        }
        int t = 0;
        float d = 0.0f;
        for (int y = 0; y < height; ++y) {
            while (t < height && _board.CellCode(x, t) == 0)
                ++t;
            Square* square = column[size_t(y)];
            if (!square)
                continue;
            if (StaysInPlace(*square)) {
                t = rows;
                for (int above = y + 1; above < height; ++above) {
                    if (_board.CellCode(x, above) != 0 && !occupied[size_t(above)]) {
                        t = above;
                        break;
                    }
                }
                continue;
            }
            if (y > t) {
                auto* fall = new SquareFall(square, x, t, FloatPoint(float(x * size), float(y * size)),
                                            FloatPoint(float(x * size), float(t * size)), *this, 255.0f, 255.0f, d,
                                            a0, true);
                drops.push_back({fall, square->_kind, x, y});
                occupied[size_t(y)] = false;
                occupied[size_t(t)] = true;
                d += delayStep;
                ++t;
            } else if (y == t) {
                ++t;
            }
        }
        int row = height;
        bool firstNew = true;
        for (int target = std::max(t, 0); target < height; ++target) {
            if (_board.CellCode(x, target) == 0 || occupied[size_t(target)])
                continue;
            int kind = _plannedKinds[x][target];
            if (_helpView && !_helpRefillKinds.empty()) {
                kind = _helpRefillKinds[_helpRefillIndex % _helpRefillKinds.size()];
                ++_helpRefillIndex;
            }
            const bool timeBomb = kind == CELL_TIME_BOMB;
            if (timeBomb || kind < 0)
                kind = _board._chips[size_t(RandomChipIndex())];
            Square* square = _board.AddSquare(x, row, kind);
            square->SetupAnim();
            if (timeBomb) {
                square->_hasTimeBomb = true;
                square->_timeBombTime = _levelData.timeBombInit;
            }
            const int distance = row - target;
            const bool knock = firstNew && knockedDistances.insert(distance).second;
            firstNew = false;
            auto* fall = new SquareFall(square, x, target, FloatPoint(float(x * size), float(row * size)),
                                        FloatPoint(float(x * size), float(target * size)), *this, 0.0f, 255.0f, d, a0,
                                        knock);
            drops.push_back({fall, kind, -1, -1});
            occupied[size_t(target)] = true;
            d += newDelayStep;
            ++row;
        }
    }

    // The board as it will be after landing, cleared of the lines the landing will make.
    for (const Drop& drop : drops)
        if (drop.fromX >= 0)
            _board._kinds[drop.fromX][drop.fromY] = KIND_NONE;
    for (const Drop& drop : drops)
        _board._kinds[drop.fall->TargetX()][drop.fall->TargetY()] = drop.kind;
    int before[MAX_BOARD_SIZE][MAX_BOARD_SIZE];
    for (int x = 0; x < cols; ++x)
        for (int y = 0; y < rows; ++y)
            before[x][y] = _board._kinds[x][y];
    const bool lines = CheckMatch3(true, true, true);

    if (lines && !drops.empty()) {
        int lowest[MAX_BOARD_SIZE];
        for (int x = 0; x < cols; ++x) {
            lowest[x] = MAX_BOARD_SIZE;
            for (int y = 0; y < rows; ++y) {
                if (before[x][y] != KIND_NONE && _board._kinds[x][y] == KIND_NONE) {
                    lowest[x] = y;
                    break;
                }
            }
        }
        float longest = 0.0f;
        for (const Drop& drop : drops)
            longest = std::max(longest, drop.fall->Distance());
        const float g = SquareFall::GRAVITY;
        const float flight = (std::sqrt(4.0f * a0 * a0 + 8.0f * g * longest) + 2.0f * a0) / (2.0f * g);
        for (const Drop& drop : drops) {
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
    for (const Drop& drop : drops)
        g_ControllerManager.addController(drop.fall);
    if (drops.empty()) {
        CheckMatch3(false, false, true);
        AddTrace("GamePoint 2");
    } else {
        AddTrace("GamePoint 1");
    }
}
