// The four bonuses: what each does to the board.
#include "game/field/Bonuses.h"

#include <algorithm>
#include <utility>

#include "foundation/Random.h"
#include "game/field/BonusMover.h"
#include "game/field/Falling_Runner.h"
#include "game/field/GameField.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "profile/AchievementIds.h"
#include "profile/GameInfo.h"

namespace {

// Gives the pixel centre of a board cell: the cell index times the cell size, plus the board
// origin, plus half a cell. For example, cell (2,3) with a cell size of 40 and origin (10,20)
// gives (110,160).
GamePoint CellCentre(const GameBoard& board, const GamePoint& cell)
{
    return GamePoint(cell.x * board._cellSize + board._originX + board._cellSize / 2,
                     cell.y * board._cellSize + board._originY + board._cellSize / 2);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The level's bonus record

// The stored record of a level placed on the map; a level without a place keeps none.
template <typename Change>
void GameField::ChangeStoredProgress(Change change)
{
    // Stage and level are counted from 1 here, so a zero or negative value means the level has no
    // place on the map and nothing is read or written. Otherwise the stored record is copied out,
    // changed, and written back whole.
    if (_stage < 1 || _level < 1)
        return;
    LevelProgress stored = g_GameInfo.getLevelProgress(_stage - 1, _level - 1);
    change(stored);
    g_GameInfo.setLevelProgress(_stage - 1, _level - 1, stored);
}

void GameField::RecordBonusTaken(int kind)
{
    // The kind is folded onto the four slots with `% 4`, so kind 6 is counted in slot 2.
    ChangeStoredProgress([kind](LevelProgress& progress) { progress.taken[kind % 4] += 1; });
}

void GameField::RecordBonusUsed(int i)
{
    // A use is counted twice: once in the running level's own progress and once in the stored
    // record.
    _levelProgress.used[i] += 1;
    ChangeStoredProgress([i](LevelProgress& progress) { progress.used[i] += 1; });
}

// ---------------------------------------------------------------------------------------------------------
// Time and bomb

void GameField::UseTimeBonus()
{
    // Only one time bonus may run at a time, so a second press while one is running does nothing.
    if (_timeBonusRunning)
        return;
    AddAchievement(kAchTimeBonus, 1);
    // The count only drops when a TimeBonus ends, through UseBonus in its destructor. A count
    // still equal to the starting count therefore means this is the first bonus of this kind used.
    if (_bonuses.Button(1).count == _bonuses.CountAtStart(1))
        AddAchievement(kAchFirstBonusOfAKind, 1);
    PlaySample("AddTime");
    // The refund is 30% of the player's level time; for example, 100 s gives 30 s back. The
    // clock's current used time is the point the refund starts from.
    g_ControllerManager.addController(
        new TimeBonus(g_GameInfo.getActivePlayer().timeToLevel * 0.3f, _clock.TimeUsed(), *this));
    // The warning is cleared so that it can be given again once the clock has been wound back.
    _clock.SetTimeWarningGiven(false);
    _effects->FadeOutTrack("TimeOut", 2.0f);
    _effects->Particle("AddTimeBonus", int(_bonuses.Button(1).x) + _bonuses.Button(1).size / 2,
                       int(_bonuses.Button(1).y) + _bonuses.Button(1).size / 2);
}

void GameField::DoBombBonus(int x, int y)
{
    AddAchievement(kAchBombBonus, 1);
    _bonusUsed = true;
    g_GameInfo.ShowHint("BombBonusTip");
    KillController("SquareLight");
    KillController("SimpleFrame");
    // The killed controllers end before the explosion.
    g_ControllerManager.Update(0.0f);
    const int size = _board._cellSize;
    _effects->Particle("BombExplode", x * size + _board._originX + 20, y * size + _board._originY + 20);
    SetBlocked(true, "GameField::DoBombBonus");
    // The kind grid is rebuilt so that the loop below reads the board as it is now.
    _board.RebuildKindGrid();
    // The blast is diamond shaped: every cell within a Manhattan distance of 2 from (x,y), which
    // is up to 13 cells, cut off at the board edges. Each destroyed square is given its offset
    // from the blast centre.
    for (int i = 0; i < _board._cols; ++i)
        for (int j = 0; j < _board._rows; ++j)
            if (std::abs(i - x) + std::abs(j - y) <= 2 && _board._kinds[i][j] != KIND_NONE)
                DestroySquare(i, j, 0.0f, 3, i - x, j - y, true);
    _playerMove = false;
    RunFalling(200.0f, 0.005f, 0.001f);
    PlaySample("Bomb");
}

// ---------------------------------------------------------------------------------------------------------
// Flash and swap

void GameField::DoFlashBonus(int x, int y)
{
    g_ControllerManager.addController(new WonderBonus(x, y, *this));
}

void GameField::FlySwapBonus(Square& a, Square& b)
{
    // Both positions are read before either mover is made, so each square flies to the other
    // square's starting cell.
    const int ax = a._x, ay = a._y, bx = b._x, by = b._y;
    // Each flight takes a second.
    g_ControllerManager.addController(new SwapBonusSquareMover(&a, bx, by, *this, 1.0f));
    g_ControllerManager.addController(new SwapBonusSquareMover(&b, ax, ay, *this, 1.0f));
}

// ---------------------------------------------------------------------------------------------------------
// WonderBonus

WonderBonus::WonderBonus(int x, int y, GameField& field) : FieldController(field, "WonderBonus")
{
    field.Effects().PlaySample("FlashStart");
    field.SetBlocked(true, "WonderBonus::WonderBonus");
    // The clicked cell is always struck first, even when no square stands there.
    _struck.push_back(GamePoint(x, y));
    const GameBoard& board = field.Board();
    const Square* clicked = board.GetSquare(x, y);
    if (!clicked)
        return;
    // Targets are the other movable squares whose kind matches the clicked square's in its value
    // modulo 16.
    const int colour = clicked->_kind % 16;
    for (int i = 0; i < board._cols; ++i) {
        for (int j = 0; j < board._rows; ++j) {
            const Square* square = board.GetSquare(i, j);
            if (!square || (i == x && j == y) || !IsMovableKind(square->_kind) || square->_kind % 16 != colour)
                continue;
            _targets.push_back(GamePoint(i, j));
        }
    }
    // A colour found only under the click leaves nothing to shuffle; a single target still takes its twenty
    // swaps' draws, so what the generator gives afterwards does not depend on the count.
    if (!_targets.empty())
        for (int n = 0; n < 20; ++n)
            std::swap(_targets[size_t(GameRand()) % _targets.size()], _targets[size_t(GameRand()) % _targets.size()]);
}

WonderBonus::~WonderBonus()
{
    // Ending the flash stops the Flash controller. If the level is not yet complete, it also ends
    // the player's move and starts the falling of the remaining squares.
    GameField* field = Field();
    if (!field)
        return;
    field->KillController("Flash");
    if (g_GameInfo.getActivePlayer().levelNotComp) {
        field->EndPlayerMove();
        g_ControllerManager.addController(new Falling_Runner(*field, 5.0f, -80.0f));
    }
}

void WonderBonus::Update(float dt)
{
    GameField* field = Field();
    if (!field)
        return;
    _running += dt;
    // Nothing happens until the random interval has passed; each step then resets the timer and
    // picks a new interval of 0.05 to 0.15 s.
    if (_running <= _interval)
        return;
    GameBoard& board = field->Board();
    for (const GamePoint& cell : _struck) {
        if (Square* square = board.GetSquare(cell.x, cell.y)) {
            // Every struck square shakes by a pixel or so around its cell on each step.
            square->_posX = float(cell.x * board._cellSize + GameRand() % 3 - 1);
            square->_posY = float(cell.y * board._cellSize + GameRand() % 3 - 1);
        }
    }
    if (!_targets.empty()) {
        _running = 0.0f;
        _interval = RandomFloat(0.05f, 0.15f);
        // Each bolt starts from the middle struck cell; with 5 struck cells, that is index 2. Each
        // step moves one target into the struck list.
        const GamePoint from = CellCentre(board, _struck[_struck.size() / 2]);
        const GamePoint to = CellCentre(board, _targets.front());
        field->Effects().Lightning(from.x, from.y, to.x, to.y, 1.0f);
        _struck.push_back(_targets.front());
        _targets.erase(_targets.begin());
    } else if (!_struck.empty()) {
        _running = 0.0f;
        _interval = RandomFloat(0.05f, 0.15f);
        const GamePoint cell = _struck.front();
        if (board.GetSquare(cell.x, cell.y)) {
            field->Effects().Particle("FlashExplode", cell.x * board._cellSize + board._originX + 20,
                                      cell.y * board._cellSize + board._originY + 20);
            field->DestroySquare(cell.x, cell.y, 0.0f, 3, 0, 0, true);
        }
        _struck.erase(_struck.begin());
        // There is one bolt for each struck cell after the first, so a bolt is stopped on each
        // destruction except the last.
        if (!_struck.empty())
            field->Effects().StopOldestLightning();
        field->Effects().PlaySample("Boom");
    }
}

bool WonderBonus::IsFinished()
{
    // The timer resets on every step, so the bonus ends 0.3 s after its last destruction.
    return !Field() || (_running > 0.3f && _targets.empty() && _struck.empty());
}

// ---------------------------------------------------------------------------------------------------------
// TimeBonus

TimeBonus::TimeBonus(float amount, float usedAtStart, GameField& field)
    : FieldController(field, "TimeBonus"), _amount(amount), _usedAtStart(usedAtStart)
{
    field.TimeBonusStarted();
}

TimeBonus::~TimeBonus()
{
    GameField* field = Field();
    if (!field)
        return;
    // A use is recorded only when the refill ends, and the count UseBonus returns becomes the
    // stored count for slot 1.
    field->RecordBonusUsed(1);
    g_GameInfo.setBonusCount(1, field->Bonuses().UseBonus(1));
    field->TimeBonusEnded();
}

void TimeBonus::Update(float dt)
{
    GameField* field = Field();
    if (!field)
        return;
    // While _running is negative, it counts up at full speed as a delay and the clock holds its
    // starting value. After that it grows by 0.45 per second, so the refill takes about 2.2 s. For
    // example, with 50 s used and a 30 s refund, after 1 s of refill the clock shows 50 − 30 ×
    // 0.45 = 36.5 s, and it never goes below zero.
    _running += _running < 0.0f ? dt : 0.45f * dt;
    const float shown = std::min(_running, 1.0f);
    field->Clock().SetTimeUsed(shown < 0.0f ? _usedAtStart : std::max(0.0f, _usedAtStart - _amount * shown));
    g_GameInfo.getActivePlayer().levelTime = field->Clock().TimeUsed();
}

bool TimeBonus::IsFinished()
{
    // The bonus finishes once the full amount has been given back.
    return !Field() || _running >= 1.0f;
}
