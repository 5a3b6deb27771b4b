// The player's mouse on the field: selection, swaps, the bonus buttons, the sun and the hovers.
#include "game/field/GameField.h"

#include <algorithm>
#include <cmath>

#include "game/field/CheckMatch_Runner.h"
#include "game/board/SquareKinds.h"
#include "game/field/SquareLight.h"
#include "game/field/SquareMover.h"
#include "gui/ControllerManager.h"
#include "gui/GuiHost.h"
#include "profile/AchievementIds.h"
#include "profile/AchievementPopups.h"
#include "profile/GameInfo.h"

namespace {

// Indexed by bonus button number 0 to 3. Entry 1 is never read, because Press checks i != 1 before
// it looks up a tip.
const char* const kArmedTips[4] = {"FlashBonusTip", "", "SwapBonusTip", "BombBonusTip"};

} // namespace

// Returns true only when the point maps to a cell that OnBoard accepts. On false, callers must not
// use x and y as a cell, and every press and move path here checks the result first.
bool GameField::CellAt(const GamePoint& point, int& x, int& y) const
{
    // Off-board values first: the cell search leaves them untouched left of or below the board.
    x = -100;
    y = -100;
    return _board.CellFromPoint(int(point.x), int(point.y), x, y) && _board.OnBoard(x, y);
}

// Kinds at or above KIND_ARTEFACT are tested first, so they can always be swapped. Locked, stone,
// ice, frozen and box kinds never can. Any other square can be swapped only when it is not sand.
bool GameField::CanSwapSquare(const Square& square)
{
    const int kind = square._kind;
    if (kind >= KIND_ARTEFACT)
        return true;
    if (IsLockedKind(kind) || IsStoneKind(kind) || IsIceKind(kind) || IsFrozenKind(kind) || IsBoxKind(kind))
        return false;
    return !square._isSand;
}

// The order of tests decides both the sample and the answer. Lock, stone, frozen and box are
// tested before sand, so a locked sand square plays the lock sample. Sand, or growing sand,
// refuses the press, while sandstorm and garbage squares accept it with their own samples.
void GameField::PlaySelectionSound(const Square& square, bool& selectable)
{
    const int kind = square._kind;
    selectable = false;
    if (IsLockedKind(kind)) {
        PlaySample("ChipLockSelect");
    } else if (IsStoneKind(kind)) {
        PlaySample("ChipStoneSelect");
    } else if (IsFrozenKind(kind)) {
        PlaySample("ChipFreezeSelect");
    } else if (IsBoxKind(kind)) {
        PlaySample("ChipBoxSelect");
    } else if (square._isSand || square._sandGrowing) {
        PlaySample("ChipSandSelect");
    } else if (square._isSandstorm) {
        PlaySample("ChipSandSelect");
        selectable = true;
    } else if (kind == KIND_GARBAGE) {
        PlaySample("ChipGarbageSelect");
        selectable = true;
    } else if (IsIceKind(kind)) {
        // an ice chip is silent and stays where it is
    } else {
        PlaySample("ChipSelect");
        selectable = true;
    }
}

// Leaves the square selection (_hasSelection) alone. It only drops the armed bonus and its icon
// and cancels a pending sun press.
void GameField::ClearSelection()
{
    _bonuses.ClearArmedBonusIcon();
    _bonuses.Disarm();
    _sun.CancelPress();
}

// Cell indices become pixels, and the frame encloses both cells with a 4-pixel margin. With size
// 50 and origin 0, cells (1,2) and (2,2) give X1 50 and X2 100, so the frame starts at (46,96) and
// is 108 by 58.
void GameField::ShowMoveHint(int x1, int y1, int x2, int y2, float duration)
{
    const int size = _board._cellSize;
    const int X1 = _board._originX + x1 * size, Y1 = _board._originY + y1 * size;
    const int X2 = _board._originX + x2 * size, Y2 = _board._originY + y2 * size;
    _effects->HintFrame(std::min(X1, X2) - 4, std::min(Y1, Y2) - 4, size + std::abs(X1 - X2) + 8,
                        size + std::abs(Y1 - Y2) + 8, duration);
    g_ControllerManager.addController(new SquareLight(_board.GetSquare(x1, y1), duration, *this));
    g_ControllerManager.addController(new SquareLight(_board.GetSquare(x2, y2), duration, *this));
}

bool GameField::BonusButtonUsable(int i) const
{
    // Only button 1 can be unusable: in challenge mode 2, or when the active player is in relax
    // mode. Press and MouseMove both skip it then.
    return !(i == 1 && (_challengeMode == 2 || g_GameInfo.getActivePlayer().relax));
}

bool GameField::MouseDown(const GamePoint& point, MouseButton button)
{
    // Records which button went down and that it is held, for MouseDown(point), CancelPress and
    // MouseMove's drag checks.
    _rightPress = button == MouseButton::Right;
    _buttonHeld = true;
    return Press(point, _rightPress);
}

// The field's own presses (the help demo's, a refused swap's second look) are right presses only while
// the right button pressed last is still held.
bool GameField::MouseDown(const GamePoint& point)
{
    return Press(point, _rightPress && _buttonHeld);
}

bool GameField::Press(const GamePoint& point, bool rightButton)
{
    if (!NoControllerRunning("EndLevelManager"))
        StopController("EndLevelManager");
    // A press that a pop-up takes never reached the field: it leaves no trace.
    if (g_AchievementPopups.MouseDown(point))
        return true;
    // In dev mode, a press inside the top-left 50 by 50 pixel square sets sun energy to 0.9 and
    // then carries on as a normal press.
    if (g_GameInfo.devMode && point.x >= 0 && point.x <= 50 && point.y >= 0 && point.y <= 50)
        _sun.SetSunEnergy(0.9f);
    AddTrace("-------- MouseDown in GameField" + GetName() + " --------");
    AddTrace("");
    // Presses with x above 700 and y above 560 are declined, so the caller sees false.
    if (point.x > 700 && point.y > 560)
        return false;
    // A message shown for more than 1.0 is closed by the press, and the press then goes on if the
    // field accepts the mouse.
    if (_isShowMessage && _messageTime > 1.0f)
        CloseMessage();
    if (!_canAcceptMouse)
        return false;
    // open is true when no message is shown or the shown one is already closed. Most later
    // branches require it.
    const bool open = !_isShowMessage || _messageClosed;
    if (!_isBlocked && open) {
        g_GameInfo.ResetAchievementsForType(3);
        _bonusUsed = false;
    }
    // A right press cancels everything: the armed bonus, the sun press and the square selection.
    // MouseMove then refreshes the hovers for the same point.
    if (rightButton) {
        ClearSelection();
        Square* selected = _hasSelection ? _board.GetSquare(_selX, _selY) : nullptr;
        if (selected) {
            _pressPending = false;
            selected->Unselect();
            _hoverSquare = nullptr;
            _hasSelection = false;
        }
        MouseMove(point);
        return true;
    }

    // Pressing the button that is already armed disarms it through ClearSelection, which acts as a
    // toggle. While the field is blocked, button 1 is still armed but button 2 is not. Neither of
    // these cases drops the selection or returns.
    if (open && _bonusesEnabled) {
        for (int i = 0; i < 4; ++i) {
            if (!BonusButtonUsable(i) || !_bonuses.Inside(i, point) || _bonuses.BonusCount(i) < 1)
                continue;
            _bonuses.Press(i);
            if (i == _bonuses.ArmedBonus()) {
                ClearSelection();
                MouseMove(point);
                continue;
            }
            ClearSelection();
            _bonuses.SetArmTime(_clock.Now());
            if ((i == 1 || i == 2) && _isBlocked) {
                if (i == 1)
                    _bonuses.Arm(1);
                continue;
            }
            _bonuses.Arm(i);
            if (i != 1 && !g_GameInfo.IsHintShow(kArmedTips[i]))
                _bonuses.SetArmedBonusIcon(kArmedTips[i]);
            // Arming a bonus drops the current square selection, so a following swap-bonus click
            // begins a fresh pair.
            if (Square* selected = _hasSelection ? _board.GetSquare(_selX, _selY) : nullptr)
                selected->Unselect();
            _hasSelection = false;
            return true;
        }
    }

    // The sun can only be pressed with no bonus armed, the sun ready, and the press within 45
    // pixels of it. The bonus itself fires in MouseUp.
    if (!_isBlocked && open && !_bonuses.Armed() && _sun.SunReady() && _bonusesEnabled &&
        _sun.DistanceTo(point) < 45.0f) {
        if (Square* selected = _hasSelection ? _board.GetSquare(_selX, _selY) : nullptr)
            selected->Unselect();
        _hasSelection = false;
        _sun.Press();
        return true;
    }

    int cx = -100, cy = -100;
    Square* target = nullptr;
    // A target square exists only while a bonus is armed or the sun is pressed, and only for a
    // press on a board cell.
    if ((_bonuses.Armed() || _sun.SunPressed()) && !_isBlocked && open && CellAt(point, cx, cy))
        target = _board.GetSquare(cx, cy);
    if (target) {
        KillController("SquareLight");
        _hoverSquare = nullptr;
        Square* square = target;
        // The swap bonus's first click selects a square like any click (below).
        const int used = _bonuses.ArmedBonus();
        // Bonus 0 and bonus 3 act on the clicked square. Bonus 2 acts only once a first square is
        // selected. Any other case, the time bonus 1 included, falls through to ordinary selection
        // below.
        if (used == 0 || (used == 2 && _hasSelection) || used == 3) {
            if (used == 0) {
                // On a kind that cannot move, the click is swallowed but the bonus stays armed and
                // is not booked.
                if (!IsMovableKind(square->_kind))
                    return true;
                g_GameInfo.ShowHint("FlashBonusTip");
                KillController("SquareLight");
                KillController("SimpleFrame");
                AddAchievement(kAchFlashBonus, 1);
                _bonusUsed = true;
                DoFlashBonus(cx, cy);
            } else if (used == 2) {
                // A refused swap keeps the bonus armed and unbooked, and the selected square stays
                // selected.
                if (!SwapBonus(square, _board.GetSquare(_selX, _selY)))
                    return true;
                _hasSelection = false;
            } else {
                DoBombBonus(cx, cy);
            }
            BookBonusUse(used);
            return true;
        }
    }

    // From here the press is consumed even when it does nothing: at the move limit, while blocked,
    // or under an open message.
    if (MoveLimitReached() || _isBlocked || !open)
        return true;
    KillController("SquareTipper");
    // A first click selects a square. A click with a square already selected tries to swap the
    // two.
    if (!_hasSelection)
        SelectPress(point);
    else
        PressWithSelection(point);
    return true;
}

// A used bonus goes into the level's record and the player's counts.
void GameField::BookBonusUse(int i)
{
    // NoneUsedYet is asked before Release and UseBonus change the counts, so the first-of-a-kind
    // achievement is seen. UseBonus's result becomes the player's stored count for that button.
    RecordBonusUsed(i);
    if (_bonuses.NoneUsedYet(i))
        AddAchievement(kAchFirstBonusOfAKind, 1);
    _bonuses.Release(i);
    g_GameInfo.setBonusCount(i, _bonuses.UseBonus(i));
    _noGrowth = true;
    ClearSelection();
    _clock.ResetIdle();
}

// The swap bonus: two different plain chips anywhere on the board change places.
bool GameField::SwapBonus(Square* a, Square* b)
{
    // _bonusUsed is set even when the swap is refused. Unlike TrySwap, the two squares need not be
    // neighbours. They only need to be plain chips of different kinds.
    _bonusUsed = true;
    if (!a || !b)
        return false;
    if (a->_kind == b->_kind || !IsPlainChipKind(a->_kind) || !IsPlainChipKind(b->_kind)) {
        PlaySample("ChipWrongMove");
        return false;
    }
    a->Unselect();
    b->Unselect();
    AddAchievement(kAchWrongMove, 1);
    PlaySample("FlyChipSwap");
    KillController("SquareLight");
    KillController("SimpleFrame");
    g_GameInfo.ShowHint("SwapBonusTip");
    FlySwapBonus(*a, *b);
    return true;
}

void GameField::SelectPress(const GamePoint& point)
{
    int x = 0, y = 0;
    // _pressPending marks a press still waiting for its release or a drag. MouseUp turns it into
    // _hasSelection, and MouseMove into a drag swap. _selX and _selY are stored even if the square
    // then refuses.
    _pressPending = CellAt(point, x, y);
    if (!_pressPending)
        return;
    _selX = x;
    _selY = y;
    Square* square = _board.GetSquare(x, y);
    if (!square) {
        _pressPending = false;
        return;
    }
    bool selectable = false;
    PlaySelectionSound(*square, selectable);
    if (!selectable) {
        _pressPending = false;
        square->Unselect();
        const int size = _board._cellSize;
        // Pixel centre of the refused cell. With size 50, origin 10 and x 2, this gives 100 + 25 +
        // 10 = 135.
        const int cx = x * size + size / 2 + _board._originX;
        const int cy = y * size + size / 2 + _board._originY;
        // A frozen square that is not double frozen gets the half ice particle, and a double
        // frozen one gets the full one.
        if (IsLockedKind(square->_kind))
            _effects->LockSway(x, y);
        else if (IsFrozenKind(square->_kind) && !IsDoubleFrozenKind(square->_kind))
            _effects->Particle("match3_ice_touch_half", cx, cy);
        else if (IsDoubleFrozenKind(square->_kind))
            _effects->Particle("match3_ice_touch", cx, cy);
        return;
    }
    square->Select();
    // With the swap bonus armed, selecting the first square swaps the icon for the second-step tip
    // until that hint has been shown.
    if (_bonuses.ArmedBonus() == 2 && !g_GameInfo.IsHintShow("SwapBonusTip"))
        _bonuses.SetArmedBonusIcon("SwapBonusTip2");
    // When the selected kind is 16 or more, the swap bonus is disarmed while the square stays
    // selected.
    if (_bonuses.ArmedBonus() == 2 && square->_kind >= 16)
        ClearSelection();
}

void GameField::PressWithSelection(const GamePoint& point)
{
    int x = 0, y = 0;
    bool refused = false;
    bool otherCell = false;
    // A press on the selected cell itself reaches TrySwap with distance 0 and is refused, but
    // otherCell stays false, so it only deselects.
    const bool onCell = CellAt(point, x, y);
    if (!onCell) {
        if (Square* selected = _board.GetSquare(_selX, _selY))
            selected->Unselect();
    } else if (!_board.GetSquare(_selX, _selY)) {
        _pressPending = false;
    } else {
        refused = !TrySwap(_selX, _selY, x, y);
        otherCell = x != _selX || y != _selY;
    }
    // The swap bonus is disarmed by a press off the board or a refused swap.
    if (_bonuses.ArmedBonus() == 2 && (!onCell || refused))
        ClearSelection();
    _hasSelection = false;
    // A click on a square that is no neighbour selects that square instead.
    if (refused && otherCell)
        MouseDown(point);
}

void GameField::CancelPress()
{
    Widget::CancelPress();
    // Clearing the held flag keeps later field-issued presses from counting as right presses.
    _buttonHeld = false;
}

void GameField::MouseUp(const GamePoint& point)
{
    // Cleared before the mouse check, so a release is never lost for MouseMove's held tests.
    _buttonHeld = false;
    if (!_canAcceptMouse)
        return;
    // While paused with the field fully transparent, any release continues the game and unblocks
    // the field.
    if (_paused && _fieldAlpha == 0.0f) {
        AcceptMessage(Message("Continue"));
        _isBlocked = false;
    }
    g_AchievementPopups.MouseUp(point);
    const bool open = !_isShowMessage || _messageClosed;
    // The sun fires on release only if still pressed, since MouseMove cancels it when dragged off.
    // Its energy then returns to zero.
    if (_sun.SunPressed() && !_isBlocked && open && _bonusesEnabled) {
        AddAchievement(kAchSunBonus, 1);
        _sun.DoSunBonus();
        _sun.CancelPress();
        g_GameInfo.getActivePlayer().sunEnergy = 0.0f;
        KillController("SunBurner");
    }
    // The time bonus fires on release. MouseMove re-arms it only while the held pointer stays over
    // its button.
    if (_bonuses.ArmedBonus() == 1 && _challengeMode != 2) {
        UseTimeBonus();
        _bonuses.Disarm();
        _bonuses.ClearArmedBonusIcon();
    }
    // The pending press becomes a selection if released over any board cell, not necessarily the
    // pressed one. Otherwise the square is unselected.
    if (_pressPending) {
        int x = 0, y = 0;
        if (CellAt(point, x, y))
            _hasSelection = true;
        else if (Square* square = _board.GetSquare(_selX, _selY))
            square->Unselect();
    }
    _pressPending = false;
}

void GameField::MouseMove(const GamePoint& point)
{
    if (!_canAcceptMouse)
        return;
    SetBombSoundDistance(point);
    // Pixel rectangle x 20 to 250, y 300 to 500.
    _infoPanelHover = point.x >= 20 && point.x <= 250 && point.y >= 300 && point.y <= 500;
    const bool held = _buttonHeld;
    if (_bonusesEnabled) {
        for (int i = 0; i < 4; ++i) {
            if (!BonusButtonUsable(i)) {
                _bonuses.ClearHover(i);
                continue;
            }
            const bool over = _bonuses.Inside(i, point) && _bonuses.BonusCount(i) >= 1;
            if (over)
                Core::GetGuiHost().ShowCursorActive();
            // The time button fires on release: dragged off it, it is no longer armed.
            if (i == 1 && _bonuses.ArmedBonus() == 1) {
                _bonuses.Disarm();
                // Each move disarms button 1 and re-arms it only when the pointer is over the
                // button with the mouse held, so a release elsewhere finds it disarmed.
                if (over && held) {
                    _bonuses.Press(1);
                    _bonuses.Arm(1);
                }
            }
            _bonuses.Hover(i, over);
        }
    }
    // The time bonus cannot stay armed while the field is blocked or a message is shown.
    if ((_isBlocked || _isShowMessage) && _bonuses.ArmedBonus() == 1) {
        _bonuses.ClearArmedBonusIcon();
        _bonuses.Disarm();
        _sun.CancelPress();
    }
    const bool open = !_isShowMessage || _messageClosed;
    if (!_isBlocked && open && _sun.SunReady()) {
        // The hit radius is half the sun picture. A picture of size 90 gives 45. Dragging out with
        // the button held cancels the press, and moving in while held presses it again.
        const float r = float(_sun.SunPictureSize()) / 2.0f;
        const float d = _sun.DistanceTo(point);
        if (d >= r && held) {
            _sun.CancelPress();
        } else if (d < r) {
            Core::GetGuiHost().ShowCursorActive();
            if (held)
                _sun.Press();
        }
    }
    const int moved = std::abs(point.x - _lastMouseX);
    for (Ornament& ornament : _ornaments) {
        const float d = float(std::abs(point.x - ornament.anchorX));
        const int reach = ornament.type == 1 ? 45 : 60;
        const float limit = ornament.type == 1 ? 5.0f : 10.0f;
        if (d < 20.0f && point.y < ornament.anchorY && point.y > ornament.anchorY - reach &&
            std::fabs(ornament.angle) < 30.0f && std::fabs(ornament.angularSpeed) < 5.0f) {
            // The push grows as the pointer nears the anchor and with the horizontal step, capped
            // by limit. For type 1 with d 10 and a step of 8: (30 / 40 × 5) / 10 = 0.375, with its
            // sign taken from the direction of motion.
            const float push = ((40.0f - d) / 40.0f * std::min(float(moved), limit)) / 10.0f;
            ornament.angularSpeed += point.x < _lastMouseX ? -push : push;
        }
    }
    // Stored only after the ornaments use the old x, since the step is measured against the
    // previous move.
    _lastMouseX = point.x;
    _lastMouseY = point.y;

    HoverSquare(point);

    int tx = -100, ty = -100;
    Square* under = CellAt(point, tx, ty) ? _board.GetSquare(tx, ty) : nullptr;
    bool tip = false;
    // A tooltip appears only while the pointer stays on the same square as on the last move, with
    // no pending press and the field not blocked.
    if (under && under == _mouseSquare && !_pressPending && !_isBlocked) {
        const int k = under->_kind;
        tip = IsLockedKind(k) || IsStoneKind(k) || (k >= KIND_BONUS_L && k <= KIND_BONUS_B) || IsFrozenKind(k) ||
              IsBoxKind(k) ||
              k >= KIND_ARTEFACT || k == KIND_GARBAGE || under->_isSand || under->_isSandstorm ||
              under->_hasTimeBomb;
    }
    _tooltipSquare = tip;
    _mouseSquare = under;

    // Drag-to-swap: a pending press with no armed bonus, an existing selected square and no open
    // message.
    if (!_pressPending || _bonuses.Armed() || !_board.GetSquare(_selX, _selY))
        return;
    if (!open)
        return;
    int x = 0, y = 0;
    const bool onCell = CellAt(point, x, y);
    if (onCell && x == _selX && y == _selY)
        return;
    if (onCell)
        TrySwap(_selX, _selY, x, y);
    else if (Square* square = _board.GetSquare(_selX, _selY))
        square->Unselect();
    // Clearing the pending press makes a drag act once, and stops MouseUp from turning it into a
    // selection.
    _pressPending = false;
}

bool GameField::TrySwap(int x1, int y1, int x2, int y2)
{
    Square* s1 = _board.GetSquare(x1, y1);
    Square* s2 = _board.GetSquare(x2, y2);
    const auto refuse = [&]() {
        if (s1)
            s1->Unselect();
        if (s2)
            s2->Unselect();
        _hasSelection = false;
        return false;
    };
    // The cells must be orthogonal neighbours, so their Manhattan distance must be exactly 1.
    // (3,4) and (4,4) pass, while (3,4) and (4,5) give 2 and are refused. Any refusal unselects
    // both squares and drops the selection.
    if (std::abs(x1 - x2) + std::abs(y1 - y2) != 1)
        return refuse();
    if (!_board.OnBoard(x1, y1) || !_board.OnBoard(x2, y2))
        return refuse();
    // Either square may be missing, as long as its cell exists.
    if ((!s1 && _board.CellCode(x1, y1) <= 0) || (!s2 && _board.CellCode(x2, y2) <= 0))
        return refuse();
    if ((s1 && !CanSwapSquare(*s1)) || (s2 && !CanSwapSquare(*s2)))
        return refuse();

    _pressPending = false;
    _playerMove = true;
    const Move move{x1, y1, x2, y2};
    const Move back{x2, y2, x1, y1};
    // If this swap, in either direction, is one of the board's listed moves, the hint lights and
    // frame are removed.
    for (const Move& listed : _board.FindMoves(false)) {
        if (listed == move || listed == back) {
            KillController("SquareLight");
            KillController("SimpleFrame");
            break;
        }
    }
    _lastSwap = {x1, y1, x2, y2};
    // The movers take each square from its current position to the other cell's board-relative
    // pixels: cell index times cell size, with no origin added. CheckMatch_Runner is queued after
    // both movers, at the same speed.
    const float speed = _helpView ? 3.0f : 5.0f;
    const float size = float(_board._cellSize);
    if (s1)
        g_ControllerManager.addController(new SquareMover(s1, x2, y2, FloatPoint(s1->_posX, s1->_posY),
                                                          FloatPoint(float(x2) * size, float(y2) * size), *this,
                                                          speed, 255.0f, 255.0f));
    if (s2)
        g_ControllerManager.addController(new SquareMover(s2, x1, y1, FloatPoint(s2->_posX, s2->_posY),
                                                          FloatPoint(float(x1) * size, float(y1) * size), *this,
                                                          speed, 255.0f, 255.0f));
    g_ControllerManager.addController(new CheckMatch_Runner(*this, speed));
    for (Square* square : {s1, s2}) {
        if (!square)
            continue;
        square->Unselect();
        // Only kinds below 48 have their animation reset. Swapping an artefact kind sets the
        // player's isArtefactSwapped flag.
        if (square->_kind < 48)
            square->ResetAnim();
        if (square->_kind >= KIND_ARTEFACT)
            g_GameInfo.getActivePlayer().isArtefactSwapped = true;
    }
    return true;
}
