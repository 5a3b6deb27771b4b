/*
 * Map widgets for the challenge screen, plus a helper that counts the bonuses a level still holds.
 * RemainingBonuses subtracts the active player's taken counts from the level's totals per kind.
 * LittleBonusDrawer uses it to draw a centered row of icons once an "AllowDrawing" message gives
 * the stage, level and sum. ChallengeTutArrow is driven by messages: "ChallengeTutArrow" takes
 * scripted control, "Open" shows it after a delay unless scripted, and "Close" hides it. Its
 * Update counts the delay, times the fade and interpolates an optional glide. CeRibbon draws one
 * picture read from its "texture" element.
 */
#include "map/ChallengeWidgets.h"

#include <algorithm>

#include "foundation/XmlReaders.h"
#include "map/MapCommon.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/ToolTips.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

// Stage and level are converted to 0-based. Each kind's left count is total minus taken; for
// example, totals 3 and taken 1 leave 2.
int RemainingBonuses(int stage, int level, int left[5])
{
    const LevelProgress contents = g_GameInfo.getLevelContents(stage - 1, level - 1);
    const LevelProgress progress = g_GameInfo.getLevelProgress(stage - 1, level - 1);
    int sum = 0;
    for (int k = 0; k < 5; ++k) {
        left[k] = contents.totals[k] - progress.taken[k];
        sum += left[k];
    }
    return sum;
}

// ---------------------------------------------------------------------------------------------------------

ChallengeTutArrow::ChallengeTutArrow(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    const TiXmlElement* attributes = element.FirstChildElement("attributes");
    _x = Map::ItemInt(attributes, "x");
    _y = Map::ItemInt(attributes, "y");
    _angle = Map::ItemInt(attributes, "angle");
    _curX = _x;
    _curY = _y;
    _curAngle = _angle;
}

void ChallengeTutArrow::AcceptMessage(const Message& message)
{
    if (message.is("ChallengeTutArrow")) {
        Message copy = message;
        VariableSet& variables = copy.getVariables();
        // A scripted show has no delay. _scripted stops a later "Open" from imposing one.
        _showDelay = 0.0f;
        _scripted = true;
        _drawingAllowed = variables.getBool("isDrawingAllow");
        _moving = variables.getBool("isMoving");
        // The glide start, start angle and duration are read only for a moving arrow, and the
        // glide clock restarts.
        if (_moving) {
            const GamePoint from = variables.getPoint("fromPos");
            _fromX = from.x;
            _fromY = from.y;
            _fromAngle = variables.getInt("fromAngle");
            _moveDuration = variables.getFloat("movingTime");
            _moveTime = 0.0f;
        }
    } else if (message.is("Open")) {
        // _scripted starts true, so "Open" has no effect until a "Close" has cleared it.
        if (!_scripted) {
            _drawingAllowed = true;
            _showDelay = 1.0f;
        }
    } else if (message.is("Close")) {
        _drawingAllowed = false;
        _scripted = false;
    }
}

void ChallengeTutArrow::Update(float seconds)
{
    if (_drawingAllowed) {
        // _waitTime counts up to _showDelay, and only after that does _visibleTime grow.
        // _visibleTime drives the fade and the arrow's animation.
        if (_waitTime >= _showDelay)
            _visibleTime += seconds;
        else
            _waitTime += seconds;
    } else {
        // Disallowing resets both timers, so the next show waits its full delay again.
        _visibleTime = 0.0f;
        _waitTime = 0.0f;
    }
    if (!_moving)
        return;
    // The glide stops once its time exceeds the duration. The current values keep the last
    // interpolated position.
    if (_moveTime > _moveDuration) {
        _moving = false;
        _moveTime = 0.0f;
        return;
    }
    // A zero duration jumps straight to the target. For example, gliding from x 100 to 200 at half
    // time gives 150.
    const float c = _moveDuration > 0.0f ? std::clamp(_moveTime / _moveDuration, 0.0f, 1.0f) : 1.0f;
    _curX = _fromX + int(float(_x - _fromX) * c);
    _curY = _fromY + int(float(_y - _fromY) * c);
    _curAngle = _fromAngle + int(float(_angle - _fromAngle) * c);
    // Time advances after interpolation, so the first glide frame is drawn at the start spot.
    _moveTime += seconds;
}

void ChallengeTutArrow::Draw()
{
    // The arrow draws only when the player's isShownChallengeTip equals 3 and the delay has
    // passed.
    if (g_GameInfo.getActivePlayer().isShownChallengeTip != 3 || !_drawingAllowed || _waitTime < _showDelay)
        return;
    // The fade-in lasts 0.2 s; at 0.1 s the alpha is 127.
    Map::SetWhiteAlpha(int(255.0f * std::clamp(_visibleTime / 0.2f, 0.0f, 1.0f)));
    DrawToolTipArrow(_curX, _curY, _visibleTime, _curAngle);
    Map::ResetColor();
}

// ---------------------------------------------------------------------------------------------------------

LittleBonusDrawer::LittleBonusDrawer(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    _texture = GUI::GetSharedWidgetTexture(name, "#LITTLE_BONUS");
    const TiXmlElement* position = element.FirstChildElement("position");
    _x = Map::ItemInt(position, "x");
    _y = Map::ItemInt(position, "y");
}

void LittleBonusDrawer::AcceptMessage(const Message& message)
{
    // Any other message hides the row.
    if (message.is("AllowDrawing")) {
        Message copy = message;
        VariableSet& variables = copy.getVariables();
        _stage = variables.getInt("curStg");
        _level = variables.getInt("curLvl");
        _sum = variables.getInt("sum");
        _drawingAllowed = true;
    } else {
        _drawingAllowed = false;
    }
}

void LittleBonusDrawer::Draw()
{
    if (!_drawingAllowed || !_texture)
        return;
    _texture->Bind();
    int left[5];
    RemainingBonuses(_stage, _level, left);
    // The row is centered on _x using the sum from the message. For example, a sum of 4 starts 32
    // pixels left of _x. Icons are 20 wide and spaced 25 apart.
    int x = _x - (15 * _sum + 5) / 2;
    for (int kind = 0; kind < 5; ++kind)
        for (int n = 0; n < left[kind]; ++n) {
            // Each kind takes a 0.15625-wide column of the texture, using its vertical range
            // 0.375..1.
            const float u = float(kind) * 0.15625f;
            Render::g_RenderDevice.DrawTexture(x, _y, 20, 20, u, u + 0.15625f, 0.375f, 1.0f);
            x += 25;
        }
}

// ---------------------------------------------------------------------------------------------------------

CeRibbon::CeRibbon(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    const TiXmlElement* texture = element.FirstChildElement("texture");
    // Without a texture element nothing is read, and Draw returns at once.
    if (!texture)
        return;
    const std::string id = Map::ItemString(texture, "ID");
    if (!id.empty())
        _texture = GUI::GetWidgetTexture(name, id);
    _x = Map::ItemInt(texture, "x");
    _y = Map::ItemInt(texture, "y");
}

void CeRibbon::Draw()
{
    // The ribbon is skipped when the publisher setting is "vorsk".
    if (!_texture || g_GameInfo.Settings().publisher == "vorsk")
        return;
    _texture->Bind();
    _texture->DrawAt(GamePoint{_x, _y});
}
