#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GamePoint.h"
#include "foundation/SplinePath.h"
#include "game/BoardFrame.h"
#include "game/CellFloatList.h"
#include "game/Decole.h"
#include "game/GameBoard.h"
#include "game/SquareKinds.h"

class GameField;
class IEffect;
class RectangleTexture;

// One of the four bonus buttons as the field shows it: where it stands, which bonus it holds (0 flash,
// 1 time, 2 swap, 3 bomb) and whether the mouse is over it (1) or it is armed (2).
struct BonusButtonView {
    float x;
    float y;
    int kind;
    int state;
};

// What the field's drawing keeps between frames: the per-cell fades, the frame pieces with their
// ornaments and the country decorations of the level on the board, the chains' sway, and the values
// the head-up display shows. Rebuilt for every new board (Refresh compares the board with the one it
// was built for), so it follows whatever loads or rebuilds the level.
class FieldLook {
public:
    FieldLook();
    ~FieldLook();
    FieldLook(const FieldLook&) = delete;
    FieldLook& operator=(const FieldLook&) = delete;

    // Rebuilds the frame, the ornaments, the decorations and the stage pictures when the board, its
    // place or the stage changed since the last call; true when it did.
    bool Refresh(const GameField& field);
    // Every cell at the same fade (0 .. 255), every frame piece at the same alpha factor.
    void SetAllFades(int cellFade, float pieceAlpha);
    int CellFade(int x, int y) const;

    // What the drawing owns.
    bool drawEnabled = true;
    int sunPercent = 0;
    float sunEnergyDelta = 0.0f;
    IEffect* mapLight = nullptr;  // the field's own effect list owns these
    IEffect* amuletEyes = nullptr;
    float amuletAppear = 0.0f;
    bool boltSoundOne = false;
    bool boltSoundThree = false;

    // The board's look.
    int cellFade[MAX_BOARD_SIZE][MAX_BOARD_SIZE];
    bool fieldDisappearing = false;
    bool fadeInRunning = false;
    bool fadeOutRunning = false;
    std::vector<FramePiece> framePieces;
    std::vector<Ornament> ornaments;
    DecoleSet decoles;
    CellFloatList lockSway;
    StagePictures pictures;
    SplinePath pulseCurve;

    // What the head-up display shows.
    std::array<BonusButtonView, 4> bonusButtons;
    int sunX = 65;
    int sunY = 40;
    float sunEnergyShown = -1.0f;  // below 0: the real energy is shown
    float helpFade = 1.0f;
    std::array<float, MAX_ARTEFACT_PIECES> pieceFlash{};
    float hoverTime = 0.0f;
    bool tutorialHighlight = false;
    bool timeBarGlint = false;
    float glintPosition = 0.0f;
    float pauseScale = 1.0f;
    int movesTextX = 4;
    float shutter = 1.0f;
    float starTimer = -1.0f;
    bool squareTipShown = false;
    float squareTipPop = 0.0f;
    std::array<bool, 4> bonusHover{};
    bool infoPanelHover = false;
    std::string levelTitle;
    std::string countryTitle;
    // The tutorial pointer: shown, drawn as hint arrows (else as the tutorial arrow), its two points.
    bool pointerShown = false;
    bool pointerArrows = false;
    GamePoint pointerA;
    GamePoint pointerB{-1, -1};
    int tipDropStep = 0;
    // The armed bonus: when it was armed, and its tip that follows the mouse.
    float armTime = 0.0f;
    bool armedTipShown = false;
    std::string armedTip;
    float armedTipAlpha = 0.0f;
    bool sunTipShown = false;
    float amuletGlow = 1.0f;
    int movesTextY = 0;
    float challengePanelY = 560.0f;
    bool artefactCollecting = false;
    // The help window's demonstration pointer and the screensaver's pointer, cover and caption.
    bool demoPointerShown = false;
    GamePoint demoPointer;
    GamePoint screensaverPointer;
    float coverAlpha = 0.0f;
    std::string screensaverCaption;
    std::unique_ptr<RectangleTexture> pointerPicture;

private:
    struct Built {
        int cols = -1, rows = -1, originX = 0, originY = 0, stage = 0, level = 0;
        bool bonusLevel = false;
        int cells[MAX_BOARD_SIZE + 2][MAX_BOARD_SIZE + 2];
    };
    bool Matches(const GameField& field) const;

    Built _built;
};
