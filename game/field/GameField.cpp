/*
 * Builds and runs the match-3 field's level life: construction, loading and taking a level,
 * starting it, dropping its squares in, reset and restart, moving between levels, achievements and
 * the landing bounce. Every timed step is a controller named by ControllerName, so resets end them
 * by base name. They then flush the manager before the board is emptied. LoadLevel reads the file,
 * and TakeLevel copies its data into the board, clock, sun, challenge and stage pictures before
 * BuildField. BeginLevel then loads, resumes or fills the board. Effects reach the field only
 * through the shared handle, which the destructor nulls.
 */
#include "game/field/GameField.h"

#include <cmath>
#include <sstream>

#include <tinyxml.h>

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "game/field/CheckMatch_Runner.h"
#include "game/field/FillTimer.h"
#include "game/field/GameFieldObserver.h"
#include "game/field/RunStart.h"
#include "game/field/SquareFall.h"
#include "game/board/SquareKinds.h"
#include "game/field/SquareLight.h"
#include "game/field/SquareMover.h"
#include "gui/ControllerManager.h"
#include "gui/GUIManager.h"
#include "gui/MessageQueue.h"
#include "profile/GameInfo.h"
#include "render/FrameAnimation.h"
#include "render/ParticleEffect.h"
#include "render/ParticleEffectLibrary.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"

// Starts above the 0.6 s gap, so the first landing can knock at once.
float GameField::s_chipKnockTimer = 1.0f;
GameField::FolderQuery GameField::s_statisticsFolder = nullptr;

namespace {

// Every controller a reset ends, in the order it ends them.
const char* const kResetKills[] = {
    "ArtefactMover", "KillerSun", "WonderBonus", "TimeBonus", "SquareTipper", "LevelContourLighting", "SunBurner",
    "SquareMover", "SquareFall", "BonusMover", "MusorDestroyer", "BonusDownMover", "SquareTipper",
    "SquareDestroyer", "SquareDestroyerB", "SquareDestroyerC", "CheckMatchRunner", "FallingRunner",
    "FieldAppearance", "RunStart", "FillTimer", "SquareLight", "EndLevelManager", "SunRing", "LetterText",
    "SimpleFrame", "ShowMessage", "ChipSunEnergy"};

// The subset a restart ends; appearance, start, fill timer, messages and the end sequence keep
// running.
const char* const kRestartKills[] = {"SquareMover", "BonusMover", "MusorDestroyer", "SquareTipper",
                                     "SquareDestroyer", "SquareDestroyerB", "SquareDestroyerC",
                                     "CheckMatchRunner", "FallingRunner", "LevelContourLighting", "SunBurner",
                                     "ArtefactMover", "SquareFall"};

// "posMovesOffsetY" of the element GameField in "GUI_Settings.xml"; 0 without one.
int ReadMovesOffset()
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, "GUI_Settings.xml"))
        return 0;
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* element = root ? root->FirstChildElement("GameField") : nullptr;
    int offset = 0;
    if (element)
        ReadXmlInt(element, "posMovesOffsetY", &offset);
    return offset;
}

} // namespace

// The XML element is not read; both constructors set the field up the same way.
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
    // Effects copy this handle (Handle); the destructor nulls what it points to, so they find the
    // field gone.
    _self = std::make_shared<GameField*>(this);
    _effects = FieldEffects::Make(*this);
    // Every board rebuild re-evaluates the time-bomb burning sound.
    _board.SetAfterRebuild([this] { UpdateBombSound(); });
    // Sand-storm squares carry a "SandStorm" effect of their own; the squares let their effects go here.
    _board.SetStormEffectMaker([](float x, float y) {
        auto* effect = new ParticleEffect(g_ParticleEffectLibrary.Find("SandStorm"));
        effect->SetPositionXY(x, y);
        effect->Reset();
        return effect;
    });
    // The square decides: stop ends the emission, owned also deletes the effect.
    Square::SetEffectRelease([](ParticleEffect* effect, bool stop, bool owned) {
        if (stop)
            effect->Stop();
        if (owned)
            delete effect;
    });
    // The field sets the mixer for play; the scripts that open a field put the player's volumes back.
    _effects->SetVolumes(0, 30);
    _board._originX = 355;
    _board._originY = 150;
    // The chain thresholds come from the game's counts for chains of 5, 9 and 12.
    _chainThresholds = {g_GameInfo.chain5Count, g_GameInfo.chain9Count, g_GameInfo.chain12Count};
    // The moves text sits 4 plus the settings' offset lower; without the settings file that is 4.
    _hud.SetMovesTextOffset(4 + ReadMovesOffset());
    _timeWarningText = GetTextResource("HarryUpTimeIsOut");
    _noMovesText = GetTextResource("NoMovesReshuffle");
    _levelCompleteText = GetTextResource("LevelComplete");
    _bonuses.Place(_board._cellSize);
    SetRect(0, 0, kVirtualScreenWidth, kVirtualScreenHeight);
    g_ControllerManager.addController(new GameFieldObserver(*this));
    // Every cell starts half faded (128) until a loaded level sets them to 0.
    for (auto& column : _cellFade)
        for (int& fade : column)
            fade = 128;
    _artefactIndex = 0;
    _slotX = 24;
    _slotY = 350;
    for (float key : {1.0f, 1.0f, 2.0f, 1.0f, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        _pulseCurve.addKey(key);
    _pulseCurve.CalculateGradient(false);
    // Passes the current value back only so the change is traced.
    SetAcceptMouse(_canAcceptMouse, "GameField::GameField");
}

GameField::~GameField()
{
    // Controllers still listed are dropped by the manager (they watch this widget); their destructors
    // see a null field from here on.
    *_self = nullptr;
    _board.ClearSquares();
}

void GameField::SetEffects(std::unique_ptr<FieldEffects> effects)
{
    // A null replacement gets a default FieldEffects, so Effects() has an object to return.
    _effects = effects ? std::move(effects) : std::make_unique<FieldEffects>();
}

void GameField::KillController(const std::string& base)
{
    g_ControllerManager.Kill(ControllerName(base));
    // The contour light registers under its own class name.
    if (base == "LevelLighting")
        g_ControllerManager.Kill(ControllerName("LevelContourLighting"));
}

// ---------------------------------------------------------------------------------------------------------
// Level life

bool GameField::LoadLevel(const std::string& name)
{
    _clock.StopTime();
    // The board stays blocked from the load until the level's start gives it back.
    _isBlocked = true;
    _bonusesEnabled = true;
    _noBonusChallenge = false;
    _shutterPosition = 1.0f;
    _shutterSpeed = 0.0f;
    _shutterBounces = -1;
    _bombExploded = false;
    _clock.SetTimeWarningGiven(false);
    _challengeLost = false;
    _forcedLoss = false;
    _movesMade = 0;
    _tutor->BeginLevel();
    // The background follows the stage: stage 3 uses "#FieldBG_3".
    _fieldBackground = "#FieldBG_" + std::to_string(_stage);
    KillController("FieldAppearance");

    PlayerInfo& player = g_GameInfo.getActivePlayer();
    LevelContext context;
    context.difficulty = player.difficultyLevel;
    context.challengePlay = _challengePlay;
    // Stage and level are 1-based on the field, 0-based in the progress table: stage 2, level 4
    // reads (1, 3).
    const LevelProgress progress = g_GameInfo.getLevelProgress(_stage - 1, player.level - 1);
    for (int i = 0; i < 5; ++i)
        context.taken[size_t(i)] = progress.taken[i];
    // The table's lookup is not const; a copy answers the same.
    LevelArtefactTable artefacts = g_GameInfo.LevelArtefacts();
    context.artefactsBefore = artefacts.getArtefactsBefore(name);

    LevelData data;
    const LevelLoadResult result = LoadLevelFile("level.xml", name, context, data);
    // A missing file returns at once, leaving cell fades and level time as they were; any other
    // failure logs, shows a box and goes on.
    if (result == LevelLoadResult::NoFile)
        return false;
    const bool loaded = result == LevelLoadResult::Loaded;
    if (loaded) {
        // The stored progress changes only with a level that really loaded.
        _levelProgress = progress;
        TakeLevel(data);
    } else {
        LogError("Level \"" + name + "\" is not found");
        _effects->ShowMessageBox("Error!", "Level is not found!");
    }
    for (auto& column : _cellFade)
        for (int& fade : column)
            fade = 0;
    // Time already used comes from the player's record, so a resumed level keeps its clock.
    _clock.SetTimeUsed(player.timeToLevel);
    return loaded;
}

void GameField::UseLevel(const LevelData& data)
{
    TakeLevel(data);
    _levelLoaded = true;
    _levelEnded = false;
}

void GameField::TakeLevel(const LevelData& data)
{
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    _levelData = data;
    ApplyLevel(data, _stage, _board);
    _clock.SetLimit(data.levelTime, data.levelTimeInFile);
    // The clock's level time is written back to the player's record.
    player.timeToLevel = _clock.LevelTime();
    // The artefact flashes every fifth of the level time: 300 s gives every 60 s.
    _artefactFlashTimer = _clock.LevelTime() / 5.0f;
    _pieceFlash.fill(2.0f);
    _clock.SetTipTime(data.tipTime);
    _sun.SetSunInc(data.sunInc);
    _artefactIds = data.artefactIds;
    _bonusesEnabled = data.bonusesEnabled;
    _noBonusChallenge = data.noBonusChallenge;
    TakeChallenge(data);
    // Only a beat-the-moves challenge (mode 2) shows a moves limit.
    if (_challengeMode == 2)
        _hud.SetMovesLimit(data.movesLimit);
    TakeStagePictures();
    // The calendar of the bonus levels flies on from where it is assembled: the slot.
    _calendarX = _slotX;
    _calendarY = _slotY;
    // Guaranteed moves and squares go before BuildField rebuilds the frame for the new outline.
    _board._guaranteedMoveCells.clear();
    _board.ClearSquares();
    BuildField();
}

void GameField::PlaceLevel(int stage, int level)
{
    _stage = stage;
    _level = level;
}

void GameField::SetFurthestLevel(int stage, int level)
{
    _maxStage = stage;
    _maxLevel = level;
}

void GameField::TakeChallenge(const LevelData& data)
{
    _challengeMode = data.challengeMode;
    _movesLimit = data.movesLimit;
    // A challenge play starts with its condition met and loses it later; mode 0 is never met.
    _challengeMet = _challengePlay && _challengeMode != 0;
    // The panel starts off screen at the bottom to slide in, with its star shown and no tail
    // flying.
    if (_challengePlay && data.hasChallenge) {
        _starTailTimer = -1.0f;
        _challengePanelY = kVirtualScreenHeight;
        _challengeLost = false;
        _challengeStarShown = true;
    }
}

void GameField::TakeStagePictures()
{
    // The current pictures go in as the fallback for a stage without its own.
    const StagePictures pictures = StagePicturesFor(
        _stage, g_GameInfo.GetPlayBonusLevel(), StagePictures{_artefactIndex, _slotX, _slotY, _slotTexture});
    _artefactIndex = pictures.artefactIndex;
    _slotX = pictures.slotX;
    _slotY = pictures.slotY;
    _slotTexture = pictures.slotTexture;
}

void GameField::MessageShown(Widget* checkBox)
{
    _messageTime = 0.0f;
    _messageCheckBox = checkBox;
    _isShowMessage = true;
    _messageClosed = false;
}

void GameField::MessageGone()
{
    _messageCheckBox = nullptr;
    _isShowMessage = false;
}

void GameField::CloseMessage()
{
    _messageClosed = true;
    _tutor->ClearHighlights();
}

void GameField::BeginLevel(bool load)
{
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    // The score is zeroed before TakePlayerScore reads it, so every start shows 0.
    g_GameInfo.setScore(0);
    _hoverSquare = nullptr;
    // Only a start without loading clears the ended flag; a load leaves it to the reset before.
    if (!load)
        _levelEnded = false;
    if (load) {
        LoadLevel(g_GameInfo.getLevelFileName(g_GameInfo.GetPlayBonusLevel()));
    } else if (player.levelNotComp) {
        DropSquaresIn(1.8f);
        _effects->FieldAppearance(0.5f, 0.0f, 4);
    } else {
        // A fresh level is filled, drops after 3.1 s, fills the timer bar and shows "Go" at 4 s.
        _board.FillBoard();
        DropSquaresIn(3.1f);
        _effects->FieldAppearance(0.5f, 1.8f, 4);
        g_ControllerManager.addController(new FillTimer(*this));
        StartLevel();
        _effects->GoText(4.0f);
    }
    TakePlayerScore();
    _pressPending = false;
    _hasSelection = false;
    _bonuses.Arm(-1);
    // Stage 1, level 1 gets 1000 while hint "msg_1" has not been shown; every other case gets -10.
    _clock.SetIdleTime(_level == 1 && _stage == 1 && !g_GameInfo.IsHintShow("msg_1") ? 1000.0f : -10.0f);
    _pieceFlash.fill(2.0f);
    _sun.BeginLevel(player.sunEnergy);
}

void GameField::TakePlayerScore()
{
    _levelScore = g_GameInfo.getScore();
    _hud.ShowScore(_levelScore);
}

void GameField::DropSquaresIn(float delay)
{
    // Pending checks are dropped first, so no check runs while the squares drop in, even on an
    // invalid board.
    _needMatchCheck = false;
    _needFalling = false;
    _playerMove = false;
    const int cols = _board._cols;
    const int rows = _board._rows;
    if (!_board.HasValidSize())
        return;
    // Picks one of four drop patterns: a GameRand value of 0 gives 0, 32767 gives 3.
    const int pattern = int(float(GameRand()) / 32767.0f * 3.999f);
    float base = delay;
    const int size = _board._cellSize;
    for (int i = 0; i < cols; ++i) {
        // top is the last row of the column with a cell code; the column's squares start stacked
        // just past it.
        int top = -1;
        for (int j = 0; j < rows; ++j)
            if (_board.CellCode(i, j) != 0)
                top = j;
        int started = 0;
        // One column has no spread to share: the sine patterns use no angle then.
        const float a = cols > 1 ? kPi / float(cols - 1) * float(i) : 0.0f;
        for (int j = 0; j < rows; ++j) {
            Square* square = _board.GetSquare(i, j);
            if (!square)
                continue;
            float d = base;
            // Pattern 0 runs from the right column, 1 from the left, 0.03 s a cell; pattern 1, 8
            // rows, cell (2, 3) waits base + 0.57. Pattern 2 delays the middle columns by sin²,
            // pattern 3 the edge columns.
            switch (pattern) {
            case 0: d = base + float(j + (cols - i - 1) * rows) * 0.03f; break;
            case 1: d = base + float(j + i * rows) * 0.03f; break;
            case 2: d = base + 0.02f * float(j) + std::sin(a) * std::sin(a); break;
            default: d = base + 0.02f * float(j) + 1.0f - std::sin(a) * std::sin(a); break;
            }
            // Each square is invisible until its fall brings alpha from 0 to 255.
            square->_alpha = 0.0f;
            // With top 7 and size 40 the column's first square starts at y 320, the next at 360.
            const FloatPoint start(float(i * size), float((top + 1 + started) * size));
            const FloatPoint target(float(i * size), float(j * size));
            g_ControllerManager.addController(
                new SquareFall(square, i, j, start, target, *this, 0.0f, 255.0f, d, -80.0f, false));
            ++started;
            // base grows by 0.03 for every square started, across all columns, so later columns
            // start later.
            base += 0.03f;
        }
    }
}

void GameField::Reset()
{
    // The board is not ready while controllers die, so their ends start no check or refill.
    _boardReady = false;
    _clock.StopTime();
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
    // A zero-length update removes the killed controllers before the board is cleared.
    g_ControllerManager.Update(0.0f);
    _levelEnded = true;
    // Artefact squares still on the board add their piece number (kind minus KIND_ARTEFACT) to the
    // collected ids.
    for (const auto& square : _board.Squares())
        if (IsArtefactKind(square->_kind))
            _artefactIds.push_back(square->_kind - KIND_ARTEFACT);
    g_GameInfo.getActivePlayer().levelNotComp = false;
    ResumeController("GameFieldObserver");
    ClearSelection();
    _hasSelection = false;
    _pressPending = false;
    _board.ClearSquares();
    _isActive = false;
    _needMatchCheck = false;
    _needFalling = false;
    SetAcceptMouse(true, "GameField::Reset");
    _playerMove = false;
    _hoverSquare = nullptr;
    _mouseSquare = nullptr;
    _isShowMessage = false;
    _tutor->ClearArtefactHighlight();
    _isBlocked = false;
    _paused = false;
    _fallCount = 0;
    _artInFly = 0;
    // Loaded, refill-ready and board-ready come back only once everything else is reset.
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
    // Removes the killed controllers before the board is cleared.
    g_ControllerManager.Update(0.0f);
    _boardReady = true;
    _refillReady = true;
    _needMatchCheck = false;
    _needFalling = false;
    _hasSelection = false;
    _pressPending = false;
    _clock.ResetIdle();
    _clock.SetTimeUsed(0.0f);
    _board.ClearSquares();
    _fallCount = 0;
    SetBlocked(false, "GameField::Restart");
}

void GameField::NextLevel()
{
    // Leaving is refused while the board is blocked or a message is open.
    if (_isBlocked || _isShowMessage)
        return;
    _board.ClearSquares();
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    // The stored challenge state is 0 without a challenge, 1 when lost, 2 when met.
    int state = 0;
    if (_challengeMode != 0) {
        state = _challengeMet ? 2 : 1;
        if (_challengeMet)
            _challengeStarShown = false;
    }
    g_GameInfo.setChallengeState(player, g_GameInfo.getCurrentLevelNumber(), state);
    g_GameInfo.CompleteLevel();
    // The screen reacts to "NextLevel"; the field only records the result.
    g_MessageQueue.Post(Message("NextLevel"));
}

void GameField::PreviousLevel()
{
    if (_isBlocked || _isShowMessage)
        return;
    _board.ClearSquares();
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    player.levelNotComp = false;
    // Level 2 or later steps back one level; level 1 goes to the last level of the previous stage
    // if the stage list has it, and stage 1 level 1 stays put.
    if (player.level >= 2) {
        --player.level;
    } else if (_stage > 1 && _stage - 2 < int(g_GameInfo.Stages().size())) {
        player.level = int(g_GameInfo.getStageInfo(_stage - 2).levels.size());
        player.stage = _stage - 1;
    }
    g_MessageQueue.Post(Message("NextLevel"));
}

Achievement* GameField::FindAchievement(int index)
{
    std::vector<Achievement>& list = g_GameInfo.getActivePlayer().achievements;
    return index >= 0 && index < int(list.size()) ? &list[size_t(index)] : nullptr;
}

void GameField::AddAchievement(int index, int amount)
{
    // An index outside the list changes nothing.
    if (Achievement* achievement = FindAchievement(index))
        achievement->AddProgress(amount);
}

// The bounce a square starts when a synchronised fall lands it.
void GameField::UpdateSquareJumps(float seconds)
{
    for (const auto& square : _board.Squares()) {
        if (!square->_jumping)
            continue;
        square->_jumpTime += seconds;
        const float t = square->_jumpTime;
        // A finished jump snaps the square back to its rest height.
        if (t >= square->_jumpDuration) {
            square->FinishJump();
            square->_posY = square->_restY;
            continue;
        }
        // Height from start speed and gravity: speed -100, gravity 200, t 0.25 gives _restY +
        // 18.75; the max keeps it from falling under _restY.
        square->_posY = std::max(square->_restY, square->_restY - t * square->_jumpSpeed -
                                                     square->_jumpGravity * t * t / 2.0f);
    }
}

// ---------------------------------------------------------------------------------------------------------
