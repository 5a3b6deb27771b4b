// The messages the field accepts: the level set-up, pause and continue, the messages of its widgets and
// the developer and level-editor keys.
#include "game/field/GameField.h"

#include <cstdlib>

#include "foundation/Random.h"
#include "foundation/TextEncoding.h"
#include "game/field/EndLevelManager.h"
#include "game/field/GameFieldObserver.h"
#include "game/field/LetterText.h"
#include "game/field/RunStart.h"
#include "gui/ControllerManager.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/MessageQueue.h"
#include "profile/AchievementIds.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "render/RenderDevice.h"
#include "sound/SoundSystemImpl.h"

// Shared by every field: the Shift developer key flips it, and while it is on, the keys
// IsTutorialKey accepts open tutorial pages.
bool GameField::s_tutorialTestMode = false;

namespace {

// The controllers "Pause" holds, in order.
const char* const kPaused[] = {
    "GameFieldObserver", "WonderBonus", "TimeBonus", "SquareTipper", "LevelContourLighting", "SunBurner", "SquareMover",
    "SquareFall", "BonusMover", "MusorDestroyer", "BonusDownMover", "SquareDestroyer", "SquareDestroyerB",
    "SquareDestroyerC", "CheckMatchRunner", "FallingRunner", "FieldAppearance", "RunStart", "FillTimer",
    "SquareLight", "EndLevelManager", "ArtefactMover", "ChipSunEnergy", "SunRing", "LetterText", "KillerSun",
    "SimpleFrame", "ArtefactCollecting"};
// What "Continue" resumes at once; the rest waits for a shown message to end.
const char* const kResumedFirst[] = {"GameFieldObserver", "SquareTipper", "LevelContourLighting", "SunBurner",
                                     "SquareDestroyer", "SquareDestroyerB", "SquareDestroyerC", "FieldAppearance",
                                     "RunStart", "FillTimer", "SquareLight", "SunRing", "LetterText", "SimpleFrame"};
// Together the two resume lists hold exactly the 28 names of kPaused, fourteen each; a name added
// to kPaused and to neither list would stay paused after Continue.
const char* const kResumedLater[] = {"WonderBonus", "TimeBonus", "EndLevelManager", "SquareFall", "SquareMover",
                                     "ChipSunEnergy", "KillerSun", "ArtefactCollecting", "BonusMover",
                                     "MusorDestroyer", "BonusDownMover", "CheckMatchRunner", "FallingRunner",
                                     "ArtefactMover"};

// Key codes as the integer parameter of a KeyPress message carries them.
constexpr int KEY_SHIFT = 16;
constexpr int KEY_SPACE = 32;

// A letter key's code is taken to be its character code, so callers pass upper-case letters:
// Key('Z') is 90.
int Key(char letter)
{
    return int(letter);
}

// True for the digits, the sixteen letters in the string and the codes 219 and 221; several of
// these letters also have developer actions, which run as well.
bool IsTutorialKey(int key)
{
    if (key >= '0' && key <= '9')
        return true;
    for (char c : std::string("ADEFGHIOPQRSTUWY"))
        if (key == Key(c))
            return true;
    return key == 219 || key == 221;
}

} // namespace

// Developer keys run first and may set stop to end handling. The publisher's name then picks one
// branch, and anything unknown goes to Widget. In developer mode a KeyPress finally reaches the
// late keys.
void GameField::AcceptMessage(const Message& message)
{
    const std::string name = message.getPublisher();
    bool stop = false;
    if (g_GameInfo.devMode)
        AcceptDeveloperKeys(message, stop);
    if (stop)
        return;

    if (name == "DrawOrNoDraw") {
        _drawEnabled = !_drawEnabled;
    } else if (name == "StartCollectArtefact") {
        StartCollectingArtefact();
    } else if (name == "FastCompleteLevel") {
        WinAtOnce();
    } else if (name == "WriteDebugInfo") {
        WriteDebugInfo();
    } else if (name == "RunStart") {
        g_ControllerManager.addController(new RunStart(*this));
    } else if (name == "StopDemo") {
        Reset();
        // Sent back through this method so that the SetActive branch turns play off.
        AcceptMessage(Message("SetActive", 0));
    } else if (name == "Reset") {
        Reset();
    } else if (name == "ChallengeMode") {
        // Any positive parameter turns challenge play on; zero or a negative one turns it off.
        _challengePlay = message.getIntegerParam() > 0;
        return;
    } else if (name == "CheckStartLevel") {
        // The message is posted, not handled now. With at least one move made, the exit goes
        // through the exit menu; with none, it exits at once.
        g_MessageQueue.Post(Message(_movesMade != 0 ? "ExitGameMenuOpen" : "ExitGame"));
        return;
    } else if (name == "PausePress") {
        // Only a fully shown field takes the pause button; while it fades, the press is ignored.
        if (_fieldAlpha == 1.0f)
            PressPause();
    } else if (name == "Pause") {
        // A fading field marks itself paused here. A fully shown one leaves _paused as it is,
        // which is why PressPause sets it before it sends Pause.
        if (_fieldAlpha != 1.0f)
            _paused = true;
        PauseFieldControllers();
    } else if (name == "Continue") {
        _paused = false;
        ContinueFieldControllers();
    } else if (message.is("MessageBoxBtn2", "press")) {
        // Only a field message has the check box this answer reads.
        if (_isShowMessage && _messageCheckBox)
            AnswerShowHints();
    } else if (name == "SetActive") {
        // A positive parameter starts play; zero or a negative one stops it.
        SetPlaying(message.getIntegerParam() > 0);
    } else if (name == "HideChallengeTooltip") {
        _challengeTooltip = false;
    } else if (name == "ClearSun") {
        _sun.ClearSun();
    } else if (name == "InitLevelView") {
        InitLevelView(false, 0);
    } else if (name == "InitBonusLevel") {
        // The integer parameter is the bonus stage, which InitLevelView turns into a 1-based
        // stage.
        InitLevelView(true, message.getIntegerParam());
    } else if (name == "Start") {
        BeginLevel(false);
        // From its start, the level counts as not completed on the player's record.
        g_GameInfo.getActivePlayer().levelNotComp = true;
    } else if (name == "LoadLevel") {
        LoadPlayedLevel();
    } else if (name == "Reshuffle") {
        // Ignored while the board is blocked or any artefact piece is still flying.
        if (!_isBlocked && _artInFly == 0)
            CheckNoMoves("No moves! Reshuffle...", 0, 0);
        return;
    } else {
        Widget::AcceptMessage(message);
    }

    // Late keys only see KeyPress messages in developer mode. stop is false here, since a true one
    // returned earlier.
    if (g_GameInfo.devMode && name == "KeyPress")
        AcceptLateKeys(message, stop);
}

// The artefact's collection starts: its controller is the current one until it ends.
void GameField::StartCollectingArtefact()
{
    // The controller is made current and _collecting is set before the manager receives it.
    auto* collecting = new ArtefactCollecting(*this);
    _collecting = true;
    ArtefactCollecting::s_current = collecting;
    g_ControllerManager.addController(collecting);
}

// The pause button: the board holds, the field's controllers pause and a shown message closes.
void GameField::PressPause()
{
    _isBlocked = true;
    // _paused must be set here: with the field fully shown, the Pause branch this call reaches
    // does not set it itself.
    _paused = true;
    _challengeTooltip = false;
    AcceptMessage(Message("Pause"));
    _hud.ResetPause();
    CloseMessage();
}

// The shown message's "show hints" check box is the player's answer.
void GameField::AnswerShowHints()
{
    // The check box answers GetState with its state as text. atoi turns "1" into hints on, and "0"
    // or text that is not a number into hints off.
    const Message answer = _messageCheckBox->QueryState(Message("GetState"));
    g_GameInfo.setHintsEnabled(std::atoi(answer.getData().c_str()) > 0);
    CloseMessage();
    // The script hears of the change only after the message has closed.
    Core::GetGuiHost().CallScriptFunction("SetShowHints");
}

// The level the player plays, from its file, on a fresh board that drops in.
void GameField::LoadPlayedLevel()
{
    // Restart clears the board before the level's file loads; the file name depends on whether a
    // bonus level is played.
    Restart();
    LoadLevel(g_GameInfo.getLevelFileName(g_GameInfo.GetPlayBonusLevel()));
    _board.FillBoard();
    // The freshly filled board keeps no cells marked for a guaranteed move.
    _board._guaranteedMoveCells.clear();
    DropSquaresIn(1.8f);
    _effects->FieldAppearance(0.5f, 0.0f, 4);
}

// Each name goes through PauseController, which maps the base name to the controller's full name.
void GameField::PauseFieldControllers()
{
    for (const char* base : kPaused)
        PauseController(base);
}

// Every paused name is in one of the two lists, so a call made with no message shown undoes
// PauseFieldControllers entirely.
void GameField::ContinueFieldControllers()
{
    for (const char* base : kResumedFirst)
        ResumeController(base);
    // With a message shown, the second list stays paused until this runs again with _isShowMessage
    // false.
    if (_isShowMessage)
        return;
    for (const char* base : kResumedLater)
        ResumeController(base);
}

void GameField::InitLevelView(bool bonus, int bonusStage)
{
    // A field appearance still running from the previous level is stopped before the new one is
    // placed.
    KillController("FieldAppearance");
    g_GameInfo.SetPlayBonusLevel(bonus);
    _clock.CancelFilling();
    _luckyRefills = 0;
    _tutor->AllowTips(false);
    _collecting = false;
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    Render::g_RenderDevice.SetFontSpaceWidth("Kabel18", 5);
    if (bonus) {
        _challengePlay = false;
        _countryTitle.clear();
        // Both numbers are made 1-based: bonus stage 0 with bonus level 2 places stage 1, level 3.
        PlaceLevel(bonusStage + 1, g_GameInfo.getBonusLevel() + 1);
        // The title reads _level after PlaceLevel has run.
        _levelTitle = GetTextResource("BonusLevel") + " " + std::to_string(_level);
    } else {
        _countryTitle = GetTextResource("CountryMatch3_" + std::to_string(player.stage));
        _levelTitle = GetTextResource("Level") + " " + std::to_string(g_GameInfo.getCurrentLevelNumber());
        PlaceLevel(player.stage, player.level);
        SetFurthestLevel(player.maxStage, player.maxLevel);
    }
    // The player's record is saved before the bonus counts are handed over and the level begins.
    g_GameInfo.SaveInfoAtBeginLevel();
    _bonuses.BeginLevel(player.bonusCounts);
    BeginLevel(true);
}

// The developer keys come first, and only in developer mode.
void GameField::AcceptDeveloperKeys(const Message& message, bool& stop)
{
    // The key is read from the integer parameter; the first group acts only on KeyPress.
    const int key = message.getIntegerParam();
    if (message.is("KeyPress")) {
        if (key == Key('Z')) {
            AddAchievement(kAchBigGroup, 1);
        } else if (key == Key('X')) {
            g_GameInfo.ResetAchievementsForType(0);
        } else if (key == KEY_SHIFT) {
            s_tutorialTestMode = !s_tutorialTestMode;
        } else if (s_tutorialTestMode && IsTutorialKey(key)) {
            // Letters such as F or T that belong to both groups also run their action below.
            _tutor->ShowTutorialKey(key);
        }
    }
    // B sends StartCollectArtefact through AcceptMessage and sets stop, so the message table and
    // the late keys are skipped.
    if (key == Key('B')) {
        AcceptMessage(Message("StartCollectArtefact"));
        stop = true;
    } else if (key == Key('M')) {
        PlaySample("ToolTipMatch3");
    } else if (key == Key('P')) {
        g_SoundSystem.DelayPlayTrack("bonfire", 0.0f, 0.0f, false);
    } else if (key == Key('O')) {
        g_SoundSystem.DelayPlayTrack("armyEngland", 0.0f, 0.0f, false);
    } else if (key == Key('U')) {
        PlaySample("ChipBoxCrash");
    } else if (key == Key('I')) {
        PlaySample("ChipGarbageCrash");
    } else if (key == Key('Y')) {
        PlaySample("SandInc");
    } else if (key == Key('T')) {
        PlaySample("ChipSandFall");
    } else if (key == Key('F')) {
        WinAtOnce();
    }
}

// Developer keys tested after the message table.
void GameField::AcceptLateKeys(const Message& message, bool& stop)
{
    const int key = message.getIntegerParam();
    // S shows the level title as a real start does, followed by the Go text.
    if (key == Key('S')) {
        StartLevel();
        _effects->GoText(4.0f);
    } else if (key == Key('W')) {
        SpellLevelComplete();
    } else if (key == Key('L')) {
        SpellTimeWarning();
    } else if (key == Key('C')) {
        RecolourPointedChip();
    } else if (key == Key('X')) {
        PlaySample("TimeBombExplosion");
        _effects->Particle("NukeEffect", 550, 300);
    } else if (key == Key('R')) {
        // R and K return before the editor keys, so they never fall through to them.
        CheckNoMoves(_noMovesText, 0, 0);
        stop = true;
        return;
    } else if (key == Key('K')) {
        _bonusesEnabled = false;
        _shutterPosition = 1.0f;
        _shutterBounces = 3;
        PlaySample("CloseBonus");
        stop = true;
        return;
    } else if (key == Key('E')) {
        // In challenge mode 2, E halves the moves left: limit 20 with 10 made leaves 10, and 20 -
        // 10/2 sets 15 made.
        if (_challengeMode == 2)
            _movesMade = int(_movesLimit - (_movesLimit - float(_movesMade)) / 2.0f);
        else
            _clock.HalveTimeLeft();
    }
    if (g_GameInfo.editor)
        AcceptEditorKeys(message, stop);
}

// The level's complete text in big letters that spread out from the middle.
void GameField::SpellLevelComplete()
{
    // Each letter is placed by its offset dx from x 537: back by half the whole width and half its
    // own width, forward by the width of the letters before it, plus 3 px per earlier letter. The
    // seventh argument falls by 0.08 per letter.
    const std::string text = _levelCompleteText;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const int whole = device.GetTextWidthCurrent(text);
    const int length = Utf8Length(text);
    for (int i = 0; i < length; ++i) {
        const std::string letter = Utf8Substr(text, i, 1);
        const int dx = i * 3 - whole / 2 - device.GetTextWidthCurrent(letter) / 2 +
                       device.GetTextWidthCurrent(Utf8Substr(text, 0, i));
        auto* effect = new LetterText(letter, 537, 300, dx, 0, this, -0.08f * float(i), 0.2f, 2, false, false);
        effect->SetFont("Kabel36");
        effect->SetPreset(5);
        g_ControllerManager.addController(effect);
    }
}

// The plain chip under the pointer takes another of the level's colours.
void GameField::RecolourPointedChip()
{
    // -100 stands for no cell; the method returns unless the pointer is over a cell on the board.
    int x = -100, y = -100;
    const GamePoint mouse = Core::GetGuiHost().GetMousePoint();
    if (!_board.CellFromPoint(mouse.x, mouse.y, x, y) || !_board.OnBoard(x, y))
        return;
    Square* square = _board.GetSquare(x, y);
    // Only plain chips, kinds 0 to 15, are recoloured.
    if (square && square->_kind >= 0 && square->_kind < 16) {
        square->_kind = _board._chips[size_t(RandomInt(0, _board._chipCount))];
        // The kind grid is kept in step with the square, and the square's animation and selection
        // follow the new kind.
        _board._kinds[x][y] = square->_kind;
        square->SetupAnim();
        square->Unselect();
    }
}

// The level editor's keys: the level again, the next and the previous level, every bonus at hand, a
// reshuffle, and the page keys.
void GameField::AcceptEditorKeys(const Message& message, bool& stop)
{
    const int key = message.getIntegerParam();
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    // moveTo loads the stage's resources and artefact elements only when it changes to a stage
    // from 1 to 8. It then records the stage and level on the player and as last edited before
    // restarting.
    const auto moveTo = [&](int stage, int level) {
        if (stage != g_GameInfo.getLastEditedStage() && stage >= 1 && stage <= 8) {
            Core::GetGuiHost().UploadResourceGroup(g_GameInfo.getStageInfo(stage - 1).name);
            if (stage - 1 < int(g_Artefacts.size()))
                g_Artefacts[size_t(stage - 1)].UploadElements();
        }
        player.level = level;
        player.stage = stage;
        g_GameInfo.setLastEditedLevel(level);
        g_GameInfo.setLastEditedStage(stage);
        RestartEditedLevel();
    };
    const int stages = int(g_GameInfo.Stages().size());
    // A last edited stage or level below 1 counts as 1.
    const int stage = std::max(1, g_GameInfo.getLastEditedStage());
    const int level = std::max(1, g_GameInfo.getLastEditedLevel());
    const auto levelsOf = [](int s) { return int(g_GameInfo.getStageInfo(s - 1).levels.size()); };
    if (key == KEY_SPACE) {
        RestartEditedLevel();
        stop = true;
    } else if (key == Key('Q') && stage <= stages) {
        // Q steps forward: stage 2 with 12 levels, at level 12, goes to stage 3 level 1. At the
        // last level of the last stage, or of stage 8, nothing happens.
        if (level < levelsOf(stage))
            moveTo(stage, level + 1);
        else if (stage < std::min(stages, 8))
            moveTo(stage + 1, 1);
    } else if (key == Key('A') && stage <= stages) {
        // A steps back; from level 1 it goes to the previous stage's last level, and from stage 1
        // level 1 it does nothing.
        if (level > 1)
            moveTo(stage, level - 1);
        else if (stage > 1)
            moveTo(stage - 1, levelsOf(stage - 1));
    } else if (key == Key('D')) {
        // Each of the four bonuses is set to 500 on the player's record and on the field's bonus
        // counter.
        for (int k = 0; k < 4; ++k) {
            player.bonusCounts[k] = 500;
            _bonuses.SetBonusCount(k, 500);
        }
    } else if (key == Key('R')) {
        CheckNoMoves(_noMovesText, 0, 0);
    }
    // Space has set stop, so its restart is not followed by the data keys below.
    if (stop)
        return;
    const std::string data = message.getData();
    // The data string is tested whatever key came before; Reset is skipped once the level has
    // ended.
    if (data == "27" && !_levelEnded)
        Reset();
    else if (data == "33")
        NextLevel();
    else if (data == "34")
        PreviousLevel();
}

// The edited level starts again from its view, as the level screen starts it.
void GameField::RestartEditedLevel()
{
    // The same message order the level screen uses: reset, place the level view, start it, then
    // make the field active.
    Reset();
    AcceptMessage(Message("InitLevelView"));
    AcceptMessage(Message("Start"));
    AcceptMessage(Message("SetActive", 1));
}
