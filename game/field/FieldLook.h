#pragma once

#include <memory>
#include <string>

#include "foundation/GamePoint.h"
#include "foundation/SplinePath.h"
#include "game/field/CellFloatList.h"
#include "game/field/Decole.h"
#include "game/board/GameBoard.h"
#include "gui/EffectList.h"

class GameField;
class RectangleTexture;

// What only the field's drawing keeps between frames: the country decorations of the level on the board, the
// chains' sway, the amulet's light play, the screensaver's pointer, and the titles the field
// shows before its level view has set its own. The decorations follow the board: Refresh rebuilds them when
// the outline, its place or the stage changed.
class FieldLook {
public:
    FieldLook();
    ~FieldLook();
    FieldLook(const FieldLook&) = delete;
    FieldLook& operator=(const FieldLook&) = delete;

    // Rebuilds the decorations and the titles when the board's outline, its place or the stage changed since
    // the last call; true when it did.
    bool Refresh(const GameField& field);

    // The amulet.
    int sunPercent = 0;
    EffectRef mapLight;  // the field's own effect list owns these
    EffectRef amuletEyes;
    float amuletAppear = 0.0f;
    float amuletGlow = 1.0f;
    bool boltSoundOne = false;
    bool boltSoundThree = false;

    // The board's look.
    bool fadeInRunning = false;
    bool fadeOutRunning = false;
    DecoleSet decoles;
    CellFloatList lockSway;
    float swayClock = -1.0f;  // the level clock the sway last advanced to
    SplinePath pulseCurve;
    std::string levelTitle;
    std::string countryTitle;

    // The screensaver's caption.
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
