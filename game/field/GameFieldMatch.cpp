// The match check, its scoring and the destruction of matched squares.
#include "game/field/GameField.h"

#include <algorithm>
#include <cmath>

#include "foundation/MathHelpers.h"
#include "foundation/Random.h"
#include "game/field/Falling_Runner.h"
#include "game/board/MatchFinder.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "profile/AchievementIds.h"
#include "profile/GameInfo.h"
#include "log/HtmlLog.h"
#include "render/VirtualScreen.h"

namespace {

int Trunc(float value)
{
    return int(value);
}

} // namespace

bool GameField::CheckMatch3(bool silent, bool keepKinds, bool apply)
{
    if (!_boardReady || !_board.HasValidSize())
        return false;
    // A player's move counts the artefact pieces it brings down from nothing.
    if (_playerMove)
        _piecesThisMove = 0;
    if (!keepKinds)
        _board.RebuildKindGrid();
    const int cols = _board._cols;
    const int rows = _board._rows;
    MatchFinder lines(cols, rows);
    for (int x = 0; x < cols; ++x)
        for (int y = 0; y < rows; ++y)
            lines.SetColour(x, y, KindColour(_board._kinds[x][y]));
    const int runs = lines.FindLines();
    const bool found = runs > 0;
    if (!silent)
        g_GameInfo.getActivePlayer().numMatches = SaturatingAdd(g_GameInfo.getActivePlayer().numMatches, runs);

    if (silent) {
        if (apply)
            for (int x = 0; x < cols; ++x)
                for (int y = 0; y < rows; ++y)
                    if (lines.InLine(x, y))
                        _board._kinds[x][y] = KIND_NONE;
        return found;
    }

    if (found && _cascade >= MAX_CASCADE) {
        // One-colour boards can refill into lines for ever: the board is left as it is.
        LogError("Field " + GetName() + ": cascade stopped after " + std::to_string(_cascade) + " checks");
        _playerMove = false;
        _cascade = 0;
        SettleBoard();
        return false;
    }

    if (found)
        ClearLines(lines);
    else
        EndCheckWithoutLine();
    _playerMove = false;
    return found;
}

// What a player's check adds up over its lines: the scored groups, where their texts stand, and the two
// move-to-move achievements.
struct GameField::LineTally {
    int scored = 0;
    int sumX = 0;
    int sumY = 0;
    int topY = -1000000;
    bool streakHeld = false;
    bool bigGroup = false;
    int firstKind = -1;

    void AddText(int tx, int ty, int testY)
    {
        sumX += tx;
        sumY += ty;
        topY = std::max(topY, testY);
    }
};

void GameField::ClearLines(MatchFinder& lines)
{
    if (_playerMove)
        for (int& moves : _movesSinceChain)
            ++moves;
    KillController("SquareLight");
    KillController("SimpleFrame");
    ++_cascade;

    LineTally tally;
    ScoreGroups(lines, tally);
    ScoreThrees(lines, tally);
    ShowChain(tally);
    PlaySample("Match" + std::to_string(std::min(_cascade, 8)));
    if (_playerMove) {
        CountMove();
        if (_clock.TimeStopped() && _challengeMode != 2) {
            CreateArtefactFlash();
            _clock.StartTime();
        }
    }
    _clock.ResetIdle();
    CheckBonusOrArtefactDown(false);
    g_ControllerManager.addController(new Falling_Runner(*this, 5.0f, -80.0f));
    if (_playerMove)
        EndStreaks(tally.streakHeld, tally.bigGroup, tally.firstKind);
}

// Groups of more than three: each square scores, flies to the sun (bonuses on) and the group's text shows.
void GameField::ScoreGroups(MatchFinder& lines, LineTally& tally)
{
    const int size = _board._cellSize;
    const int ox = _board._originX;
    const int oy = _board._originY;
    for (const std::vector<GamePoint>& group : lines.Groups()) {
        const int n = int(group.size());
        for (const GamePoint& cell : group) {
            const Square* square = _board.GetSquare(cell.x, cell.y);
            if (square && square->_hasTimeBomb)
                AddAchievement(kAchTimeBombMatched, 1);
        }
        if (const Square* first = _board.GetSquare(group.front().x, group.front().y)) {
            Achievement* streak = FindAchievement(kAchSameFirstKindInARow);
            if (_playerMove && first->_kind == _firstKindStreak) {
                if (streak)
                    streak->AddProgress(streak->progress == 0 ? 2 : 1);
                tally.streakHeld = true;
            } else {
                tally.firstKind = first->_kind;
            }
        }
        if (n == 3)
            continue;
        const Achievement* exact = FindAchievement(kAchGroupOfItsCondition);
        if (exact && n == exact->condition && !_bonusUsed)
            AddAchievement(kAchGroupOfItsCondition, n);
        if (_playerMove) {
            AddAchievement(kAchBigGroup, 1);
            tally.bigGroup = true;
        }
        ++tally.scored;
        if (_bonusesEnabled) {
            _effects->ChipsToSun(*this, group);
            PlaySample("ChipToSun");
        }
        int sx = 0, sy = 0;
        for (const GamePoint& cell : group) {
            const int x = cell.x;
            const int y = cell.y;
            // A profile's score may already stand at the int's limit: points stop there.
            _levelScore = SaturatingAdd(_levelScore, 5 * n - 10);
            g_GameInfo.setScore(_levelScore);
            if (_bonusesEnabled) {
                DestroySquare(x, y, 0.0f, -1, 0, 0, false);
                RemoveSquare(x, y);
            } else {
                DestroySquare(x, y, 0.0f, 1, 0, 0, false);
            }
            lines.Unmark(x, y);
            sx += Trunc((float(x) + 0.5f) * float(size)) + ox;
            sy += Trunc((float(y) + 0.2f) * float(size) + float(oy));
        }
        if (!_helpView) {
            const int tx = sx / n;
            const int ty = sy / n + 30;
            _effects->ScoreText("+" + std::to_string(5 * n * (n - 2)), tx, ty, 0, true);
            tally.AddText(tx, ty, ty);
        }
    }
}

// The lines of three left once the larger groups are gone: 15 points each.
void GameField::ScoreThrees(MatchFinder& lines, LineTally& tally)
{
    const int size = _board._cellSize;
    const int ox = _board._originX;
    const int oy = _board._originY;
    for (const MatchFinder::Three& three : lines.TakeThrees()) {
        const int x = three.start.x;
        const int y = three.start.y;
        const bool vertical = three.vertical;
        _levelScore = SaturatingAdd(_levelScore, 15);
        g_GameInfo.setScore(_levelScore);
        ++tally.scored;
        for (int k = 0; k < 3; ++k)
            DestroySquare(vertical ? x : x + k, vertical ? y + k : y, vertical ? 0.0f : float(k - 1), 1, 0, 0,
                          false);
        if (_helpView)
            continue;
        if (vertical) {
            const int tx = Trunc((float(x) + 0.5f) * float(size) + float(ox));
            const int ty = Trunc((float(y) + 1.5f) * float(size) + float(oy));
            _effects->ScoreText("+15", tx, ty + 30, 0, true);
            tally.AddText(tx, ty, ty);
        } else {
            const int tx = Trunc((float(x) + 1.5f) * float(size) + float(ox) - 10.0f);
            const int ty = Trunc((float(y) + 1.0f) * float(size) + float(oy));
            _effects->ScoreText("+15", tx, ty + 10, 0, true);
            tally.AddText(tx, Trunc((float(y) + 0.5f) * float(size)) + oy, ty);
        }
    }
}

// The chain's place is the mean of its texts; every chain from the second shows its length or its picture.
void GameField::ShowChain(const LineTally& tally)
{
    const int k = std::max(tally.scored, 1);
    if (_cascade == 1) {
        _chainTextX = tally.sumX / k;
        _chainTextY = tally.sumY / k;
    } else {
        _chainTextX = (_chainTextX + tally.sumX) / (k + 1);
        _chainTextY = (_chainTextY + tally.sumY) / (k + 1);
    }
    // The help view shows no texts, but its chains count and sound like any other.
    if (_cascade > 1) {
        if (_cascade != 5 && _cascade != 9 && _cascade != 12) {
            const int y = tally.topY < 500 ? tally.topY + 48 : tally.topY - 48;
            if (!_helpView)
                _effects->ScoreText("x" + std::to_string(_cascade), _chainTextX, y, std::min(_cascade, 7), false);
        } else {
            const int which = _cascade == 5 ? 0 : _cascade == 9 ? 1 : 2;
            const std::string name = "Chain" + std::to_string(which + 1);
            const int w = which == 0 ? 80 : which == 1 ? 120 : 200;
            _movesSinceChain[size_t(which)] = 0;
            const int offset = _chainTextY <= 350 ? 65 : -65;
            const int h = 2 * w / 3;
            _chainTextX = std::min(_chainTextX, kVirtualScreenWidth - w);
            _chainTextY = std::max(std::min(_chainTextY, kVirtualScreenHeight - h), h);
            if (!_helpView)
                _effects->ComboText(name, _chainTextX, _chainTextY + offset);
            PlaySample(name);
            if (!_helpView)
                _effects->Particle(name, _chainTextX, _chainTextY + offset);
        }
    }
}

void GameField::EndCheckWithoutLine()
{
    if (_piecesThisMove > 1) {
        if (!_bonusUsed) {
            if (_piecesThisMove == 2)
                AddAchievement(kAchTwoPiecesInOneMove, -1);
            else if (_piecesThisMove == 4)
                AddAchievement(kAchFourPiecesInOneMove, -1);
        }
        ShowPiecesText();
    }
    _piecesThisMove = 0;
    if (_movesSinceChain[2] >= _chainThresholds[2]) {
        _luckyRefills = 12;
        _movesSinceChain = {0, 0, 0};
    } else if (_movesSinceChain[1] >= _chainThresholds[1]) {
        _luckyRefills = 9;
        _movesSinceChain[1] = 0;
        _movesSinceChain[0] = 0;
    } else if (_movesSinceChain[0] >= _chainThresholds[0]) {
        _luckyRefills = 5;
        _movesSinceChain[0] = 0;
    }
    _cascade = 0;
    if (_maxStage == 1 && g_GameInfo.getCycle() == 1)
        _luckyRefills = 0;
    if (_playerMove) {
        // The wrong-move tutorial opens before the pair travels back: its window holds only what already
        // moves, so the pair goes home under it.
        _tutor->CheckTutorial(3, 0);
        TrySwap(_lastSwap[0], _lastSwap[1], _lastSwap[2], _lastSwap[3]);
        PlaySample("ChipWrongMove");
        _noGrowth = true;
        EndStreaks(false, false, -1);
    } else {
        SettleBoard();
    }
}

// The end of a player's check for the two move-to-move achievements (same first colour, big groups).
void GameField::EndStreaks(bool streakHeld, bool bigGroup, int firstKind)
{
    if (!streakHeld) {
        if (Achievement* streak = FindAchievement(kAchSameFirstKindInARow))
            streak->ResetProgressForType(2);
        _firstKindStreak = firstKind;
    }
    Achievement* big = bigGroup ? nullptr : FindAchievement(kAchBigGroup);
    if (big)
        big->ResetProgressForType(2);
}

void GameField::SettleBoard()
{
    SetBlocked(false, "GameField::CheckMatch3");
    const bool relax = g_GameInfo.getActivePlayer().relax;
    if (!_noGrowth && (!_clock.TimeStopped() || relax || (_challengeMode == 2 && _movesMade > 0)))
        GrowSand();
    _noGrowth = false;
    // Collection comes first: a piece or bonus at the bottom is taken before the level is judged or the
    // board is tested for moves, and those wait for the settle after the refill it starts. A reshuffle
    // started now would paint the collected square back into the cell the refill fills.
    const bool collected = CheckBonusOrArtefactDown(true);
    if (!collected && _artInFly == 0) {
        CheckCompleteLevel();
        AfterMove();
    }
    for (int trigger : {9, 2, 1, 4})
        _tutor->CheckTutorial(trigger, 0);
}

void GameField::RunPendingRecheck()
{
    if (_recheckMoves && !_isBlocked) {
        _recheckMoves = false;
        AfterMove();
    }
}

void GameField::AfterMove()
{
    // A board that still moves (the refill after a collection) is tested when it settles.
    if (!g_GameInfo.getActivePlayer().levelNotComp || _isBlocked)
        return;
    _verdict = _board.CheckStuck(_sun.SunReady(), _bonuses.Button(3).count);
    if (_verdict == StuckVerdict::Reshuffle) {
        CheckNoMoves(_noMovesText, 0, 0);
    } else if (_verdict == StuckVerdict::Lost) {
        LoseStuckBoard();
    }
}

void GameField::LoseStuckBoard()
{
    _isBlocked = false;
    _forcedLoss = true;
    _levelEnded = false;
    CheckCompleteLevel();
}

void GameField::RemoveSquare(int x, int y)
{
    Square* square = _board.GetSquare(x, y);
    if (!square)
        return;
    if (_board._kinds[x][y] == KIND_GARBAGE)
        AddAchievement(kAchGarbageRemoved, 1);
    if (square->_isSand)
        AddAchievement(kAchSandRemoved, 1);
    std::unique_ptr<Square> taken = _board.TakeSquare(square);
    taken->ReleaseEffects();
    if (_hoverSquare == square)
        _hoverSquare = nullptr;
}

void GameField::DestroySquare(int x, int y, float offset, int mode, int dirA, int dirB, bool alone)
{
    Square* s = _board.GetSquare(x, y);
    if (!s)
        return;
    g_GameInfo.getActivePlayer().tiles = SaturatingAdd(g_GameInfo.getActivePlayer().tiles, 1);
    const int kind = s->_kind;
    const bool destroyerMode = mode != -1 && mode != 3;
    if (PeelLayer(*s, x, y, destroyerMode))
        return;
    if (!alone && IsPlainChipKind(kind))
        SplashNeighbours(x, y);
    if (ClearAtOnce(*s, kind, x, y))
        return;
    if (s->_hasTimeBomb)
        BreakTimeBomb(*s, x, y);
    SendOff(*s, kind, offset, mode, dirA, dirB);
}

int GameField::CellCentreX(int x) const
{
    return x * _board._cellSize + _board._originX + 20;
}

int GameField::CellCentreY(int y) const
{
    return y * _board._cellSize + _board._originY + 20;
}

// A lock, ice, a frozen layer or a box's lid comes off and leaves the square beneath in the cell; true when
// the destroyer cracked the frozen square away with it.
bool GameField::PeelLayer(Square& s, int x, int y, bool destroyerMode)
{
    const int ox = _board._originX;
    const int oy = _board._originY;
    const auto replace = [&](int kind) {
        Square* replacement = _board.AddSquare(x, y, kind);
        replacement->_alpha = 255.0f;
    };
    const int kind = s._kind;
    if (IsLockedKind(kind)) {
        replace(kind - 16);
        PlaySample("ChipUnlock");
        _effects->Particle("ChipUnlock", ox + int(s._posX) + 20, oy + int(s._posY) + 20);
        if (!IsDoubleLockedKind(kind))
            AddAchievement(kAchChipUnlocked, 1);
    } else if (IsIceKind(kind)) {
        replace(kind & 15);
    } else if (IsFrozenKind(kind)) {
        replace(IsDoubleFrozenKind(kind) ? kind - 16 : kind & 15);
        PlaySample("IceBreak");
        if (!IsDoubleFrozenKind(kind))
            AddAchievement(kAchIceBroken, 1);
        s._kind = IsDoubleFrozenKind(kind) ? 19 : 18;
        if (destroyerMode) {
            _effects->Crack(_board.TakeSquare(&s), 0, -2);
            return true;
        }
    } else if (kind >= 228 && kind <= 231) {
        replace(kind - 4);
        PlaySample("ChipUnlock");
        _effects->Particle("ChipUnlock", int(s._posX) + ox + 20, int(s._posY) + oy + 20);
    }
    return false;
}

// A matched plain chip splashes onto its neighbours: boxes open or break, sand and garbage go.
void GameField::SplashNeighbours(int x, int y)
{
    const int around[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    for (const auto& step : around) {
        const int nx = x + step[0];
        const int ny = y + step[1];
        if (!_board.OnBoard(nx, ny))
            continue;
        int& neighbour = _board._kinds[nx][ny];
        if (neighbour >= 224 && neighbour <= 227) {
            AddAchievement(kAchBoxCrashed, 1);
            PlaySample("ChipBoxCrash");
            RemoveSquare(nx, ny);
            neighbour = KIND_NONE;
            _effects->ObjectBreaks(CellCentreX(nx), CellCentreY(ny), 0);
        } else if (neighbour >= 228 && neighbour <= 231) {
            PlaySample("ChipBoxCrash");
            neighbour -= 4;
            if (Square* box = _board.GetSquare(nx, ny))
                box->_kind -= 4;
            _effects->ObjectBreaks(CellCentreX(nx), CellCentreY(ny), 1);
        } else if (neighbour == KIND_SAND) {
            PlaySample("ChipSandFall");
            _noGrowth = true;
            RemoveSquare(nx, ny);
            neighbour = KIND_NONE;
            _effects->Particle("SandFall", CellCentreX(nx), CellCentreY(ny));
        } else if (neighbour == KIND_GARBAGE) {
            PlaySample("ChipGarbageCrash");
            RemoveSquare(nx, ny);
            neighbour = KIND_NONE;
            _effects->ObjectBreaks(CellCentreX(nx), CellCentreY(ny), 3);
        }
    }
}

// Boxes (by the kind the square had), sand and garbage leave the board at once; true when the square went.
bool GameField::ClearAtOnce(Square& s, int kind, int x, int y)
{
    if (IsBoxKind(kind)) {
        PlaySample("ChipBoxCrash");
        _board._kinds[x][y] = KIND_NONE;
        _effects->ObjectBreaks(CellCentreX(x), CellCentreY(y), kind >= 228 ? 1 : 0);
        RemoveSquare(x, y);
        return true;
    }
    if (s._isSand && !s._isSandstorm) {
        _noGrowth = true;
        _effects->Particle("SandFall", CellCentreX(x), CellCentreY(y));
        RemoveSquare(x, y);
        _board._kinds[x][y] = KIND_NONE;
        return true;
    }
    if (kind == KIND_GARBAGE) {
        _board._kinds[x][y] = KIND_NONE;
        _effects->ObjectBreaks(CellCentreX(x), CellCentreY(y), 3);
        RemoveSquare(x, y);
        return true;
    }
    return false;
}

void GameField::BreakTimeBomb(Square& s, int x, int y)
{
    const int size = _board._cellSize;
    const int ox = _board._originX;
    const int oy = _board._originY;
    AddAchievement(kAchTimeBombExploded, 1);
    _effects->Particle("SunExplode", x * size + ox + 20, y * size + oy + 5);
    _effects->ObjectBreaks(x * size + ox + 20, y * size + oy + 5, 2);
    Square::StopFuse(s._effect);
    s._effect = nullptr;
    PlaySample("TimeBombBreak");
}

// The destroyed square goes by its mode: it flies away (1) or cracks (3); a broken lock cracks away under
// the destroyer.
void GameField::SendOff(Square& s, int kind, float offset, int mode, int dirA, int dirB)
{
    const bool destroyerMode = mode != -1 && mode != 3;
    if (IsLockedKind(kind)) {
        s._kind = 21;
        if (destroyerMode) {
            _effects->Crack(_board.TakeSquare(&s), 0, -1);
            return;
        }
        // Hit by a bonus or flying to the sun, the broken lock's chip goes on like any chip.
    }
    if (kind == KIND_DEBRIS && mode == 3)
        s._kind = 14;
    if (KindColour(s._kind) < 0)
        return;
    AddAchievement(kAchChipDestroyed, 1);
    if (s._kind == g_GameInfo.brokenSwordColor)
        AddAchievement(kAchBrokenSwordColour, 1);
    if (mode == 1) {
        const float v = float(GameRand() % 30) + 30.0f * offset - 15.0f;
        const float vy = -600.0f - float(GameRand() % 100);
        _effects->FlyAway(_board.TakeSquare(&s), v, vy, -2.5f * v);
    } else if (mode == 3) {
        _effects->Crack(_board.TakeSquare(&s), dirA, dirB);
    }
}
