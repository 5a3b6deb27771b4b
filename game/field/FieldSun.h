#pragma once

#include <array>
#include <vector>

#include "foundation/GamePoint.h"

class GameField;

// The amulet's sun on the field: long lines charge it; full, it is ready, pulses and sends out rings;
// a press and release fires it at the board. Owned by its field, which it acts on when it fires.
class FieldSun {
public:
    explicit FieldSun(GameField& field) : _field(field) {}
    FieldSun(const FieldSun&) = delete;
    FieldSun& operator=(const FieldSun&) = delete;

    // A level begins with the player's stored charge; a sun carried over full is ready at once.
    void BeginLevel(float storedEnergy);
    // Charges the sun for one matched group of n squares; a full sun takes nothing more.
    void ApplySunEnergy(int n);
    // Fires the sun at SunTargets (the release after a press does this).
    void DoSunBonus();
    // The cells the sun strikes, column by column from the left and bottom-up.
    std::vector<GamePoint> SunTargets();

    // The charge each group size gives (entries 0..3 give nothing; the last stands for every larger group).
    const std::array<float, 16>& SunInc() const { return _sunInc; }
    void SetSunInc(const std::array<float, 16>& inc) { _sunInc = inc; }
    // The charge as it is, kept within 0 .. 1; what the amulet shows catches up with it frame by frame.
    void SetSunEnergy(float energy);
    // Charge and display start from `energy`, not ready and not pressed (the help demonstration).
    void Restart(float energy);
    // The sun is emptied: no charge, not ready (a lost level).
    void Empty();
    // Emptied, the amulet shows it at once and its glow goes out.
    void ClearSun();

    // A press on the ready sun; the release fires it, a drag off it or a new selection cancels it.
    void Press() { _sunPressed = true; }
    void CancelPress() { _sunPressed = false; }

    // The fired sun's rays hold it from the first ray to the refill; the rays drain the charge.
    void StartFiring();
    void Drain(float share);
    void StopFiring() { _sunFiring = false; }

    // Once a frame while the level is shown: the shown charge follows the charge, a ready sun sends rings.
    void FollowEnergy(float dt);
    // Once a frame in play: the pulse of the amulet, and the tooltip under a pointer resting near it.
    void Pulse(float dt);
    void Hover(const GamePoint& mouse, bool hoverable, float dt);
    void ResetHover();

    bool SunReady() const { return _sunReady; }
    bool SunPressed() const { return _sunPressed; }
    bool SunFiring() const { return _sunFiring; }
    float SunEnergy() const;
    float SunEnergyShown() const;
    float SunEnergyDelta() const { return _sunEnergyDelta; }
    float SunReadyTime() const { return _sunReadyTime; }
    float SunScale() const { return _sunScale; }
    bool SunTooltip() const { return _sunTooltip; }
    // The middle of the sun picture as the field draws it; every sun hit test measures from here.
    int SunX() const { return _sunX; }
    int SunY() const { return _sunY; }
    float DistanceTo(const GamePoint& point) const;
    // Edge of the sun picture in pixels (its hover circle has half of it as radius).
    int SunPictureSize() const { return _sunPictureSize; }

private:
    GameField& _field;
    bool _sunReady = false;
    bool _sunPressed = false;
    bool _sunFiring = false;
    float _sunEnergy = 0.0f;
    float _sunEnergyShown = 0.0f;
    float _sunEnergyDelta = 0.0f;
    std::array<float, 16> _sunInc{};
    int _sunX = 134;
    int _sunY = 99;
    int _sunPictureSize = 100;
    float _sunPulsePhase = 0.0f;
    float _sunScale = 1.0f;
    // The pulse phase of the last firing; the amulet shrinks a little for half a phase after it.
    float _sunChargeTime = -100.0f;
    float _sunReadyTime = 0.0f;
    float _nextSunRing = 0.0f;
    float _sunHoverTime = 0.0f;
    float _sunTooltipAlpha = 0.0f;
    bool _sunTooltip = false;
};
