/*
 * Runs one level of the match-3 field. Construction sets up the effects, a shared handle the
 * controllers keep, and an observer controller. Queue messages start, load and reset levels. A
 * press, a release and a drag select a square and turn a second click or a drag into a swap; a
 * swap starts two mover controllers and a match check. `Reset` and `Restart` end the field's named
 * controllers while their readiness flags are low, then empty the board. `Update` ages the shared
 * knock timer, fades the field with the pause and moves the landing bounces.
 */
#include "game/GameField.h"

#include <cmath>

#include "foundation/Random.h"
#include "game/CheckMatch_Runner.h"
#include "game/FillTimer.h"
#include "game/GameFieldObserver.h"
#include "game/RunStart.h"
#include "game/SquareFall.h"
#include "game/SquareKinds.h"
#include "game/SquareLight.h"
#include "game/SquareMover.h"
#include "gui/ControllerManager.h"
#include "gui/GUIManager.h"
#include "gui/MessageQueue.h"
#include "profile/GameInfo.h"
#include "render/FrameAnimation.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "foundation/log/HtmlLog.h"

// Starts above the 0.6 s gap, so the first landing may knock at once.
float GameField::s_chipKnockTimer = 1.0f;
// Stays null until the application installs a query; until then every press counts as a left
// press.
GameField::ButtonQuery GameField::s_rightButton = nullptr;

namespace {

// Every controller a reset ends, in the order it ends them.
const char* const kResetKills[] = {
    "ArtefactMover", "KillerSun", "WonderBonus", "TimeBonus", "SquareTipper", "LevelContourLighting", "SunBurner",
    "SquareMover", "SquareFall", "BonusMover", "MusorDestroyer", "BonusDownMover", "SquareTipper",
    "SquareDestroyer", "SquareDestroyerB", "SquareDestroyerC", "CheckMatchRunner", "FallingRunner",
    "FieldAppearance", "RunStart", "FillTimer", "SquareLight", "EndLevelManager", "SunRing", "LetterText",
    "SimpleFrame", "ShowMessage", "ChipSunEnergy"};

// Fewer than a reset ends: among others `FillTimer`, `RunStart`, `EndLevelManager` and the hint's
// `SquareLight` and `SimpleFrame` keep running.
const char* const kRestartKills[] = {"SquareMover", "BonusMover", "MusorDestroyer", "SquareTipper",
                                     "SquareDestroyer", "SquareDestroyerB", "SquareDestroyerC",
                                     "CheckMatchRunner", "FallingRunner", "LevelContourLighting", "SunBurner",
                                     "ArtefactMover", "SquareFall"};

} // namespace

// The element's content is not read.
GameField::GameField(const std::string& name, const TiXmlElement&) : Widget(name)
{
    Construct();
}

GameField::GameField(const std::string& name) : Widget(name)
{
    Construct();
}

void GameField::Construct()
{
    // Controllers keep copies of this handle (see `Handle`); the destructor sets the shared value
    // to null, so they can tell the field is gone.
    _self = std::make_shared<GameField*>(this);
    _effects = FieldEffects::Make(*this);
    // The default board origin inside the 800 x 600 rectangle set below.
    _board._originX = 355;
    _board._originY = 150;
    // Kept in the order of the 5, 9 and 12 chain counts.
    _chainThresholds = {g_GameInfo.chain5Count, g_GameInfo.chain9Count, g_GameInfo.chain12Count};
    SetRect(0, 0, 800, 600);
    _timeWarningText = GetTextResource("HarryUpTimeIsOut");
    _noMovesText = GetTextResource("NoMovesReshuffle");
    g_ControllerManager.addController(new GameFieldObserver(*this));
}

GameField::~GameField()
{
    // Controllers still listed are dropped by the manager (they watch this widget); their destructors
    // see a null field from here on.
    *_self = nullptr;
    // The handle is nulled first, so anything reacting while the squares are destroyed finds no
    // field.
    _board.ClearSquares();
}

void GameField::SetEffects(std::unique_ptr<FieldEffects> effects)
{
    // A null argument puts back the base class, which has no animations.
    _effects = effects ? std::move(effects) : std::make_unique<FieldEffects>();
}

void GameField::KillController(const std::string& base)
{
    // The base name becomes "<field name>_<base>", the name the field's controllers are started
    // with.
    g_ControllerManager.Kill(ControllerName(base));
}

void GameField::SetBlocked(bool blocked, const char*)
{
    // The `where` text is not used.
    _isBlocked = blocked;
}

// ---------------------------------------------------------------------------------------------------------
// Level life

bool GameField::LoadLevel(const std::string& name)
{
    // Time is stopped and input is blocked before anything is read. The flags stay set when the
    // load fails.
    _stopTime = true;
    _isBlocked = true;
    _bonusesEnabled = true;
    // A running appearance would otherwise keep playing while the new board is built.
    KillController("FieldAppearance");

    PlayerInfo& player = g_GameInfo.getActivePlayer();
    LevelContext context;
    context.difficulty = player.difficultyLevel;
    // Stage and level are 1-based here and 0-based in the table: stage 1, level 1 reads entry (0,
    // 0).
    const LevelProgress progress = g_GameInfo.getLevelProgress(_stage - 1, player.level - 1);
    for (int i = 0; i < 5; ++i)
        context.taken[size_t(i)] = progress.taken[i];
    // The table's lookup is not const; a copy answers the same.
    LevelArtefactTable artefacts = g_GameInfo.LevelArtefacts();
    context.artefactsBefore = artefacts.getArtefactsBefore(name);

    LevelData data;
    const LevelLoadResult result = LoadLevelFile("level.xml", name, context, data);
    // A missing file returns at once, with no message and no change to the time used.
    if (result == LevelLoadResult::NoFile)
        return false;
    bool loaded = false;
    // Each step of the success path leaves the board built from the file but without squares.
    if (result == LevelLoadResult::Loaded) {
        _levelData = data;
        ApplyLevel(data, _stage, _board);
        _levelTime = data.levelTime;
        player.timeToLevel = _levelTime;
        _bonusesEnabled = data.bonusesEnabled;
        _challengeMode = data.challengeMode;
        _board._guaranteedMoveCells.clear();
        _board.ClearSquares();
        loaded = true;
    } else {
        LogError("Level \"" + name + "\" is not found");
        _effects->ShowMessageBox("Error!", "Level is not found!");
    }
    // On success this is the new level's time; otherwise it is whatever the player's record held.
    _timeUsed = player.timeToLevel;
    return loaded;
}

// Takes one of three paths. Loading reads the level file chosen by the bonus-level flag. A level
// the player left unfinished drops its existing squares in after 1.8 s. A fresh level fills the
// board, drops it in after 3.1 s, fades the field in after 1.8 s, starts a `FillTimer` and shows
// the title.
void GameField::BeginLevel(bool load)
{
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    g_GameInfo.setScore(0);
    _hoverSquare = nullptr;
    // The ended flag is cleared only when the level is started; a load leaves it as it was.
    if (!load)
        _levelEnded = false;
    if (load) {
        LoadLevel(g_GameInfo.getLevelFileName(g_GameInfo.GetPlayBonusLevel()));
    } else if (player.levelNotComp) {
        DropSquaresIn(1.8f);
        _effects->FieldAppearance(0.5f, 0.0f, 4);
    } else {
        _board.FillBoard();
        DropSquaresIn(3.1f);
        _effects->FieldAppearance(0.5f, 1.8f, 4);
        g_ControllerManager.addController(new FillTimer(*this));
        StartLevel();
    }
    _levelScore = g_GameInfo.getScore();
    _pressPending = false;
    _hasSelection = false;
    _armedBonus = -1;
    _sunPressed = false;
    // Idle time starts 10 s below zero.
    _idleTime = -10.0f;
    _sunReady = false;
    _maxStage = player.maxStage;
}

void GameField::StartLevel()
{
    PlaySample("LevelStart");
    const std::string number = std::to_string(g_GameInfo.getCurrentLevelNumber());
    std::string stageName;
    // An out-of-range stage leaves the name empty rather than indexing past the stage list.
    if (_stage >= 1 && _stage <= int(g_GameInfo.Stages().size()))
        stageName = g_GameInfo.getStageInfo(_stage - 1).name;
    _effects->LevelTitle(number, stageName);
}

void GameField::DropSquaresIn(float delay)
{
    // These flags are cleared before the size check, so even an invalid board ends up with them
    // off.
    _needMatchCheck = false;
    _needFalling = false;
    _playerMove = false;
    const int cols = _board._cols;
    const int rows = _board._rows;
    if (!_board.HasValidSize())
        return;
    // Scales a `GameRand` value of up to 32767 onto the patterns 0 to 3: 32767 gives int(3.999) =
    // 3, and 16384 gives int(1.9996) = 1.
    const int pattern = int(float(GameRand()) / 32767.0f * 3.999f);
    float base = delay;
    const int size = _board._cellSize;
    for (int i = 0; i < cols; ++i) {
        // The row of the column's last nonzero cell, or -1 when the whole column is zero.
        int top = -1;
        for (int j = 0; j < rows; ++j)
            if (_board.CellCode(i, j) != 0)
                top = j;
        int started = 0;
        // One column has no spread to share: the sine patterns use no angle then.
        const float a = cols > 1 ? 3.14159f / float(cols - 1) * float(i) : 0.0f;
        for (int j = 0; j < rows; ++j) {
            Square* square = _board.GetSquare(i, j);
            if (!square)
                continue;
            float d = base;
            switch (pattern) {
            // Right-hand columns fall first. With 8 x 8, column 7 row 0 adds 0, and column 0 row 0
            // adds 56 x 0.03 = 1.68 s.
            case 0: d = base + float(j + (cols - i - 1) * rows) * 0.03f; break;
            // Left-hand columns fall first.
            case 1: d = base + float(j + i * rows) * 0.03f; break;
            // sin² peaks in the middle column, so the middle falls last; the next pattern reverses
            // this, so the edges fall last.
            case 2: d = base + 0.02f * float(j) + std::sin(a) * std::sin(a); break;
            default: d = base + 0.02f * float(j) + 1.0f - std::sin(a) * std::sin(a); break;
            }
            square->_alpha = 0.0f;
            // The squares start stacked in the rows past the column's last nonzero cell, one row
            // further for each square already started.
            const FloatPoint start(float(i * size), float((top + 1 + started) * size));
            const FloatPoint target(float(i * size), float(j * size));
            g_ControllerManager.addController(
                new SquareFall(square, i, j, start, target, *this, 0.0f, 255.0f, d, -80.0f, false));
            ++started;
            // Every square adds 0.03 s to the base, so the delays grow across the whole board on
            // top of the pattern's own delay.
            base += 0.03f;
        }
    }
}

void GameField::Reset()
{
    // Both readiness flags are low while the kills run; the refill flag drops after the first
    // kill.
    _boardReady = false;
    _stopTime = true;
    _bombExploded = false;
    g_GameInfo.getActivePlayer().levelNotComp = false;
    _levelLoaded = false;
    bool first = true;
    for (const char* base : kResetKills) {
        KillController(base);
        if (first)
            _refillReady = false;
        first = false;
    }
    // A zero-length update lets the ended controllers finish while the flags are low and before
    // the board is emptied.
    g_ControllerManager.Update(0.0f);
    _levelEnded = true;
    // Artefacts still on the board are recorded by their offset from `KIND_ARTEFACT`. The list is
    // only appended to, so several resets add several entries.
    for (const auto& square : _board.Squares())
        if (IsArtefactKind(square->_kind))
            _artefactIds.push_back(square->_kind - KIND_ARTEFACT);
    ClearSelection();
    _hasSelection = false;
    _pressPending = false;
    _board.ClearSquares();
    _isActive = false;
    _needMatchCheck = false;
    _needFalling = false;
    _canAcceptMouse = true;
    _playerMove = false;
    _hoverSquare = nullptr;
    _isShowMessage = false;
    _isBlocked = false;
    _fallCount = 0;
    // The flags come back up only after the board is empty.
    _levelLoaded = true;
    _refillReady = true;
    _boardReady = true;
    _noGrowth = false;
}

void GameField::Restart()
{
    // As in a reset: the last killed fall would otherwise start a match check or a refill on the board
    // that is emptied below.
    _boardReady = false;
    _refillReady = false;
    for (const char* base : kRestartKills)
        KillController(base);
    g_ControllerManager.Update(0.0f);
    _boardReady = true;
    _refillReady = true;
    _needMatchCheck = false;
    _needFalling = false;
    _hasSelection = false;
    _pressPending = false;
    // A restart starts the idle time at zero and gives the time back.
    _idleTime = 0.0f;
    _timeUsed = 0.0f;
    _board.ClearSquares();
    _fallCount = 0;
    _isBlocked = false;
}

void GameField::NextLevel()
{
    // Ignored while the field is blocked or a message is shown.
    if (_isBlocked || _isShowMessage)
        return;
    _board.ClearSquares();
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    // The challenge state is 0 for a level played without a challenge mode and 1 otherwise.
    g_GameInfo.setChallengeState(player, g_GameInfo.getCurrentLevelNumber(), _challengeMode == 0 ? 0 : 1);
    g_GameInfo.CompleteLevel();
    g_MessageQueue.Post(Message("NextLevel"));
}

void GameField::PreviousLevel()
{
    if (_isBlocked || _isShowMessage)
        return;
    _board.ClearSquares();
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    player.levelNotComp = false;
    // Steps back one level. At level 1 of a later stage it moves to the last level of the stage
    // before, if that stage exists; at level 1 of stage 1 the record is left unchanged.
    if (player.level >= 2) {
        --player.level;
    } else if (_stage > 1 && _stage - 2 < int(g_GameInfo.Stages().size())) {
        player.level = int(g_GameInfo.getStageInfo(_stage - 2).levels.size());
        player.stage = _stage - 1;
    }
    // This posts the same message as `NextLevel`; the player's record now names the earlier level.
    g_MessageQueue.Post(Message("NextLevel"));
}

Achievement* GameField::FindAchievement(int index)
{
    std::vector<Achievement>& list = g_GameInfo.getActivePlayer().achievements;
    // Negative or too-large positions give null, and `AddAchievement` then does nothing.
    return index >= 0 && index < int(list.size()) ? &list[size_t(index)] : nullptr;
}

void GameField::AddAchievement(int index, int amount)
{
    if (Achievement* achievement = FindAchievement(index))
        achievement->AddProgress(amount);
}

void GameField::AcceptMessage(const Message& message)
{
    // Messages are routed by publisher name; names not listed go to `Widget`.
    const std::string name = message.getPublisher();
    if (name == "RunStart") {
        g_ControllerManager.addController(new RunStart(*this));
    } else if (name == "InitLevelView") {
        // Level and stage are taken from the game info before the level is loaded, because the
        // level file and its progress depend on them.
        _level = g_GameInfo.getLevel();
        _stage = g_GameInfo.getStage();
        BeginLevel(true);
    } else if (name == "Start") {
        BeginLevel(false);
    } else if (name == "SetActive") {
        _isActive = message.getIntegerParam() != 0;
    } else if (name == "Reset") {
        Reset();
    } else if (name == "LoadLevel") {
        LoadLevel(message.getData());
    } else {
        Widget::AcceptMessage(message);
    }
}

void GameField::Update(float seconds)
{
    s_chipKnockTimer += seconds;
    // Fades by one unit a second: the field goes from fully shown to hidden in one second of
    // pause, and back in one second after it.
    _fieldAlpha = std::clamp(_fieldAlpha + (_paused ? -seconds : seconds), 0.0f, 1.0f);
    UpdateSquareJumps(seconds);
}

// The bounce a square starts when a synchronised fall lands it.
void GameField::UpdateSquareJumps(float seconds)
{
    for (const auto& square : _board.Squares()) {
        if (!square->_jumping)
            continue;
        square->_jumpTime += seconds;
        const float t = square->_jumpTime;
        if (t >= square->_jumpDuration) {
            square->FinishJump();
            square->_posY = square->_restY;
            continue;
        }
        // The height is rest − t·speed − gravity·t²/2, never below the rest height. Once the
        // duration is reached the square snaps to rest and its jump ends.
        square->_posY = std::max(square->_restY, square->_restY - t * square->_jumpSpeed -
                                                     square->_jumpGravity * t * t / 2.0f);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Input

bool GameField::CellAt(const GamePoint& point, int& x, int& y) const
{
    // Off-board values first: the cell search leaves them untouched left of or below the board.
    x = -100;
    y = -100;
    // Succeeds only when the search finds a cell and that cell is on the board.
    return _board.CellFromPoint(int(point.x), int(point.y), x, y) && _board.OnBoard(x, y);
}

bool GameField::CanSwapSquare(const Square& square)
{
    const int kind = square._kind;
    // Artefacts are checked first, so the ranges below never refuse them.
    if (kind >= KIND_ARTEFACT)
        return true;
    // Refuses the kinds whose select sounds are the lock, stone and freeze ones, the kinds 160 to
    // 175, and boxes; any other square is refused only when it is sand.
    if ((kind >= 16 && kind <= 63) || (kind >= 160 && kind <= 207) || IsBoxKind(kind))
        return false;
    return !square._isSand;
}

void GameField::PlaySelectionSound(const Square& square, bool& selectable)
{
    const int kind = square._kind;
    selectable = false;
    // The order matters: a kind range wins over the sand flags. Only sandstorm, garbage and the
    // plain case allow selection.
    if (kind >= 16 && kind <= 47) {
        PlaySample("ChipLockSelect");
    } else if (kind >= 48 && kind <= 63) {
        PlaySample("ChipStoneSelect");
    } else if (kind >= 176 && kind <= 207) {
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
    } else if (kind >= 160 && kind <= 175) {
        // an ice chip is silent and stays where it is
    } else {
        PlaySample("ChipSelect");
        selectable = true;
    }
}

void GameField::ClearSelection()
{
    _armedBonus = -1;
    _sunPressed = false;
}

void GameField::ShowMoveHint(int x1, int y1, int x2, int y2, float duration)
{
    const int size = _board._cellSize;
    const int X1 = _board._originX + x1 * size, Y1 = _board._originY + y1 * size;
    const int X2 = _board._originX + x2 * size, Y2 = _board._originY + y2 * size;
    // Frames both cells with a 4 px margin. Cells (1,2) and (2,2) with size 50 and origin
    // (355,150) give X1 405 and X2 455, so the frame is 108 x 58 at (401,246).
    _effects->HintFrame(std::min(X1, X2) - 4, std::min(Y1, Y2) - 4, size + std::abs(X1 - X2) + 8,
                        size + std::abs(Y1 - Y2) + 8, duration);
    g_ControllerManager.addController(new SquareLight(_board.GetSquare(x1, y1), duration, *this));
    g_ControllerManager.addController(new SquareLight(_board.GetSquare(x2, y2), duration, *this));
}

bool GameField::MouseDown(const GamePoint& point)
{
    // Presses in the lower-right corner are not handled, and the method returns false.
    if (point.x > 700 && point.y > 560)
        return false;
    // A press while a message is shown marks it closed, and the press is then handled as usual.
    if (_isShowMessage)
        _messageClosed = true;
    if (!_canAcceptMouse)
        return false;
    const bool open = !_isShowMessage || _messageClosed;
    if (!_isBlocked && open) {
        // Every press that reaches an open, unblocked field resets the type-3 achievements and the
        // bonus-used flag.
        g_GameInfo.ResetAchievementsForType(3);
        _bonusUsed = false;
    }
    // A right press drops the armed bonus, the sun press and any selection instead of selecting.
    if (s_rightButton && s_rightButton()) {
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
    if (_isBlocked || !open)
        return true;
    // Any left press that reaches selection ends the square tip.
    KillController("SquareTipper");
    if (!_hasSelection)
        SelectPress(point);
    else
        PressWithSelection(point);
    return true;
}

void GameField::SelectPress(const GamePoint& point)
{
    int x = 0, y = 0;
    // The press is remembered only on an on-board cell, and `MouseUp` keys on it.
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
        // Cell centre in screen pixels: cell 2, size 50, origin 355 gives 100 + 25 + 355 = 480.
        const int cx = x * size + size / 2 + _board._originX;
        const int cy = y * size + size / 2 + _board._originY;
        if (square->_kind >= 176 && square->_kind <= 191)
            _effects->Particle("match3_ice_touch_half", cx, cy);
        else if (square->_kind >= 192 && square->_kind <= 207)
            _effects->Particle("match3_ice_touch", cx, cy);
        return;
    }
    square->Select();
}

void GameField::PressWithSelection(const GamePoint& point)
{
    int x = 0, y = 0;
    bool refused = false;
    bool otherCell = false;
    if (!CellAt(point, x, y)) {
        if (Square* selected = _board.GetSquare(_selX, _selY))
            selected->Unselect();
    } else if (!_board.GetSquare(_selX, _selY)) {
        _pressPending = false;
    } else {
        refused = !TrySwap(_selX, _selY, x, y);
        otherCell = x != _selX || y != _selY;
    }
    // Cleared before the retry, so `MouseDown` takes the `SelectPress` path and does not come back
    // here.
    _hasSelection = false;
    // A click on a square that is no neighbour selects that square instead.
    if (refused && otherCell)
        MouseDown(point);
}

void GameField::MouseUp(const GamePoint& point)
{
    if (!_canAcceptMouse)
        return;
    // A release on the board after a pending press keeps the selection, so the next press goes to
    // `PressWithSelection`; a release off the board unselects.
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
    // Only a held press with no armed bonus and a square still at the pressed cell can drag.
    if (!_pressPending || _armedBonus != -1 || !_board.GetSquare(_selX, _selY))
        return;
    const bool open = !_isShowMessage || _messageClosed;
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
    // The press ends either way, so one drag tries at most one swap.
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
    // Only orthogonal neighbours: (3,4)-(4,4) is distance 1, while (3,4)-(4,5) is distance 2 and
    // refused.
    if (std::abs(x1 - x2) + std::abs(y1 - y2) != 1)
        return refuse();
    if (!_board.OnBoard(x1, y1) || !_board.OnBoard(x2, y2))
        return refuse();
    // An empty cell may take part only when its code is above zero, so one square can move into
    // it.
    if ((!s1 && _board.CellCode(x1, y1) <= 0) || (!s2 && _board.CellCode(x2, y2) <= 0))
        return refuse();
    if (!s1 && !s2)
        return refuse();
    if ((s1 && !CanSwapSquare(*s1)) || (s2 && !CanSwapSquare(*s2)))
        return refuse();

    _pressPending = false;
    _playerMove = true;
    const Move move{x1, y1, x2, y2};
    const Move back{x2, y2, x1, y1};
    // Swapping a pair from the board's move list in either direction ends the hint's light and
    // frame.
    for (const Move& listed : _board.FindMoves(false)) {
        if (listed == move || listed == back) {
            KillController("SquareLight");
            KillController("SimpleFrame");
            break;
        }
    }
    _lastSwap = {x1, y1, x2, y2};
    // The help view moves squares at 3 instead of 5.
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
    // The match check runs at the same speed as the two movers it follows.
    g_ControllerManager.addController(new CheckMatch_Runner(*this, speed));
    for (Square* square : {s1, s2}) {
        if (!square)
            continue;
        square->Unselect();
        // Only kinds below 48 restart their animation.
        if (square->_kind < 48)
            square->ResetAnim();
        // Swapping an artefact sets the player's artefact-swapped flag.
        if (square->_kind >= KIND_ARTEFACT)
            g_GameInfo.getActivePlayer().isArtefactSwapped = true;
    }
    return true;
}
