/*
 * Keeps the field's decorations and titles in step with the board: Refresh compares a snapshot of
 * the board's size, origin, cell outline, stage, level and bonus flag with the field and, only on
 * a difference, retakes it, rebuilds the decorations and sets the titles.
 */
#include "game/field/FieldLook.h"

#include <algorithm>
#include <cstring>

#include "game/field/GameField.h"
#include "gui/GUIManager.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"

namespace {

std::string TextOr(const std::string& id, const std::string& fallback)
{
    // An empty text resource falls back to the given default.
    const std::string text = GetTextResource(id);
    return text.empty() ? fallback : text;
}

} // namespace

FieldLook::FieldLook()
{
    for (float key : {1.0f, 1.0f, 2.0f, 1.0f, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        pulseCurve.addKey(key);
    // Starts with no cell on the board; the first Refresh compares against this and the Built
    // defaults.
    std::memset(_built.cells, 0, sizeof(_built.cells));
}

FieldLook::~FieldLook() = default;

namespace {

// Only whether a cell is on the board shapes the frame: sand growing into a cell changes nothing here.
bool SameOutline(const int (&built)[MAX_BOARD_SIZE + 2][MAX_BOARD_SIZE + 2], const GameBoard& board)
{
    for (int x = 0; x < MAX_BOARD_SIZE + 2; ++x)
        for (int y = 0; y < MAX_BOARD_SIZE + 2; ++y)
            if ((built[x][y] > 0) != (board._cells[x][y] > 0))
                return false;
    return true;
}

} // namespace

bool FieldLook::Matches(const GameField& field) const
{
    const GameBoard& board = field.Board();
    return _built.cols == board._cols && _built.rows == board._rows && _built.originX == board._originX &&
           _built.originY == board._originY && _built.stage == field.Stage() && _built.level == field.Level() &&
           _built.bonusLevel == g_GameInfo.GetPlayBonusLevel() && SameOutline(_built.cells, board);
}

bool FieldLook::Refresh(const GameField& field)
{
    if (Matches(field))
        return false;
    const GameBoard& board = field.Board();
    _built.cols = board._cols;
    _built.rows = board._rows;
    _built.originX = board._originX;
    _built.originY = board._originY;
    _built.stage = field.Stage();
    _built.level = field.Level();
    _built.bonusLevel = g_GameInfo.GetPlayBonusLevel();
    std::memcpy(_built.cells, board._cells, sizeof(_built.cells));

    // A board of invalid size gets decorations for 0 by 0 cells.
    decoles.Init(field.Stage(), board.HasValidSize() ? board._cols : 0, board.HasValidSize() ? board._rows : 0,
                 board._cells);

    const int number = g_GameInfo.getCurrentLevelNumber();
    // Bonus levels are titled with the field's level and no country; others with the game's
    // current level number and the stage's text resource, or failing that its stage name.
    if (_built.bonusLevel) {
        levelTitle = TextOr("BonusLevel", "Bonus level") + " " + std::to_string(field.Level());
        countryTitle.clear();
    } else {
        levelTitle = TextOr("Level", "Level") + " " + std::to_string(number);
        std::string stageName;
        if (field.Stage() >= 1 && field.Stage() <= int(g_GameInfo.Stages().size()))
            stageName = g_GameInfo.getStageInfo(field.Stage() - 1).name;
        countryTitle = TextOr("CountryMatch3_" + std::to_string(field.Stage()), stageName);
    }
    return true;
}
