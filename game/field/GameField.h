#pragma once

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FloatPoint.h"
#include "foundation/SplinePath.h"
#include "game/board/BoardFrame.h"
#include "game/field/BonusPanel.h"
#include "game/board/DemoScript.h"
#include "game/field/FieldEffects.h"
#include "game/field/FieldHud.h"
#include "game/field/FieldScreensaver.h"
#include "game/field/FieldSun.h"
#include "game/field/FieldTutor.h"
#include "game/field/LevelClock.h"
#include "game/board/GameBoard.h"
#include "game/board/SquareKinds.h"
#include "game/board/LevelFile.h"
#include "gui/Widget.h"
#include "profile/Achievement.h"
#include "profile/GameTables.h"
#include "gui/EffectList.h"

class FieldLook;
class FrameAnimation;
class MatchFinder;
class RectangleTexture;
class ReshuffleWave;
class TiXmlElement;


// The match-3 field of a level: owns the board, takes the player's clicks and drags, swaps squares,
// finds and scores lines, destroys the matched squares and refills the board until it is stable.
// Every step that takes time runs as a controller named after the field (ControllerName).
class GameField : public Widget {
public:
    GameField(const std::string& name, const TiXmlElement& element);
    explicit GameField(const std::string& name);
    ~GameField() override;

    bool MouseDown(const GamePoint& point) override;
    bool MouseDown(const GamePoint& point, MouseButton button) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    // The field's layer lost the input: the release of a held button goes elsewhere.
    void CancelPress() override;
    void Draw() override;
    void Reset() override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;
    // A quick second click is a click like any other.
    void DoubleClick(const GamePoint& point) override { MouseDown(point); }

    // The level, from the active player's record or by name.
    void BeginLevel(bool load);
    // Where the level lies: its stage and its number there, and the furthest level the player has reached.
    void PlaceLevel(int stage, int level);
    void SetFurthestLevel(int stage, int level);
    int Stage() const { return _stage; }
    int Level() const { return _level; }
    // The level played is the newest one the player has reached (the furthest level, or bonus level).
    bool PlaysNewestLevel() const;
    // The challenge a loaded level sets for a challenge play: none, beat the time or beat the moves.
    void TakeChallenge(const LevelData& data);
    // The stage's pictures: the artefact, its slot and the slot's place.
    void TakeStagePictures();
    // The level of that name from "level.xml" is taken (see TakeLevel); whether it is ready and not ended
    // is left to the reset before and the start after, as the level screen runs them.
    bool LoadLevel(const std::string& name);
    // A level played at once, without its file, reset and start: taken as LoadLevel takes a read one, and
    // counted as loaded and not ended.
    void UseLevel(const LevelData& data);
    // A level is ready once the field was reset or a level was used, and ended once its end was started.
    bool LevelLoaded() const { return _levelLoaded; }
    bool LevelEnded() const { return _levelEnded; }
    // The field plays (its observer runs) while active: the "SetActive" message, a help demonstration and
    // the end of a level switch it. Named apart from Widget::SetActive, which switches the children.
    void SetPlaying(bool active) { _isActive = active; }
    bool IsPlaying() const { return _isActive; }
    void StartLevel();
    void DropSquaresIn(float delay);
    void Restart();
    void NextLevel();
    void PreviousLevel();

    // Input, selection and swapping.
    bool TrySwap(int x1, int y1, int x2, int y2);
    void ClearSelection();
    // Frames two neighbouring cells and lights their squares for `duration` seconds.
    void ShowMoveHint(int x1, int y1, int x2, int y2, float duration);
    static bool CanSwapSquare(const Square& square);
    // The board takes no move while blocked (a swap, fall, bonus or effect holds it); the player's mouse
    // works while the field accepts it (SetBlocked and SetAcceptMouse change both).
    bool Blocked() const { return _isBlocked; }
    bool AcceptsMouse() const { return _canAcceptMouse; }
    // A press on a cell waits for its release or a drag; a selected square waits for its partner.
    bool PressPending() const { return _pressPending; }
    bool HasSelection() const { return _hasSelection; }
    GamePoint SelectedCell() const { return GamePoint(_selX, _selY); }
    // The pause holds the board once the field has faded out.
    bool Paused() const { return _paused; }
    // The cells of the last swap tried: x1, y1, x2, y2 (a swap without a line travels back between them).
    const std::array<int, 4>& LastSwap() const { return _lastSwap; }
    // A swap's squares are on their way (the movers report their start and end); they hold the board.
    bool SwapMoving() const { return _swapMoving; }
    void SwapMoveStarted()
    {
        _swapMoving = true;
        _isBlocked = true;
    }
    void SwapMoveEnded() { _swapMoving = false; }
    // The swap bonus's squares in flight: each flight counts itself, and the last to land checks the board.
    int SwapBonusMovers() const { return _swapBonusMovers; }
    void SwapFlightStarted() { ++_swapBonusMovers; }
    // One flight ended; true when it was the last.
    bool SwapFlightLanded() { return --_swapBonusMovers < 1; }

    // Lines, scores, destruction and the refill. CheckMatch3 returns whether a line of three exists.
    bool CheckMatch3(bool silent, bool keepKinds, bool apply);
    void DestroySquare(int x, int y, float offset, int mode, int dirA, int dirB, bool alone);
    void RemoveSquare(int x, int y);
    void PlanRefill(bool lucky);
    void RunFalling(float a0, float delayStep, float newDelayStep);
    // The squares falling: each fall counts itself, and the last to land (FallLanded is true) settles the
    // board, by the refill, the match check (MatchCheckPending) or giving the board back.
    int FallsRunning() const { return _fallCount; }
    void FallStarted() { ++_fallCount; }
    bool FallLanded();
    // A fall that ends after the level was lost settles nothing.
    void FallDropped() { --_fallCount; }
    bool MatchCheckPending() const { return _needMatchCheck; }
    // An effect that held the board gives it back, untraced, once no square falls.
    void UnblockIfLanded();
    // A collected square left a hole while the squares fall: the last fall refills the board instead of
    // checking it (CancelPendingRefill drops that refill).
    bool NeedFalling() const { return _needFalling; }
    void RefillAfterFalls() { _needFalling = true; }
    // Checks with a line in a row since the last check without one.
    int Cascade() const { return _cascade; }
    void AfterMove();
    // No move is left and neither a reshuffle nor the player's sun or bombs can give one: the level is lost.
    void LoseStuckBoard();
    // One more move of the player counted: the swap made a line.
    void CountMove() { ++_movesMade; }
    int MovesMade() const { return _movesMade; }
    // The level's score; it starts from the player's score (TakePlayerScore) and grows with every line.
    int LevelScore() const { return _levelScore; }
    void TakePlayerScore();

    // Level completion: decides win or loss once and hands the rest to the end-of-level sequence.
    void CheckCompleteLevel();
    void DefuseTimeBombs();
    // A lost challenge: the star leaves its panel and "ChallengeLose" plays, once per loss.
    void FailChallenge();
    // The challenge panel: its frame, picture, star and caption, sliding in at the top of the screen.
    void ShowBeatBonus();
    // Where the flying star is drawn (its lower-left corner) at the current star timer.
    GamePoint ScoreStarPoint() const;
    // The star's tail while it still runs in the field's effect list.
    IEffect* LiveStarTail();
    // Whether the level time runs for the active player (not in relax mode, unless timed by a challenge).
    bool TimeRuns() const;
    // The challenge: its kind (0 none, 1 beat the time, 2 beat the moves), whether this play is one, and
    // whether its condition still holds or was lost.
    int ChallengeMode() const { return _challengeMode; }
    bool ChallengePlay() const { return _challengePlay; }
    bool ChallengeMet() const { return _challengeMet; }
    bool ChallengeLost() const { return _challengeLost; }
    float MovesLimit() const { return _movesLimit; }
    // The challenge panel shows its star; a lost star flies off for 1.5 seconds (-1 when it does not fly).
    bool ChallengeStarShown() const { return _challengeStarShown; }
    float StarTailTimer() const { return _starTailTimer; }
    // A time bomb went off: the level is lost.
    bool BombExploded() const { return _bombExploded; }

    // ---- The end of the level (EndLevelManager) ----
    // The level is over: the tool tips, the selection and a waiting press go, and a shown message counts as
    // closed.
    void EndInput();
    // One frame of the end: the field stays inactive, the sun's hover goes, the artefact pieces' flashes
    // dim by `dim` and the score shows the level's score.
    void HoldAtEnd(float dim);
    // The score counted up at the end (the time bonus), shown as the level's score.
    void ShowCountedScore(int score) { _levelScore = score; }
    // No match check or refill waits for the last fall any more.
    void CancelPendingRefill();
    // The board's squares go, and with them the squares under the pointer.
    void ClearBoard();
    // A lost level's bonus record goes back to the one it began with, plus the bonuses used meanwhile; the
    // stored fifth taken count stays.
    void StoreLostLevelProgress();
    // A met challenge's star leaves the challenge panel for the result screen; false when none was met.
    bool HandOverChallengeStar();
    const std::string& LevelCompleteText() const { return _levelCompleteText; }
    // The stage's artefact, the slot it assembles in, whether its collection shows, and where the bonus
    // levels' calendar flies from.
    int ArtefactIndex() const { return _artefactIndex; }
    GamePoint SlotPoint() const { return GamePoint(_slotX, _slotY); }
    bool Collecting() const { return _collecting; }
    GamePoint CalendarPoint() const { return GamePoint(_calendarX, _calendarY); }

    // The active player's achievement at a list position; nothing for a position the list lacks.
    static Achievement* FindAchievement(int index);
    static void AddAchievement(int index, int amount);

    // "<field name>_<base>": every controller the field starts carries such a name.
    std::string ControllerName(const std::string& base) const { return GetName() + "_" + base; }
    void KillController(const std::string& base);
    std::shared_ptr<GameField*> Handle() const { return _self; }

    GameBoard& Board() { return _board; }
    const GameBoard& Board() const { return _board; }
    FieldEffects& Effects() { return *_effects; }
    void SetEffects(std::unique_ptr<FieldEffects> effects);
    // One square as the board shows it, its lower-left corner at (x, y) in the current world matrix;
    // alpha 0 .. 255. A chip shows the frame of `anim` when given, else its own.
    void DrawSquare(const Square& square, int x, int y, float alpha, const SquareAnim* anim = nullptr) const;

    // A message window over the field opened (with its "show hints" check box, if any), or went.
    void MessageShown(Widget* checkBox);
    void MessageGone();
    // The player closed the shown message: its highlights go, the rest of the field plays on.
    void CloseMessage();
    // A message window is over the field (a closed one while it fades out), and whether it was closed.
    bool ShowsMessage() const { return _isShowMessage; }
    bool MessageClosed() const { return _messageClosed; }
    // Seconds the window has been open, or fading since its close: the window counts them.
    float MessageTime() const { return _messageTime; }
    void MessageAged(float seconds) { _messageTime = seconds; }
    // The shown message's check box; none once the message went.
    const Widget* MessageCheckBox() const { return _messageCheckBox; }
    // "HarryUpTimeIsOut" spelled over the field.
    void SpellTimeWarning();

    // ---- End of level, obstacles, messages and the field's own clock --------------------------------
    // Controllers by base name (see ControllerName).
    void PauseController(const std::string& base);
    void ResumeController(const std::string& base);
    void StopController(const std::string& base);
    bool NoControllerRunning(const std::string& base) const;

    // Lower-left texture coordinate of frame n in a 256 x 256 sheet of 40 (or 42) pixel frames, 6 a row.
    static void GetChipTexCoords(int n, float& u, float& v);
    static void GetChipTexCoords42(int n, float& u, float& v);
    void SetFieldOffset(int x, int y);
    void SetHelpPointer(int x, int y);
    void SetBackTexture(const std::string& name, int x, int y);
    void HoverSquare(const GamePoint& point);
    // The hovered square while the board still holds it, else none.
    Square* HoveredSquare();
    // A square hovered for a while lights up again.
    void RelightHovered(float dt);
    bool MoveLimitReached() const;
    // The swap bonus: the clicked square a and the selected square b change places; false when refused.
    bool SwapBonus(Square* a, Square* b);
    void ResetAndDeactivate();
    void ClearHelp();

    // The wiring of the board's frame: frame pieces, ornaments, stage pictures.
    void BuildField();
    void DrawBoardFrame();
    // The frame pieces around the board's outline, as the level built them.
    const std::vector<FramePiece>& FramePieces() const { return _framePieces; }

    // Rules that run by themselves.
    void GrowSand();
    bool SpreadIce();
    void UpdateTimeBomb(Square& square, float dt);
    static void WobbleSquare(Square& square, float amplitude, float dt);
    void CollectAtBottom(int kind, int x, int y, int screenX, int screenY);
    // The burning sound of time bombs: started, stopped and its volume by the pointer's distance.
    void UpdateBombSound();
    void SetBombSoundDistance(const GamePoint& point);
    // Collects what stands at the bottom of its column; true when anything was.
    bool CheckBonusOrArtefactDown(bool startFalling);
    // What the flying movers do when they arrive (the movers call these; without movers they run at once).
    void BonusArrived(int button);
    void ArtefactArrived(int piece);
    // The pieces of the level's artefact collected so far, in ascending order; a settled piece joins them once.
    const std::vector<int>& ArtefactIds() const { return _artefactIds; }
    void KeepArtefactPiece(int piece);
    // The artefact pieces the current move brought down, and where the last of them took off (its summary
    // "PiecesOfArtefact xN" rises from there when the move brought more than one).
    int PiecesThisMove() const { return _piecesThisMove; }
    int PiecesTextY() const { return _piecesTextY; }
    // A collected square took off for its button or slot, or got there: the level waits for every flight.
    void FlightStarted() { ++_artInFly; }
    void FlightLanded() { _artInFly = std::max(0, _artInFly - 1); }
    int FlightsRunning() const { return _artInFly; }
    // A reshuffle holds the board from its start to its end; its wave turns the cells and flashes the
    // artefact pieces with their squares.
    void ReshuffleStarted() { _reshuffling = true; }
    void ReshuffleFinished() { _reshuffling = false; }
    bool Reshuffling() const { return _reshuffling; }
    void RunReshuffleWave(ReshuffleWave& wave, float dt);
    // The board changed outside a move: the observer looks for moves on its next frame.
    void RecheckMoves() { _recheckMoves = true; }
    bool RecheckPending() const { return _recheckMoves; }
    // The asked-for look runs once the board is free.
    void RunPendingRecheck();
    void CreateArtefactFlash();
    // The observer's frame: the ornaments swing back to rest, and the artefact flashes again when its
    // timer runs out.
    void SwayOrnaments(float dt);
    void CountDownArtefactFlash(float dt);
    // The no-moves reaction: text, "NoMoves" and a reshuffle whose wave starts at cell (x, y).
    void CheckNoMoves(const std::string& text, int x, int y);
    // Letters of a text, each its own effect, centred on x.
    void SpellCentred(const std::string& text, const std::string& font, int centreX, int y, float speed);
    void WinAtOnce();
    void ShowPiecesText();

    // Where the drawing shows each stage's picture, stages 1..8.
    static constexpr int STAGE_POINTS[8][2] = {{224, 462}, {225, 455}, {148, 449}, {226, 454},
                                               {183, 431}, {203, 413}, {226, 397}, {205, 420}};

    // Where the statistics of every player go; empty writes nothing. The application installs the answer.
    using FolderQuery = std::string (*)();
    static void SetStatisticsFolder(FolderQuery query) { s_statisticsFolder = query; }
    static std::string StatisticsFolder() { return s_statisticsFolder ? s_statisticsFolder() : std::string(); }
    // Whether the developer (and level editor) keys work.
    static bool s_tutorialTestMode;

    // Seconds since the last landing sound, for the whole game: at most one knock per 0.6 s.
    static float s_chipKnockTimer;

    // How many checks one player move may chain before the board is settled anyway.
    static constexpr int MAX_CASCADE = 200;

    // ---- Bonuses (GameFieldBonus.cpp), their buttons (BonusPanel) and the sun (FieldSun) ----
    FieldSun& Sun() { return _sun; }
    const FieldSun& Sun() const { return _sun; }
    BonusPanel& Bonuses() { return _bonuses; }
    const BonusPanel& Bonuses() const { return _bonuses; }
    void UseTimeBonus();
    // A bonus used in this move (an exact challenge condition then counts for nothing).
    bool BonusUsed() const { return _bonusUsed; }
    void MarkBonusUsed() { _bonusUsed = true; }
    // The checks run for the player's own move until a bonus's falls take over.
    bool PlayerMove() const { return _playerMove; }
    void EndPlayerMove() { _playerMove = false; }
    // The time bonus turns the clock back: no time warning meanwhile.
    bool TimeBonusRunning() const { return _timeBonusRunning; }
    void TimeBonusStarted() { _timeBonusRunning = true; }
    void TimeBonusEnded() { _timeBonusRunning = false; }
    // The next settled board grows no sand (a wrong move or a bonus held it).
    bool NoGrowth() const { return _noGrowth; }
    // A bonus taken off the board counts in the level's stored record; a used one in its own record as well.
    void RecordBonusTaken(int kind);
    void RecordBonusUsed(int i);
    void DoBombBonus(int x, int y);
    void DoFlashBonus(int x, int y);
    // The charged amulet's light play and eyes go out (the sun fired, was cleared or the level is over).
    void StopSunGlow();

    // ---- The score, moves counter, time bar and pause caption (FieldHud) ----
    FieldHud& Hud() { return _hud; }
    const FieldHud& Hud() const { return _hud; }

    // ---- The level's time (LevelClock) ----
    LevelClock& Clock() { return _clock; }
    const LevelClock& Clock() const { return _clock; }

    // ---- The field playing by itself (FieldScreensaver) ----
    FieldScreensaver& Screensaver() { return _screensaver; }
    const FieldScreensaver& Screensaver() const { return _screensaver; }

    // ---- Tutorials and hints (FieldTutor) ----
    FieldTutor& Tutor() { return *_tutor; }
    const FieldTutor& Tutor() const { return *_tutor; }
    // Another tutor in place of the field's own (tests watch the triggers with one).
    void SetTutor(std::unique_ptr<FieldTutor> tutor) { _tutor = std::move(tutor); }

    // What follows a decided level: the end-of-level sequence (EndLevelManager) unless another is set.
    class LevelEnding {
    public:
        virtual ~LevelEnding() = default;
        virtual void Start(GameField& field, bool lost) = 0;
    };
    void SetLevelEnding(std::unique_ptr<LevelEnding> ending) { _levelEnding = std::move(ending); }

    // ---- Board-state files and help demonstrations (GameFieldHelp.cpp) ----
    // A file that cannot be read completely leaves the board as it was (false).
    bool LoadState(const std::string& path);
    bool SaveState(const std::string& path);
    // A field of the help window plays demonstrations instead of levels.
    void SetHelpView(bool on) { _helpView = on; }
    bool HelpView() const { return _helpView; }
    // A help window's field is drawn only inside the window's frames, which switch its drawing on around it.
    void EnableDrawing(bool on) { _drawEnabled = on; }
    // Starts the demonstration of that name from "help.xml"; the help window sets the help view first.
    void RunHelp(const std::string& name);
    // One frame of the demonstration: the observer calls it in the help view.
    void PlayDemoStep(float dt);
    // Where the demonstration's pointer stands, and whether its script has ended.
    GamePoint DemoPointer() const { return GamePoint(_demoPointerX, _demoPointerY); }
    bool DemoIdle() const { return _demoActions.IsIdle(); }
    // The demonstration's refill kinds, and how many new squares have taken theirs from the list (in turn).
    const std::vector<int>& HelpRefillKinds() const { return _helpRefillKinds; }
    std::size_t HelpRefillsTaken() const { return _helpRefillIndex; }

    // ---- Trace and debug dumps (GameFieldTrace.cpp) ----
    // Appends a time-stamped line; the oldest goes beyond MAX_TRACE_LINES.
    void AddTrace(const std::string& text);
    // The flag block into "log.htm" and the trace, the whole trace into "log2.txt", the running controllers.
    void WriteDebugInfo();
    // "<DD.MM.YYYY - hh:mm:ss> " of a local time.
    static std::string TraceStamp(const struct tm& local);
    const std::deque<std::string>& Trace() const { return _trace; }
    static constexpr std::size_t MAX_TRACE_LINES = 1000;
    // Where a traced change was made: the field's own operations, or the board effects.
    static constexpr const char* FIELD_SOURCE = ".\\GameField";
    static constexpr const char* EFFECT_SOURCE = ".\\Effect";
    // Sets _isBlocked and traces the change with the operation that made it.
    void SetBlocked(bool blocked, const char* operation, const char* source = FIELD_SOURCE);
    // Sets _canAcceptMouse and traces it; the completion check names its two places by their captions.
    void SetAcceptMouse(bool accept, const char* operation, const char* caption = "_canAcceptMouse = ");
    // The hovered square's tooltip shows (the pointer rested on a square that has one).
    bool SquareTipShown() const { return _squareTipShown; }

private:
    // Input and board flow: the press, selection, blocks, falls, flights and the checks they wait for.
    bool _canAcceptMouse = true;
    bool _isBlocked = false;
    bool _pressPending = false;
    bool _hasSelection = false;
    int _selX = 0;
    int _selY = 0;
    bool _bonusesEnabled = true;
    bool _bonusUsed = false;
    bool _playerMove = false;
    bool _paused = false;
    bool _boardReady = true;
    bool _refillReady = true;
    bool _noGrowth = false;
    int _artInFly = 0;
    StuckVerdict _verdict = StuckVerdict::MovesLeft;
    bool _forcedLoss = false;
    bool _recheckMoves = false;
    int _plannedKinds[MAX_BOARD_SIZE][MAX_BOARD_SIZE] = {};
    int _lastColour = -1;
    int _fallCount = 0;
    bool _needMatchCheck = false;
    bool _timeBonusRunning = false;
    bool _bombSoundOn = false;

    std::deque<std::string> _trace;
    std::array<int, 4> _lastSwap{};
    bool _swapMoving = false;
    int _swapBonusMovers = 0;
    int _cascade = 0;
    // Refills planned to bring lines, earned by the moves since the last chain.
    int _luckyRefills = 0;
    bool _needFalling = false;
    std::vector<int> _artefactIds;
    bool _squareTipShown = false;
    int _piecesThisMove = 0;
    int _piecesTextX = 0;
    int _piecesTextY = 0;
    bool _levelLoaded = false;
    bool _levelEnded = false;
    int _levelScore = 0;
    bool _bombExploded = false;
    bool _isActive = false;
    bool _reshuffling = false;
    float _fieldAlpha = 1.0f;
    float _helpFade = 1.0f;
    int _cellFade[MAX_BOARD_SIZE][MAX_BOARD_SIZE] = {};
    std::string _slotTexture;

private:
    void Construct();
    // The level `data` describes is the one played from now on: its board outline, time, tips, sun
    // charges, pieces, bonuses, challenge and stage pictures. The squares come with the level start.
    void TakeLevel(const LevelData& data);
    void SelectPress(const GamePoint& point);
    void PressWithSelection(const GamePoint& point);
    bool CellAt(const GamePoint& point, int& x, int& y) const;
    void PlaySelectionSound(const Square& square, bool& selectable);
    struct LineTally;
    class FallPlan;
    void ClearLines(MatchFinder& lines);
    void ScoreGroups(MatchFinder& lines, LineTally& tally);
    void ScoreThrees(MatchFinder& lines, LineTally& tally);
    void ShowChain(const LineTally& tally);
    void EndCheckWithoutLine();
    void SettleBoard();
    void EndStreaks(bool streakHeld, bool bigGroup, int firstKind);
    void UpdateSquareJumps(float seconds);
    // The steps of a square's destruction (DestroySquare), in their order.
    bool PeelLayer(Square& s, int x, int y, bool destroyerMode);
    void SplashNeighbours(int x, int y);
    bool ClearAtOnce(Square& s, int kind, int x, int y);
    void BreakTimeBomb(Square& s, int x, int y);
    void SendOff(Square& s, int kind, float offset, int mode, int dirA, int dirB);
    // The centre of a board cell on the screen.
    int CellCentreX(int x) const;
    int CellCentreY(int y) const;
    // The steps of the field's frame (Update), in their order.
    void BounceShutter(float seconds);
    void SlideChallengePanel(float seconds);
    void FlyStarTail(float seconds);
    void FadeCornerButtons();
    void AnimateFramePieces(float seconds);
    void FadeToolTips(float seconds);
    void UpdateSquareTip(float seconds);
    int RandomChipIndex() const;
    void PlaySample(const std::string& id) { _effects->PlaySample(id); }
    void StartEndLevel(bool lost);
    // The swap bonus's two squares fly to each other's cells.
    void FlySwapBonus(Square& a, Square& b);
    void FreezeForEnd(const char* caption);

    static FolderQuery s_statisticsFolder;
    void AcceptDeveloperKeys(const Message& message, bool& stop);
    bool BonusButtonUsable(int i) const;
    bool Press(const GamePoint& point, bool rightButton);
    // The steps of a press on the field (Press), in their order.
    void DropSelectionByRightPress(const GamePoint& point);
    void DropSelection();
    bool PressBonusButton(const GamePoint& point);
    bool PressSun(const GamePoint& point);
    bool UseArmedBonus(const GamePoint& point);
    // The steps of the pointer's move over the field (MouseMove), in their order.
    void HoverBonusButtons(const GamePoint& point, bool held);
    void HoverSun(const GamePoint& point, bool held);
    void SwingOrnaments(const GamePoint& point);
    void TrackMouseSquare(const GamePoint& point);
    void DragSelection(const GamePoint& point);
    // The last press the input broadcast brought came from the right button.
    bool _rightPress = false;
    // A button pressed on the field is held until its release (drags onto the sun and the time button).
    bool _buttonHeld = false;
    void BookBonusUse(int i);
    // The steps of the field's messages (AcceptMessage).
    void StartCollectingArtefact();
    void PressPause();
    void AnswerShowHints();
    void LoadPlayedLevel();
    void AcceptLateKeys(const Message& message, bool& stop);
    // The steps of the late developer keys (AcceptLateKeys).
    void SpellLevelComplete();
    void RecolourPointedChip();
    void AcceptEditorKeys(const Message& message, bool& stop);
    void RestartEditedLevel();
    void InitLevelView(bool bonus, int bonusStage);
    void PauseFieldControllers();
    void ContinueFieldControllers();

    GameBoard _board;
    FieldSun _sun{*this};
    BonusPanel _bonuses;
    std::unique_ptr<FieldTutor> _tutor = std::make_unique<FieldTutor>(*this);
    std::unique_ptr<LevelEnding> _levelEnding;
    LevelClock _clock;
    FieldHud _hud{*this};
    FieldScreensaver _screensaver{*this};
    std::unique_ptr<FieldEffects> _effects;
    std::shared_ptr<GameField*> _self;

    // ---- Messages, tool tips, hovering and the help view ----
private:
    // A message window is over the field from MessageShown to MessageGone; closed, it still fades out.
    bool _isShowMessage = false;
    bool _messageClosed = false;
    float _messageTime = 0.0f;
    // The shown field message's check box (the "show hints" answer reads it).
    Widget* _messageCheckBox = nullptr;
    // The texts spelled over the field: the time warning and the reshuffle of a board without moves.
    std::string _timeWarningText;
    std::string _noMovesText;
    // The challenge panel's tip, and the square and info panel tips: the pointer rests still for them.
    bool _challengeTooltip = false;
    float _tooltipTimer = 0.0f;
    bool _infoPanelHover = false;
    bool _tooltipSquare = false;
    Square* _mouseSquare = nullptr;
    GamePoint _tipMouse;
    // Where the pointer last moved: its sideways move swings the ornaments.
    int _lastMouseX = 0;
    int _lastMouseY = 0;
    float _squareTipPop = 0.0f;
    float _squareTipProgress = 0.0f;
    // The hovered square pulses from the time it was hovered and lights again while it stays so.
    Square* _hoverSquare = nullptr;
    float _hoverTimer = 0.0f;
    float _hoverTime = 0.0f;
    // The help window's field: its demonstration's script, pointer and refill kinds, and its drawing switch.
    bool _helpView = false;
    bool _drawEnabled = true;
    int _demoPointerX = 0;
    int _demoPointerY = 0;
    DemoPlayer _demoActions;
    std::vector<int> _helpRefillKinds;
    std::size_t _helpRefillIndex = 0;

    // ---- What the field shows each frame (GameFieldDraw.cpp, GameFieldHud.cpp) ----
public:
    // The drawing state, brought up to date with the board first: a new level gets its frame,
    // ornaments and decorations on the first call after it was built.
    FieldLook& Look() const;
    void DrawCellBackground();
    void DrawCellHighlights();
    // Pass 1: chips and obstacles; pass 2: bonuses and artefact pieces.
    void DrawBoard(int pass);
    void DrawObstacleHighlights();
    void DrawTimeBomb(Square& square, int x0, int y0);
    void DrawHintArrows(int px, int py);
    void DrawTutorialArrow(RectangleTexture* texture, int x, int y, float angle);
    // The fade of a board cell (0 .. 255; 255 outside the grid), a frame piece's alpha (0 .. 255), and every
    // cell's and frame piece's at once.
    int CellFadeAt(int x, int y) const;
    void SetCellFade(int x, int y, int fade);
    void SetPieceFade(std::size_t i, float alpha);
    void SetAllFades(int cellFade, float pieceAlpha);
    // The board and its buttons fade in (step above 0) or out, within 0 .. 1: the field's update fades
    // them out while paused and in otherwise, a unit a second.
    void FadeField(float step) { _fieldAlpha = std::clamp(_fieldAlpha + step, 0.0f, 1.0f); }
    float FieldAlpha() const { return _fieldAlpha; }
    // The help window's field shows at the demonstration's fade, 0 .. 1.
    void FadeHelp(float fade) { _helpFade = fade; }
    float HelpFade() const { return _helpFade; }
    // What the display reads of the level and the player.
    int MovesLeft() const;
    // The amulet picture's lower-left corner: the sun point is its centre.
    GamePoint SunCorner() const;
    // The level's title as the level view set it, or as the look made it before.
    std::string LevelTitle() const;

private:
    void DrawChip(const Square& square, const FrameAnimation* frame) const;
    void DrawChipOverlay(Square& square, int x0, int y0);
    // The steps of a square's drawing (DrawBoard), in their order; fa is the field's alpha.
    float DrawTurningChip(Square& square, float fa, int x0, int y0);
    float TurnOutSquare(Square& square, float fa);
    void DrawSquareObject(Square& square, RectangleTexture* chips, RectangleTexture* objects, float fa);
    void DrawSandSquare(const Square& square, float fa);
    void DrawBonusSquare(const Square& square);
    void DrawArtefactPiece(const Square& square);
    // Steps of the field's drawing (Draw), besides the drawings below.
    void SwayLockChains(FieldLook& look);
    void DrawFrameDecorations(FieldLook& look, int full);
    void DrawBackdrop();
    void DrawTitles();
    void DrawAmulet();
    void DrawAmuletLens();
    void DrawBonusButtons();
    void DrawBonusCounts();
    void DrawHelpBonusRow();
    void DrawOrnaments();
    // One ornament of the frame (DrawOrnaments); alpha 0 .. 1.
    void DrawOrnament(const Ornament& ornament, RectangleTexture* sheet, float alpha);
    void DrawCollectedPieces();
    void DrawSandStorms();
    void DrawPointers();
    RectangleTexture* PointerTexture();
    void DrawAmuletLight();
    // The steps of the charged amulet's light (DrawAmuletLight), in their order.
    void DrawAmuletFace(RectangleTexture& face, float appear);
    int DrawAmuletSparks(FieldLook& look, RectangleTexture* base);
    void SoundAmuletBolts(FieldLook& look, int within);
    void DrawLightBolt(float x0, float y0, float x1, float y1);
    void DrawAmuletTip();
    void DrawEditorText();
    void DrawScoreStar();
    void DrawClosedBonusPanel();
    void DrawArmedBonus();
    void DrawToolTips();

    mutable std::shared_ptr<FieldLook> _look;

    // ---- The level, its moves, its challenge and its look ----
    template <typename Change>
    void ChangeStoredProgress(Change change);
    int _stage = 1;
    int _level = 1;
    int _maxStage = 0;
    int _maxLevel = 0;
    LevelData _levelData;
    LevelProgress _levelProgress;
    int _movesMade = 0;
    std::array<int, 3> _movesSinceChain{};
    std::array<int, 3> _chainThresholds{};
    int _chainTextX = 0;
    int _chainTextY = 0;
    int _firstKindStreak = -1;
    int _challengeMode = 0;
    bool _challengePlay = false;
    bool _challengeMet = false;
    bool _challengeLost = false;
    bool _challengeStarShown = false;
    bool _noBonusChallenge = false;
    float _movesLimit = 0.0f;
    // -1 when off; from 0 the lost challenge's star flies off the panel with its tail.
    float _starTailTimer = -1.0f;
    // The tail effect while the star flies; the field's effect list owns it.
    EffectRef _starTail;
    float _challengePanelY = kVirtualScreenHeight;
    std::vector<FramePiece> _framePieces;
    std::vector<Ornament> _ornaments;
    int _artefactIndex = 0;
    int _slotX = 24;
    int _slotY = 350;
    int _calendarX = 0;
    int _calendarY = 0;
    bool _collecting = false;
    int _backX = 0;
    int _backY = 0;
    std::string _backTexture;
    std::string _scopeTexture = "#scope_tex1";
    // Set by the field's disappearance effect while the board fades out.
    bool _fieldDisappearing = false;
    float _shutterPosition = 1.0f;
    float _shutterSpeed = 0.0f;
    int _shutterBounces = -1;
    // The pulse the drawing gives the amulet: keys 1, 1, 2, 1, 1, 2, 1, 1, 1, 1.
    SplinePath _pulseCurve;
    std::array<float, MAX_ARTEFACT_PIECES> _pieceFlash{};
    float _artefactFlashTimer = 0.0f;
    std::string _countryTitle;
    std::string _levelTitle;
    std::string _levelCompleteText;
};

