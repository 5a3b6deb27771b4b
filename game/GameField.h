#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/FieldEffects.h"
#include "game/GameBoard.h"
#include "game/LevelFile.h"
#include "gui/Widget.h"
#include "profile/Achievement.h"

class FieldLook;
class FrameAnimation;
class RectangleTexture;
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
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Reset() override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;

    // The level, from the active player's record or by name.
    void BeginLevel(bool load);
    bool LoadLevel(const std::string& name);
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

    // Lines, scores, destruction and the refill. CheckMatch3 returns whether a line of three exists.
    bool CheckMatch3(bool silent, bool keepKinds, bool apply);
    void DestroySquare(int x, int y, float offset, int mode, int dirA, int dirB, bool alone);
    void RemoveSquare(int x, int y);
    void PlanRefill(bool lucky);
    void RunFalling(float a0, float delayStep, float newDelayStep);
    void AfterMove();

    // Level completion: decides win or loss once and hands the rest to the end-of-level sequence.
    void CheckCompleteLevel();
    void DefuseTimeBombs();
    // No move is left but a reshuffle can make one.
    void CheckNoMoves();
    // Whether the level time runs for the active player (not in relax mode, unless timed by a challenge).
    bool TimeRuns() const;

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
    // alpha 0 .. 255.
    void DrawSquare(const Square& square, int x, int y, float alpha) const;

    // State the controllers and the rest of the game read and change.
    int _stage = 1;
    int _level = 1;
    float _levelTime = 0.0f;
    float _timeUsed = 0.0f;
    bool _timerFilling = false;
    float _fieldAlpha = 1.0f;
    bool _canAcceptMouse = true;
    bool _isBlocked = false;
    bool _isActive = false;
    bool _isShowMessage = false;
    bool _messageClosed = false;
    bool _pressPending = false;
    bool _hasSelection = false;
    int _selX = 0;
    int _selY = 0;
    Square* _hoverSquare = nullptr;
    int _armedBonus = -1;
    bool _sunPressed = false;
    bool _sunReady = false;
    bool _bonusesEnabled = true;
    bool _bonusUsed = false;
    bool _playerMove = false;
    std::array<int, 4> _lastSwap{};
    bool _swapMoving = false;
    bool _helpView = false;
    bool _paused = false;

    bool _boardReady = true;
    bool _refillReady = true;
    bool _levelLoaded = true;
    bool _levelEnded = false;
    bool _stopTime = false;
    int _levelScore = 0;
    int _cascade = 0;
    int _movesMade = 0;
    std::array<int, 3> _movesSinceChain{};
    std::array<int, 3> _chainThresholds{};
    int _luckyRefills = 0;
    int _maxStage = 0;
    int _chainTextX = 0;
    int _chainTextY = 0;
    int _firstKindStreak = -1;
    bool _noGrowth = false;
    float _idleTime = 0.0f;
    int _challengeMode = 0;
    int _artInFly = 0;
    int _bombCount = 0;
    StuckVerdict _verdict = StuckVerdict::MovesLeft;

    // The clock and the completion state the observer keeps.
    float _levelClock = 0.0f;
    float _completionTimer = 0.0f;
    float _tipTime = 1.0e9f;
    bool _timeWarningGiven = false;
    std::string _timeWarningText;
    std::string _noMovesText;
    bool _screensaverMode = false;
    bool _challengePlay = false;
    bool _challengeMet = false;
    bool _challengeLost = false;
    float _movesLimit = 0.0f;
    bool _forcedLoss = false;
    bool _recheckMoves = false;
    bool _reshuffling = false;
    int _shownScore = 0;

    int _plannedKinds[MAX_BOARD_SIZE][MAX_BOARD_SIZE] = {};
    int _lastColour = -1;
    int _fallCount = 0;
    bool _needMatchCheck = false;
    bool _needFalling = false;
    bool _bombExploded = false;
    bool _fallSettled = false;
    std::vector<int> _artefactIds;
    std::vector<int> _helpRefillKinds;
    std::size_t _helpRefillIndex = 0;
    LevelData _levelData;

    // Seconds since the last landing sound, for the whole game: at most one knock per 0.6 s.
    static float s_chipKnockTimer;

    // Whether the held mouse button is the right one; the application installs its input state's answer
    // (without one every press is a left press).
    using ButtonQuery = bool (*)();
    static void SetRightButtonQuery(ButtonQuery query) { s_rightButton = query; }

    // How many checks one player move may chain before the board is settled anyway.
    static constexpr int MAX_CASCADE = 200;

private:
    void Construct();
    void SelectPress(const GamePoint& point);
    void PressWithSelection(const GamePoint& point);
    bool CellAt(const GamePoint& point, int& x, int& y) const;
    void PlaySelectionSound(const Square& square, bool& selectable);
    void ScoreGroup(const std::vector<GamePoint>& cells, int& scoredGroups, int& sumX, int& sumY, int& topY);
    void SettleBoard();
    void EndStreaks(bool streakHeld, bool bigGroup, int firstKind);
    void UpdateSquareJumps(float seconds);
    int RandomChipIndex() const;
    void PlaySample(const std::string& id) { _effects->PlaySample(id); }
    void SetBlocked(bool blocked, const char* where);
    void StartEndLevel(bool lost);
    void FreezeForEnd();

    static ButtonQuery s_rightButton;

    GameBoard _board;
    std::unique_ptr<FieldEffects> _effects;
    std::shared_ptr<GameField*> _self;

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
    // The frame with the decorations, the time bar and the pause caption (GameFieldBar.cpp).
    void DrawBoardFrame();
    void DrawTimeBar();
    void DrawPauseText();
    void DrawHintArrows(int px, int py);
    void DrawTutorialArrow(RectangleTexture* texture, int x, int y, float angle);
    // The "Go" caption of the level start, from the given progress of its animation.
    void ShowGoText(float start) { _effects->GoText(start); }
    // What the display reads of the level and the player.
    int BonusCount(int button) const;
    int MovesLeft() const;
    float TimeLeftShare() const;
    float SunEnergy() const;
    float SunEnergyShown() const;

private:
    void DrawChip(const Square& square, const FrameAnimation* frame) const;
    void DrawChipOverlay(Square& square, int x0, int y0);
    void DrawBonusSquare(const Square& square);
    void DrawArtefactPiece(const Square& square);
    void DrawBackdrop();
    void DrawTitles();
    void DrawAmulet();
    void DrawAmuletLens();
    void DrawBonusButtons();
    void DrawBonusCounts();
    void DrawHelpBonusRow();
    void DrawOrnaments();
    void DrawMovesCounter();
    void DrawTimeBarGlint(int length, int height);
    void DrawCollectedPieces();
    void DrawPointers();
    RectangleTexture* PointerTexture();
    void DrawAmuletLight();
    void DrawLightBolt(float x0, float y0, float x1, float y1);
    void DrawAmuletTip();
    void DrawEditorText();
    void DrawChallengePanel();
    void DrawArmedBonus();
    void DrawToolTips();

    mutable std::shared_ptr<FieldLook> _look;
};

