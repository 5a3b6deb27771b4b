// The field's own frame step: the challenge panel and the bonus shutter, its buttons, the frame's
// animations, the pause caption, the tooltips and the fades.
#include "game/field/GameField.h"

#include <algorithm>
#include <cmath>

#include "foundation/KeyTrack.h"
#include "foundation/MathConstants.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/Layer.h"
#include "gui/ParticleEffectRunner.h"
#include "render/RectangleTexture.h"
#include "render/ResourceManagerImpl.h"
#include "profile/AchievementPopups.h"
#include "render/ParticleEffect.h"
#include "render/VirtualScreen.h"
#include "widgets/GameButton.h"
#include "widgets/ToolTips.h"

namespace {

// The square tooltip's pop: 15 pixels at the start, settled by a third of the way.
const KeyTrack& TipPopCurve()
{
    static const KeyTrack curve = [] {
        KeyTrack track;
        track.AddKey(0.0f, 15.0f);
        track.AddKey(0.15f, 5.0f);
        track.AddKey(0.3f, 0.0f);
        track.AddKey(0.75f, 0.0f);
        track.AddKey(1.0f, 0.0f);
        return track;
    }();
    return curve;
}

Widget* LayerWidget(const std::string& layerName, const char* name)
{
    Layer* layer = layerName.empty() ? nullptr : g_GUIManager.getLayer(layerName);
    return layer ? layer->getWidget(name) : nullptr;
}

} // namespace

void GameField::Update(float seconds)
{
    g_AchievementPopups.Update(seconds);
    if (_challengePlay) {
        BounceShutter(seconds);
        SlideChallengePanel(seconds);
    }
    FlyStarTail(seconds);
    FadeCornerButtons();
    AnimateFramePieces(seconds);
    if (_fieldAlpha < 1.0f)
        _hud.UpdatePause(seconds);
    FadeToolTips(seconds);
    FadeField(_paused ? -seconds : seconds);
    _hud.UpdateGlint(seconds);
    UpdateSquareTip(seconds);
    for (const auto& square : _board.Squares()) {
        if (square->_stormEffect)
            square->_stormEffect->Update(seconds);
        if (square->_effect)
            square->_effect->Update(seconds);
    }
    UpdateSquareJumps(seconds);
}

// The closing bonus shutter falls and bounces a few times before it rests.
void GameField::BounceShutter(float seconds)
{
    if (_shutterBounces < 0)
        return;
    _shutterPosition += _shutterSpeed * seconds;
    _shutterSpeed -= 5.0f * seconds;
    if (_shutterPosition >= 0.0f)
        return;
    if (_shutterBounces > 0) {
        --_shutterBounces;
        _shutterPosition = -_shutterPosition;
        _shutterSpeed *= -0.3f;
    }
    if (_shutterBounces == 0) {
        _shutterPosition = 0.0f;
        _shutterBounces = -1;
    }
}

// The challenge panel slides in while the board is free, and out as the field disappears; a challenge
// without bonuses closes the bonus panel once the challenge panel is in.
void GameField::SlideChallengePanel(float seconds)
{
    if (!_isBlocked || _challengeTooltip) {
        _challengeTooltip = true;
        _challengePanelY -= 50.0f * seconds;
        if (_challengePanelY < 560.0f) {
            _challengePanelY = 560.0f;
            if (_noBonusChallenge) {
                _shutterSpeed = 0.0f;
                _shutterBounces = 3;
                _noBonusChallenge = false;
                PlaySample("CloseBonus");
            }
        }
    } else if (_fieldDisappearing) {
        _challengePanelY = std::min(float(kVirtualScreenHeight), _challengePanelY + 50.0f * seconds);
    }
}

// The star of a lost challenge flies 1.5 seconds with its tail.
void GameField::FlyStarTail(float seconds)
{
    if (_starTailTimer <= -1.0f)
        return;
    if (!LiveStarTail()) {
        IEffect* tail = AddEffect("StarChallengeTail");
        _starTail = tail;
        const GamePoint point = ScoreStarPoint();
        int w = 0, h = 0;
        if (RectangleTexture* star = g_ResourceManager._textures.Find("score_star") ? g_ResourceManager.GetTexture("#score_star") : nullptr) {
            w = star->GetWidth();
            h = star->GetHeight();
        }
        tail->SetPosition(float(point.x + w / 2 - _position.x), float(point.y + h / 2 - _position.y));
        if (auto* runner = dynamic_cast<ParticleEffectRunner*>(tail))
            runner->Effect().Reset();
    }
    _starTailTimer += seconds;
    if (_starTailTimer > 1.5f) {
        _starTailTimer = -1.0f;
        if (auto* runner = dynamic_cast<ParticleEffectRunner*>(LiveStarTail()))
            runner->Effect().Stop();
        _starTail = nullptr;
    }
}

// The menu and pause buttons fade with the field (the artefact collection tints them itself).
void GameField::FadeCornerButtons()
{
    const std::string layer = GetLayerName();
    const auto alpha = std::uint8_t(std::lround(_fieldAlpha * 255.0f));
    for (const char* name : {"Z_Menu", "Z_PauseButton"}) {
        Widget* widget = LayerWidget(layer, name);
        if (!widget)
            continue;
        if (!_collecting)
            widget->SetColorBytes(255, 255, 255, alpha);
        if (auto* button = dynamic_cast<GUI::GameButton*>(widget)) {
            bool enabled = _fieldAlpha == 1.0f;
            if (std::string(name) == "Z_PauseButton" && (!_canAcceptMouse || _isBlocked))
                enabled = false;
            button->SetEnabled(enabled);
        }
    }
    if (Widget* border = LayerWidget(layer, "Y_border"))
        border->SetColorBytes(255, 255, 255, alpha);
}

void GameField::SwayOrnaments(float dt)
{
    for (Ornament& ornament : _ornaments) {
        ornament.angle += ornament.angularSpeed * dt * 20.0f;
        if (ornament.angularSpeed > 0.01f)
            ornament.angularSpeed -= 2.0f * dt;
        else if (ornament.angularSpeed < -0.01f)
            ornament.angularSpeed += 2.0f * dt;
        ornament.angularSpeed -= ornament.angle * dt;
        if (ornament.angle > 50.0f || ornament.angle < -50.0f) {
            ornament.angle = 0.0f;
            ornament.angularSpeed = 0.0f;
        }
    }
}

void GameField::CountDownArtefactFlash(float dt)
{
    _artefactFlashTimer -= dt;
    if (_artefactFlashTimer < 0.0f)
        CreateArtefactFlash();
}

void GameField::AnimateFramePieces(float seconds)
{
    for (FramePiece& piece : _framePieces) {
        if (!piece.animating)
            continue;
        piece.animTimer += seconds;
        piece.animValue = std::clamp(piece.animTimer / 3.7f, 0.0f, 1.0f);
        if (piece.animTimer > 3.7f) {
            piece.animating = false;
            piece.animTimer = 0.0f;
        }
    }
}

// The tool tip fades in over what the pointer rests on: the sun (quickest), a bonus button, a square or
// the info panel, while no message is shown.
void GameField::FadeToolTips(float seconds)
{
    const bool anyBonusHover = _bonuses.AnyHover();
    if ((anyBonusHover || _tooltipTimer != 0.0f || _infoPanelHover || _sun.SunTooltip()) && !_isShowMessage) {
        float delay = 1.25f;
        int owner = 3;
        if (_sun.SunTooltip()) {
            delay = 0.3f;
            owner = 0;
        } else if (anyBonusHover) {
            owner = 1;
        } else if (_tooltipTimer != 0.0f) {
            owner = 2;
        }
        UpdateToolTipFade(seconds, true, -1.0f, delay, 3.0f, owner);
    } else {
        UpdateToolTipFade(seconds, false, -1.0f, 1.25f, 3.0f, 0);
    }
}

// A square's tip pops up once the pointer has rested on the square 1.25 seconds of a free board.
void GameField::UpdateSquareTip(float seconds)
{
    if (_tooltipSquare) {
        const GamePoint mouse = Core::GetGuiHost().GetMousePoint();
        if (mouse.x == _tipMouse.x && mouse.y == _tipMouse.y)
            _tooltipTimer += seconds;
        else
            _tooltipTimer = 0.0f;
        _tipMouse = mouse;
    } else {
        _tooltipTimer = 0.0f;
    }
    if (_tooltipTimer > 1.25f && !_isBlocked) {
        _squareTipShown = true;
        _squareTipProgress = std::min(1.0f, _squareTipProgress + 2.0f * seconds);
        _squareTipPop = _squareTipProgress <= 0.5f ? TipPopCurve().GetValue(_squareTipProgress) : 0.0f;
    } else {
        _squareTipShown = false;
        _squareTipProgress = 0.0f;
    }
}
